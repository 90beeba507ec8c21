/*
 * Stores window rectangles with TPositionSaver, loads them into other widgets and looks at the
 * stored keys through a QSettings of its own. Where nothing usable is stored, loading falls back
 * to centring, and a rectangle outside the desktop is moved back in, which MoveRectIntoDesktop is
 * also tested for by itself. The last two tests put a file where the settings folder belongs, so
 * that storing fails and the warning reaches Prompt.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include "../common/settingssandbox.h"
#include "app/mainform.h"
#include "dialogs/positionsaver.h"
#include "support/settings.h"
#include "support/version.h"

namespace {

// Settings in a folder of their own under an application name of the test.
class PositionSaverTest : public TSettingsSandboxTest {
protected:
  // QSettings cannot be copied; returning it works because the object is built directly in the
  // caller. Company and title must match those the saver uses.
  QSettings settings() const {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsCompany(), ApplicationTitle());
  }
};

TEST_F(PositionSaverTest, RoundTripOfRectangleAndMaximizedState) {
  QWidget saved;
  saved.setGeometry(40, 50, 300, 200);
  TPositionSaver(QStringLiteral("Main")).SaveToRegistry(&saved);
  QWidget dialog;
  dialog.setGeometry(60, 70, 250, 150);
  dialog.setWindowState(Qt::WindowMaximized);
  // The part before the backslash becomes a group and the prefix goes on the last part:
  // "Dialogs\\Search" is stored under "Dialogs/Position-Search".
  TPositionSaver(QStringLiteral("Dialogs\\Search")).SaveToRegistry(&dialog);

  QSettings s = settings();
  EXPECT_EQ(s.value(QStringLiteral("Position-Main/Width")).toInt(), 300);
  EXPECT_EQ(s.value(QStringLiteral("Position-Main/Maximized")).toInt(), 0);
  EXPECT_EQ(s.value(QStringLiteral("Dialogs/Position-Search/Maximized")).toInt(), 1);
  EXPECT_EQ(s.value(QStringLiteral("Dialogs/Position-Search/Left")).toInt(), 60);

  QWidget restored;
  restored.resize(10, 10);
  // Starts maximized so that the stored 0 has to clear the state, not merely leave it alone.
  restored.setWindowState(Qt::WindowMaximized);
  TPositionSaver(QStringLiteral("Main")).LoadFromRegistry(&restored);
  EXPECT_EQ(restored.geometry(), QRect(40, 50, 300, 200));
  EXPECT_FALSE(restored.windowState() & Qt::WindowMaximized);
  QWidget restoredDialog;
  TPositionSaver(QStringLiteral("Dialogs\\Search")).LoadFromRegistry(&restoredDialog);
  EXPECT_TRUE(restoredDialog.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(Prompt.Messages.isEmpty());
}

TEST_F(PositionSaverTest, OffDesktopRectangleMovesBackKeepingItsSize) {
  const QRect desktop = DesktopRect();
  ASSERT_FALSE(desktop.isEmpty());
  {
    // Lives in a block of its own so that its destructor writes the values out before they are
    // loaded.
    QSettings s = settings();
    s.setValue(QStringLiteral("Position-Main/Left"), desktop.right() + 900);
    s.setValue(QStringLiteral("Position-Main/Top"), desktop.top() - 300);
    s.setValue(QStringLiteral("Position-Main/Width"), 320);
    s.setValue(QStringLiteral("Position-Main/Height"), 240);
  }
  QWidget w;
  TPositionSaver(QStringLiteral("Main")).LoadFromRegistry(&w);
  // QRect::right() is left + width - 1, hence the + 1. On a desktop from 0 to 1919 the window's
  // left edge becomes 1920 - 320 = 1600.
  EXPECT_EQ(w.geometry(), QRect(desktop.right() + 1 - 320, desktop.top(), 320, 240));
}

TEST(MoveRectIntoDesktop, EachSideIsPulledIn) {
  const QRect desktop(0, 0, 1920, 1080);
  // In the third row the right edge is at 1800 + 400 = 2200, 280 too far, so x becomes 1520;
  // likewise y becomes 1080 - 300 = 780. In the last row x ends at 1920 - 2000 = -80 and y at 1080
  // - 1200 = -120.
  const struct {
    QRect In, Out;
  } cases[] = {
      {QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
      {QRect(-500, -20, 400, 300), QRect(0, 0, 400, 300)},
      {QRect(1800, 1000, 400, 300), QRect(1520, 780, 400, 300)},
      {QRect(2500, 50, 400, 300), QRect(1520, 50, 400, 300)},  // a monitor that is gone
      // Larger than the desktop: the left and top edges win over the right and bottom ones.
      {QRect(-10, -10, 2000, 1200), QRect(-80, -120, 2000, 1200)},
  };
  for (const auto& c : cases) EXPECT_EQ(MoveRectIntoDesktop(c.In, desktop), c.Out) << c.In.x() << "," << c.In.y();
}

TEST_F(PositionSaverTest, WithoutSavedValuesTheWindowIsCentredAndOnePixelWider) {
  QWidget w;
  w.resize(300, 200);
  TPositionSaver(QStringLiteral("Main")).LoadFromRegistry(&w);
  // The position is worked out from the old width of 300, and only the result is 301 wide. A 1920
  // x 1080 screen at 0,0 gives 810,440.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(w.geometry(),
            QRect(screen.left() + (screen.width() - 300) / 2, screen.top() + (screen.height() - 200) / 2, 301, 200));
}

TEST_F(PositionSaverTest, UnwritableSettingsWarnOncePerRun) {
  // A plain file with the folder's name keeps the settings folder from being created.
  QFile blocker(companyDir());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QWidget w;
  w.setGeometry(10, 10, 200, 100);
  TPositionSaver(QStringLiteral("Main")).SaveToRegistry(&w);
  TPositionSaver(QStringLiteral("Import")).SaveToRegistry(&w);
  // Two savers with different names give one warning, so what has been reported is not remembered
  // per object.
  ASSERT_EQ(Prompt.Messages.size(), 1);
  EXPECT_EQ(Prompt.Kinds[0], mtWarning);
  EXPECT_TRUE(Prompt.Messages[0].startsWith(QStringLiteral("You do not have the necessary user access rights")));
  // Loading from the broken place still works: the window is centred.
  TPositionSaver(QStringLiteral("Main")).LoadFromRegistry(&w);
  // 200 plus the one pixel that loading without saved values adds.
  EXPECT_EQ(w.width(), 201);
}

TEST_F(PositionSaverTest, MainWindowWarnsWhileItClosesWhenItsPositionCannotBeStored) {
  QFile blocker(companyDir());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TMainForm form;
  // Asked while the window closes: the program's own prompt is installed
  // then, no longer when the window is destroyed after the event loop.
  EXPECT_TRUE(form.close());
  // close() has returned true by now: the failed save warns but does not keep the window open.
  ASSERT_EQ(Prompt.Messages.size(), 1);
  EXPECT_TRUE(Prompt.Messages[0].startsWith(QStringLiteral("You do not have the necessary user access rights")));
}

}  // namespace
