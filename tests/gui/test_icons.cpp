// The program's icon set: every command of the main window shows an icon of
// its own that loads at 100 % and 200 %, the icons follow the desktop's palette
// so that they read on light and dark themes, and the side views draw from the
// same set.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QListWidget>
#include <QPalette>
#include <QStandardPaths>
#include <QTreeWidget>

#include "../common/testhelpers.h"
#include "app/mainform.h"
#include "contrast.h"
#include "demoproject.h"
#include "icons/iconset.h"
#include "language/language.h"
#include "support/cmdline.h"

namespace {

// The strongest contrast between a pixel of AImage, drawn over ABackground,
// and ABackground.
double bestContrast(const QImage& AImage, const QColor& ABackground) {
  const QRgb b = ABackground.rgb();
  double best = 1;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x) {
      const QRgb p = AImage.pixel(x, y);
      const int a = qAlpha(p);
      auto over = [a](int AFront, int ABack) { return (AFront * a + ABack * (255 - a)) / 255; };
      best = std::max(
          best, ContrastRatio(qRgb(over(qRed(p), qRed(b)), over(qGreen(p), qGreen(b)), over(qBlue(p), qBlue(b))), b));
    }
  return best;
}

// Pixels that are drawn at all.
int drawnPixels(const QImage& AImage) {
  int n = 0;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x) n += qAlpha(AImage.pixel(x, y)) > 0 ? 1 : 0;
  return n;
}

QImage rendered(const QIcon& AIcon, int ASide, qreal ARatio = 1.0) {
  return AIcon.pixmap(QSize(ASide, ASide), ARatio).toImage().convertToFormat(QImage::Format_ARGB32);
}

class IconSetTest : public ::testing::Test {
protected:
  QPalette FOld;
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    FOld = QApplication::palette();
  }
  void TearDown() override {
    QApplication::setPalette(FOld);
    ResetCmdLineArguments();
  }
};

// Every command: an icon of the set, drawn at 16 and 32 pixels and sharp at
// 200 % (twice the pixels), and no icon or picture used by two commands.
TEST_F(IconSetTest, EveryCommandHasAnIconOfItsOwn) {
  SetCmdLineArguments({QStringLiteral("-m:m")});
  TMainForm form;
  const QStringList names = KorvexIconNames();
  QHash<QString, QString> byName;
  QHash<QByteArray, QString> byPicture;
  ASSERT_GE(form.Actions().All.size(), 58);
  for (QAction* action : form.Actions().All) {
    const std::string command = action->objectName().toStdString();
    const QIcon icon = action->icon();
    ASSERT_FALSE(icon.isNull()) << command;
    EXPECT_TRUE(names.contains(icon.name())) << command << ": " << icon.name().toStdString();
    for (const int side : {16, 32}) {
      const QImage image = rendered(icon, side);
      EXPECT_EQ(image.size(), QSize(side, side)) << command;
      // An SVG that fails to render leaves a transparent square.
      EXPECT_GT(drawnPixels(image), side) << command << " at " << side;
    }
    const QPixmap doubled = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(doubled.size(), QSize(32, 32)) << command;
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0) << command;
    EXPECT_TRUE(rendered(icon, 16, 2.0) == rendered(icon, 32)) << command << ": 200 % is drawn anew, not blown up";

    EXPECT_FALSE(byName.contains(icon.name()))
        << command << " and " << byName.value(icon.name()).toStdString() << " share " << icon.name().toStdString();
    byName.insert(icon.name(), action->objectName());
    const QImage picture = rendered(icon, 16);
    const QByteArray bits(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
    EXPECT_FALSE(byPicture.contains(bits)) << command << " looks like " << byPicture.value(bits).toStdString();
    byPicture.insert(bits, action->objectName());
  }
  EXPECT_TRUE(KorvexIcon(QStringLiteral("no-such-icon")).isNull());
}

// Under a light, a dark and a high-contrast palette every icon of the set has
// lines that stand out from the window behind it, and the outlines take the
// palette's text colour.
TEST_F(IconSetTest, IconsReadOnLightAndDarkPalettes) {
  struct TCase {
    const char* Name;
    QColor Window, Text, Base;
  };
  const TCase cases[] = {
      {"light", QColor(0xef, 0xef, 0xef), QColor(0x1a, 0x1a, 0x1a), Qt::white},
      {"dark", QColor(0x2d, 0x2d, 0x2d), QColor(0xe6, 0xe6, 0xe6), QColor(0x1e, 0x1e, 0x1e)},
      {"high contrast", Qt::black, Qt::white, Qt::black},
  };
  const QStringList names = KorvexIconNames();
  ASSERT_GE(names.size(), 61);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QPalette palette(c.Window);
    palette.setColor(QPalette::WindowText, c.Text);
    palette.setColor(QPalette::Base, c.Base);
    QApplication::setPalette(palette);
    for (const QString& name : names) {
      const QImage image = rendered(KorvexIcon(name), 16);
      EXPECT_GE(bestContrast(image, c.Window), 3.0) << name.toStdString();
    }
    // The outline of the open-folder command is drawn in the text colour.
    const QImage open = rendered(KorvexIcon(QStringLiteral("file-open")), 32);
    bool inked = false;
    for (int y = 0; y < open.height() && !inked; ++y)
      for (int x = 0; x < open.width() && !inked; ++x) inked = open.pixel(x, y) == c.Text.rgb();
    EXPECT_TRUE(inked);
  }
}

// The structure tree and the file lists show the set's folders and files.
TEST_F(IconSetTest, SideViewsShowTheSetsIcons) {
  TDemoProject demo;
  ASSERT_TRUE(demo.Prepare());
  demo.Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(demo.Start());
  QSet<QString> shown;
  QList<QTreeWidgetItem*> open = {demo.Form->TVFiles()->invisibleRootItem()};
  while (!open.isEmpty()) {
    QTreeWidgetItem* item = open.takeFirst();
    for (int i = 0; i < item->childCount(); ++i) {
      open.append(item->child(i));
      shown.insert(item->child(i)->icon(0).name());
    }
  }
  for (int i = 0; i < demo.Form->LVFiles()->count(); ++i) shown.insert(demo.Form->LVFiles()->item(i)->icon().name());
  EXPECT_TRUE(shown.contains(QStringLiteral("language-file")));
  EXPECT_TRUE(shown.contains(QStringLiteral("folder-open")) || shown.contains(QStringLiteral("folder")));
  for (const QString& name : shown) EXPECT_TRUE(KorvexIconNames().contains(name)) << name.toStdString();
}

}  // namespace
