// The open cell editor stands out from the grid under light, dark and
// high-contrast palettes: a frame of the highlight colour (one pixel, two
// whole device pixels at 200 %) around the edited cell's own colour, with
// text that reads on it.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>
#include <memory>

#include "contrast.h"
#include "gridviewtest.h"
#include "palettes.h"

namespace {

struct TLookCase {
  const char* Palette;  // "light", "dark", "contrast"
  int Row;
  int Col;
  const char* Typed;  // typed into the editor before it is looked at (an empty cell has no text)
};

class EditorLookTest : public GridViewTest, public ::testing::WithParamInterface<TLookCase> {
protected:
  QPalette OldPalette;
  std::unique_ptr<TLngGridView> View;

  void SetUp() override {
    GridViewTest::SetUp();
    OldPalette = QApplication::palette();
    const QString name = QString::fromLatin1(GetParam().Palette);
    if (name == QLatin1String("dark")) QApplication::setPalette(DarkPalette());
    if (name == QLatin1String("contrast")) QApplication::setPalette(HighContrastPalette());
    View = std::make_unique<TLngGridView>();
    open(*View);
  }
  void TearDown() override {
    View.reset();
    QApplication::setPalette(OldPalette);
    GridViewTest::TearDown();
  }
  // The editor drawn at the device pixel ratio ARatio, the caret hidden.
  static QImage drawn(TMLInplaceEdit* AEditor, qreal ARatio) {
    AEditor->setCursorWidth(0);
    QPixmap pixmap(AEditor->size() * ARatio);
    pixmap.setDevicePixelRatio(ARatio);
    pixmap.fill(Qt::magenta);
    AEditor->render(&pixmap);
    return pixmap.toImage();
  }
  // Every pixel of the ring ADepth device pixels in from the edges of AImage that is not AColor.
  static int off(const QImage& AImage, int ADepth, QRgb AColor) {
    const QRect ring = AImage.rect().adjusted(ADepth, ADepth, -ADepth, -ADepth);
    int count = 0;
    for (int x = ring.left(); x <= ring.right(); ++x)
      count += (AImage.pixel(x, ring.top()) != AColor) + (AImage.pixel(x, ring.bottom()) != AColor);
    for (int y = ring.top() + 1; y < ring.bottom(); ++y)
      count += (AImage.pixel(ring.left(), y) != AColor) + (AImage.pixel(ring.right(), y) != AColor);
    return count;
  }
};

TEST_P(EditorLookTest, HighlightFrameAroundTheCellsColourWithReadableText) {
  const TLookCase& c = GetParam();
  View->SetCurrentCell(c.Col, c.Row);
  key(*View, Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(View->IsEditing());
  type(*View, QString::fromLatin1(c.Typed));
  TMLInplaceEdit* editor = View->Editor();
  ASSERT_FALSE(editor->toPlainText().isEmpty());

  const QRgb highlight = View->palette().color(QPalette::Highlight).rgb();
  // The cell's colour as the grid holds it; a plain cell is the window's base colour.
  const TColor state = View->Grid().CellColor(c.Col, c.Row);
  const QRgb back = GridColor(state, View->palette().color(QPalette::Base)).rgb();
  ASSERT_NE(back, highlight);

  for (const qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    const QImage image = drawn(editor, ratio);
    const int frame = int(ratio);
    for (int depth = 0; depth < frame; ++depth) EXPECT_EQ(off(image, depth, highlight), 0) << "frame ring " << depth;
    // Sharp: the pixels just inside the frame (right and bottom, clear of the text) are the cell's colour.
    const QRect inner = image.rect().adjusted(frame, frame, -frame, -frame);
    EXPECT_EQ(image.pixel(inner.right(), inner.center().y()), back);
    EXPECT_EQ(image.pixel(inner.center().x(), inner.bottom()), back);
    EXPECT_EQ(CommonestColor(image, inner), back) << "the edited cell's own colour";
    EXPECT_GE(TextContrast(image, inner), 4.5) << "the text reads on it";
  }
  // The frame shows in the grid as painted, not only when the editor draws itself alone.
  const QImage shown = View->grab().toImage();
  const QRect at(editor->mapTo(View.get(), QPoint(0, 0)), editor->size());
  EXPECT_EQ(shown.pixel(at.topLeft()), highlight);
  EXPECT_EQ(shown.pixel(at.bottomRight()), highlight);
}

// A plain cell, a cell not yet confirmed (the grid's "not translated" colour)
// and an empty one (its "empty" colour), under each palette.
INSTANTIATE_TEST_SUITE_P(
    Palettes, EditorLookTest,
    ::testing::Values(TLookCase{"light", rowOpen, 2, ""}, TLookCase{"light", rowHint, 3, ""},
                      TLookCase{"light", rowSave, 2, "Neu"}, TLookCase{"dark", rowOpen, 2, ""},
                      TLookCase{"dark", rowHint, 3, ""}, TLookCase{"dark", rowSave, 2, "Neu"},
                      TLookCase{"contrast", rowOpen, 2, ""}, TLookCase{"contrast", rowHint, 3, ""},
                      TLookCase{"contrast", rowSave, 2, "Neu"}));

}  // namespace
