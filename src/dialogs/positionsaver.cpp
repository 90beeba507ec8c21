/*
 * Writes a window's placement to the user's settings and applies it again later. Both directions
 * build the same key from FID, so saving and loading must use the same ID. Loading takes the four
 * numbers only as a complete set and shifts them into the area of the present screens, since these
 * may have changed since the save. The maximized flag is handled last and does not depend on the
 * rectangle.
 */
#include "dialogs/positionsaver.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "support/settings.h"
#include "support/version.h"

namespace {

// The order is that of QRect's constructor arguments; saving and loading both address the values
// by index.
const char* const kValues[] = {"Left", "Top", "Width", "Height"};

}  // namespace

// On a desktop from 0 to 1919, a window 800 wide at left 1500 has its right edge at 2299 and moves
// to left 1120. The right and bottom checks come last, so they decide for a rectangle larger than
// the desktop.
QRect MoveRectIntoDesktop(const QRect& ARect, const QRect& ADesktop) {
  QRect r = ARect;
  if (r.left() < ADesktop.left()) r.moveLeft(ADesktop.left());
  if (r.top() < ADesktop.top()) r.moveTop(ADesktop.top());
  if (r.right() > ADesktop.right()) r.moveRight(ADesktop.right());
  if (r.bottom() > ADesktop.bottom()) r.moveBottom(ADesktop.bottom());
  return r;
}

QRect DesktopRect() {
  QRect desktop;
  // The union starts from a null rectangle, which adds nothing, so without screens the result
  // stays empty.
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  return desktop;
}

TPositionSaver::TPositionSaver(const QString& AID) : FID(AID) {}

void TPositionSaver::SaveToRegistry(const QWidget* AForm) const {
  if (!AForm) return;
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, SettingsCompany(), ApplicationTitle());
  // normalGeometry is the rectangle the window returns to from maximized; of a
  // window never shown it is empty.
  QRect r = AForm->isMaximized() ? AForm->normalGeometry() : AForm->geometry();
  if (r.isEmpty()) r = AForm->geometry();
  settings.beginGroup(PositionKeyName(FID));
  settings.setValue(QStringLiteral("Maximized"), AForm->isMaximized() ? 1 : 0);
  settings.setValue(QString::fromLatin1(kValues[0]), r.left());
  settings.setValue(QString::fromLatin1(kValues[1]), r.top());
  settings.setValue(QString::fromLatin1(kValues[2]), r.width());
  settings.setValue(QString::fromLatin1(kValues[3]), r.height());
  settings.endGroup();
  // Writes now, so that the status below reflects this save.
  settings.sync();
  if (settings.status() != QSettings::NoError) ShowRegistryWriteWarning();
}

void TPositionSaver::LoadFromRegistry(QWidget* AForm) const {
  if (!AForm) return;
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, SettingsCompany(), ApplicationTitle());
  settings.beginGroup(PositionKeyName(FID));
  int values[4] = {0, 0, 0, 0};
  bool all = settings.status() == QSettings::NoError;
  for (int i = 0; i < 4 && all; ++i) {
    const QVariant v = settings.value(QString::fromLatin1(kValues[i]));
    // A missing or non-numeric value clears the flag and ends the loop, so a partly written group
    // counts as none.
    values[i] = v.toInt(&all);
  }
  if (all && values[2] > 0 && values[3] > 0) {
    AForm->setGeometry(MoveRectIntoDesktop(QRect(values[0], values[1], values[2], values[3]), DesktopRect()));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    const QSize size = AForm->size();
    AForm->setGeometry(s.left() + (s.width() - size.width()) / 2, s.top() + (s.height() - size.height()) / 2,
                       size.width() + 1, size.height());
  }
  // Set after the geometry, so that the rectangle above is the one the window returns to. Without
  // a stored value the window state is left alone; otherwise only the maximized bit changes.
  const QVariant maximized = settings.value(QStringLiteral("Maximized"));
  if (maximized.isValid())
    AForm->setWindowState(maximized.toInt() != 0 ? AForm->windowState() | Qt::WindowMaximized
                                                 : AForm->windowState() & ~Qt::WindowMaximized);
}
