// The cell editor shows the whole text it edits: it grows with its text up to
// the height of the view, shows a text from its first line, and scrolls a
// text longer than the view.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "gridviewtest.h"

namespace {

constexpr int kRowShort = 1;  // "Short.Caption": one line in every language
constexpr int kRowLong = 2;   // "Long.Caption": DEU has kLongLines lines
constexpr int kRowSome = 3;   // "Some.Caption": DEU has four lines
constexpr int kLongLines = 40;
constexpr int kDEU = 2;

QByteArray editorFile() {
  QStringList longLines, someLines;
  for (int i = 1; i <= kLongLines; ++i) longLines.append(QStringLiteral("Zeile %1").arg(i));
  for (int i = 1; i <= 4; ++i) someLines.append(QStringLiteral("Teil %1").arg(i));
  const QString br = QStringLiteral("&#13;&#10;");
  auto item = [](const QString& AName, const QString& ADeu) {
    return QStringLiteral("<Item Name=\"%1\"><Values><Val Lng=\"ENU\" Cnt=\"1\" Cap=\"Text\"/>"
                          "<Val Lng=\"DEU\" Cnt=\"1\" Cap=\"%2\"/></Values></Item>")
        .arg(AName, ADeu);
  };
  return LngText({item(QStringLiteral("Short.Caption"), QStringLiteral("Kurz")),
                  item(QStringLiteral("Long.Caption"), longLines.join(br)),
                  item(QStringLiteral("Some.Caption"), someLines.join(br))});
}

class CellEditorTest : public GridViewTest {
protected:
  TLngGridView View;
  void SetUp() override {
    GridViewTest::SetUp();
    ASSERT_TRUE(View.LoadFromFile(write(QStringLiteral("editor.lng"), editorFile())));
    View.ShowAllLanguages();
    View.resize(500, 300);
    for (int col = 0; col < 3; ++col) View.setColumnWidth(col, 150);
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  }
  TMLInplaceEdit* openEditor(int ARow) {
    View.SetCurrentCell(kDEU, ARow);
    key(View, Qt::Key_F2);
    QApplication::processEvents();
    return View.IsEditing() ? View.Editor() : nullptr;
  }
  // The paragraph shown at the editor's top and bottom edges.
  static int topBlock(TMLInplaceEdit* AEditor) { return AEditor->cursorForPosition(QPoint(4, 3)).blockNumber(); }
  static int bottomBlock(TMLInplaceEdit* AEditor) {
    return AEditor->cursorForPosition(QPoint(4, AEditor->viewport()->height() - 3)).blockNumber();
  }
  QRect inView(const QWidget* AEditor) const {
    return QRect(AEditor->mapTo(View.viewport(), QPoint(0, 0)), AEditor->size());
  }
};

TEST_F(CellEditorTest, F2ShowsAMultiLineTextWholeFromItsFirstLine) {
  TMLInplaceEdit* editor = openEditor(kRowSome);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(topBlock(editor), 0);
  EXPECT_EQ(bottomBlock(editor), 3) << "all four lines in view";
  EXPECT_EQ(editor->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(View.viewport()->rect().contains(inView(editor)));
}

TEST_F(CellEditorTest, ATextLongerThanTheViewFillsItFromTheFirstLineAndScrolls) {
  TMLInplaceEdit* editor = openEditor(kRowLong);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(inView(editor).height(), View.viewport()->height());
  EXPECT_TRUE(View.viewport()->rect().contains(inView(editor)));
  EXPECT_EQ(topBlock(editor), 0);
  EXPECT_GT(editor->verticalScrollBar()->maximum(), 0) << "the rest scrolls";
  // Committed unchanged: the text is the cell's, line by line.
  key(View, Qt::Key_Escape);
  EXPECT_EQ(caption(View, kRowLong, QStringLiteral("DEU")).count(QStringLiteral("\r\n")), kLongLines - 1);
}

TEST_F(CellEditorTest, ShiftEnterGrowsTheEditorAndKeepsTheFirstLine) {
  TMLInplaceEdit* editor = openEditor(kRowShort);
  ASSERT_NE(editor, nullptr);
  const int oneLine = editor->height();
  for (int i = 2; i <= 4; ++i) {
    key(View, Qt::Key_Return, Qt::ShiftModifier);
    type(View, QStringLiteral("Zeile"));
    QApplication::processEvents();
    SCOPED_TRACE(i);
    EXPECT_GT(editor->height(), oneLine);
    EXPECT_EQ(topBlock(editor), 0) << "the first line stays";
    EXPECT_EQ(bottomBlock(editor), i - 1) << "the new line is shown";
  }
  key(View, Qt::Key_Return);
  EXPECT_EQ(caption(View, kRowShort, QStringLiteral("DEU")),
            QStringLiteral("Kurz\r\nZeile\r\nZeile\r\nZeile"));
}

}  // namespace
