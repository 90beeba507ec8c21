// The editor under light, dark and high-contrast desktop palettes: every part
// that shows text (cells of each state, titles, comment bands, the separator
// line, selected cells, the in-place editor, header memo and locator, the
// messages panel, side views and status bar) keeps a readable contrast between
// its text and its background. With KORVEX_SHOT_DIR set, each window is saved
// there as PALETTE.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <map>
#include <memory>

#include "app/tablanguage.h"
#include "contrast.h"
#include "demoproject.h"
#include "palettes.h"
#include "dialogs/messagespanel.h"
#include "grid/view/lnggridview.h"

namespace {

class ThemeTest : public ::testing::TestWithParam<const char*> {
protected:
  TDemoProject Demo;
  std::unique_ptr<TMainForm>& Form = Demo.Form;
  QPalette OldPalette;

  void SetUp() override {
    ASSERT_TRUE(Demo.Prepare());
    OldPalette = QApplication::palette();
    const QString name = QString::fromLatin1(GetParam());
    if (name == QLatin1String("dark")) QApplication::setPalette(DarkPalette());
    if (name == QLatin1String("contrast")) QApplication::setPalette(HighContrastPalette());
  }
  void TearDown() override {
    Form.reset();
    QApplication::setPalette(OldPalette);
  }
  // The rectangle of AWidget in the form's coordinates.
  QRect in(const QWidget* AWidget, QRect ARect = QRect()) const {
    if (ARect.isNull()) ARect = AWidget->rect();
    return QRect(AWidget->mapTo(Form.get(), ARect.topLeft()), ARect.size());
  }
};

TEST_P(ThemeTest, EveryPartWithTextStaysReadable) {
  Demo.Prompt.CheckAnswers.push_back(QList<bool>{true, true});  // DEU and FRA besides ENU
  ASSERT_TRUE(Demo.Start());
  Form->VerifyGrids(false);  // the messages panel with the demo's findings
  TTabLanguage* tab = Form->GetTab();
  TLngGridView* view = tab->GridView();
  QTest::keyClicks(tab->Locator()->lineEdit(), QStringLiteral("MainForm.Caption"));

  // Rows of each kind: a comment band, the separator band, items of several colours.
  const TStringGridLng& grid = view->Grid();
  int band = -1, separator = -1;
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (!grid.IsOneLine(row)) continue;
    if (grid.GetCellText(row, 0) == QLatin1String(";-") || grid.GetCellText(row, 0) == QLatin1String("-")) {
      if (separator < 0) separator = row;
    } else if (band < 0) {
      band = row;
    }
  }
  ASSERT_GT(band, 0);
  ASSERT_GT(separator, 0);
  view->SetCurrentCell(2, 5);
  view->setFocus();
  QApplication::processEvents();
  const QImage shot = Form->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("KORVEX_SHOT_DIR"))
    shot.save(QDir(qEnvironmentVariable("KORVEX_SHOT_DIR")).filePath(QString::fromLatin1(GetParam()) + ".png"));

  auto cell = [&](int ACol, int ARow) {
    return in(view->viewport(), view->visualRect(view->model()->index(ARow - 1, ACol)));
  };
  std::vector<std::pair<std::string, QRect>> parts = {
      {"selected cell", cell(2, 5)},
      {"comment band", cell(0, band)},
      {"separator line", cell(1, separator)},
      {"column title", in(view->horizontalHeader(),
                          QRect(view->horizontalHeader()->sectionViewportPosition(1), 0,
                                view->horizontalHeader()->sectionSize(1), view->horizontalHeader()->height()))},
      {"title", in(tab->TitleLabel())},
      {"contents memo", in(tab->ContentsMemo()->viewport())},
      {"locator", in(tab->Locator()->lineEdit())},
      {"message line",
       in(Form->Messages()->LvMessages()->viewport(),
          Form->Messages()->LvMessages()->visualRect(Form->Messages()->LvMessages()->model()->index(0, 0)))},
      {"tree", in(Form->TVFiles()->viewport(), Form->TVFiles()->visualItemRect(Form->TVFiles()->topLevelItem(0)))},
      {"status panel", in(Form->StatusPanel(0))},
  };
  // Every painted colour of the item rows: the names and each state colour.
  std::map<TColor, bool> colours;
  for (int row = 1; row < grid.RowCount() && view->visualRect(view->model()->index(row - 1, 0)).isValid(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      if (!grid.IsOneLine(row) && !grid.GetCellText(row, col).isEmpty() && !(row == 5 && col == 2) &&
          !colours[grid.CellColor(col, row)]) {
        colours[grid.CellColor(col, row)] = true;
        parts.push_back({"cell colour " + QString::number(grid.CellColor(col, row), 16).toStdString(), cell(col, row)});
      }
  EXPECT_GE(colours.size(), 3u) << "names, translated and untranslated cells at least";
  for (const auto& [name, rect] : parts) {
    ASSERT_FALSE(rect.isEmpty()) << name;
    EXPECT_GE(TextContrast(shot, rect), 4.5) << name;
  }

  // The in-place editor on a plain cell.
  view->SetCurrentCell(2, 4);
  ASSERT_TRUE(view->StartEditing());
  QApplication::processEvents();
  const QImage editing = Form->grab().toImage();
  EXPECT_GE(TextContrast(editing, in(view->Editor())), 4.5) << "in-place editor";
}

INSTANTIATE_TEST_SUITE_P(Palettes, ThemeTest, ::testing::Values("light", "dark", "contrast"));

}  // namespace
