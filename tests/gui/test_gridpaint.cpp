// What the grid widget paints and how its model reads the grid: cell colours
// (also under a dark palette), comment bands, hot keys, lazily fitted rows.

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <climits>

#include "contrast.h"
#include "grid/view/lnggriddelegate.h"
#include "grid/view/lnggridmodel.h"
#include "gridviewtest.h"

namespace {

QColor rgb(TColor c) { return QColor(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)); }

int luminance(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }

// A paint device that keeps nothing but the texts drawn on it.
class TTextRecorder : public QPaintDevice {
public:
  explicit TTextRecorder(const QSize& ASize) : FSize(ASize) {}
  QPaintEngine* paintEngine() const override { return &FEngine; }
  // Every text drawn, one piece after the other.
  const QString& Drawn() const { return FEngine.Drawn; }

protected:
  int metric(PaintDeviceMetric AMetric) const override {
    switch (AMetric) {
      case PdmWidth:
        return FSize.width();
      case PdmHeight:
        return FSize.height();
      case PdmWidthMM:
        return FSize.width() * 254 / 960;
      case PdmHeightMM:
        return FSize.height() * 254 / 960;
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

private:
  struct TEngine : QPaintEngine {
    TEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The default shapes call one another until one is drawn.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem& AItem) override { Drawn += AItem.text(); }
    Type type() const override { return User; }
    QString Drawn;
  };
  QSize FSize;
  mutable TEngine FEngine;
};

class GridPaintTest : public GridViewTest {
protected:
  QImage paint(TLngGridView& AView) { return AView.viewport()->grab().toImage(); }
  QRect cell(TLngGridView& AView, int ACol, int ARow) { return AView.visualRect(AView.Model()->index(ARow - 1, ACol)); }
  // The background of a cell: a pixel in its bottom-right margin, where no text is.
  QColor back(const QImage& AImage, const QRect& ACell) {
    return AImage.pixelColor(ACell.right() - 2, ACell.bottom() - 2);
  }
  // The brightest and darkest luminance in a cell's text area.
  std::pair<int, int> textRange(const QImage& AImage, const QRect& ACell) {
    int lo = 255, hi = 0;
    for (int y = ACell.top() + 2; y < ACell.bottom() - 2; ++y)
      for (int x = ACell.left() + 2; x < ACell.right() - 2; ++x) {
        const int l = luminance(AImage.pixel(x, y));
        lo = std::min(lo, l), hi = std::max(hi, l);
      }
    return {lo, hi};
  }
};

TEST_F(GridPaintTest, ModelPassesTesterThroughOperations) {
  TLngGridView view;
  open(view, false);
  QAbstractItemModelTester tester(view.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(view.Model()->rowCount(), 7);
  EXPECT_EQ(view.Model()->columnCount(), 4);
  EXPECT_EQ(view.Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Item"));
  EXPECT_EQ(view.Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("German [DEU]\nDeutsch"));
  EXPECT_FALSE(view.Model()->flags(view.Model()->index(rowOpen - 1, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(view.Model()->flags(view.Model()->index(rowOpen - 1, 2)) & Qt::ItemIsEditable);
  view.SetCurrentCell(2, rowHint);
  view.InsertItemAtPos(QStringLiteral("Form1.Added.Caption"), false);
  view.SetCurrentCell(2, rowMulti);
  view.MoveCurrentItems(-1);
  view.MoveCurrentItems(+1);
  view.DeleteSelectedItems();
  view.HideLanguage(QStringLiteral("FRA"));
  view.ShowLanguage(QStringLiteral("FRA"), 1);
  EXPECT_EQ(view.Grid().VisibleLanguages(), QStringLiteral("FRA,ENU,DEU"));
  view.SetEvaluateRef(true);
  view.RebuildGrid();
  EXPECT_EQ(view.Model()->rowCount(), view.Grid().RowCount() - 1);
}

TEST_F(GridPaintTest, CellColoursFollowTheGrid) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(0, rowComment);
  const QImage image = paint(view);
  const TStringGridLng& g = view.Grid();
  EXPECT_EQ(back(image, cell(view, 1, rowOpen)), rgb(g.FColMainLng));
  EXPECT_EQ(back(image, cell(view, 0, rowOpen)), rgb(g.FColItems));
  EXPECT_EQ(back(image, cell(view, 2, rowSave)), rgb(g.FColEmpty)) << "an empty caption";
  EXPECT_EQ(back(image, cell(view, 3, rowHint)), rgb(g.FColNotTranslated));
  EXPECT_EQ(back(image, cell(view, 2, rowOpen)), view.palette().color(QPalette::Base));
  // Black text on the light colours: the darkest text pixel is dark.
  EXPECT_LT(textRange(image, cell(view, 3, rowHint)).first, 60);
  EXPECT_LT(textRange(image, cell(view, 2, rowOpen)).first, 60);

  view.SetCurrentCell(3, rowOpen);
  EXPECT_EQ(back(paint(view), cell(view, 3, rowOpen)), rgb(g.FColSelected));
}

TEST_F(GridPaintTest, DarkPaletteKeepsEveryCellReadable) {
  TLngGridView view;
  QPalette dark = view.palette();
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
  view.setPalette(dark);
  open(view);
  view.SetCurrentCell(0, rowComment);
  const QImage image = paint(view);
  // A confirmed translation lies on the (dark) window colour: light text.
  const QRect plain = cell(view, 2, rowOpen);
  EXPECT_EQ(back(image, plain), QColor(0x20, 0x20, 0x20));
  EXPECT_GT(textRange(image, plain).second, 180);
  // State colours stay backgrounds, with the text colour that reads best on each (dark on the light ones).
  for (const auto& [col, row] : {std::pair{1, rowOpen}, {3, rowHint}, {2, rowSave}, {0, rowHint}}) {
    const TCellColors colors = view.Delegate()->CellColors(col, row, false);
    EXPECT_GE(ContrastRatio(colors.Back.rgb(), colors.Text.rgb()), 4.5) << col << "," << row;
    if (row != rowSave) {
      EXPECT_LT(textRange(image, cell(view, col, row)).first, 60) << col << "," << row;
    }
  }
  EXPECT_EQ(view.Delegate()->CellColors(2, rowOpen, false).Text, QColor(Qt::white));
}

TEST_F(GridPaintTest, SeparatorCommentIsOneLineAcrossColumns) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(2, rowOpen);
  for (int scroll : {0, 70}) {
    SCOPED_TRACE(scroll);
    view.horizontalScrollBar()->setValue(scroll);
    const QImage image = paint(view);
    const QRect first = cell(view, 0, rowLine);
    const int middle = first.top() + (first.height() - 1) / 2;
    const QColor comment = rgb(view.Grid().FColComment);
    // The line runs through every column, including the borders between them.
    const int right = std::min(view.viewport()->width(), view.columnViewportPosition(3) + view.columnWidth(3));
    for (int x = 2; x < right - 1; x += 7) {
      ASSERT_LT(luminance(image.pixel(x, middle)), 60) << "x " << x;
      ASSERT_EQ(image.pixelColor(x, first.top() + 3), comment) << "no grid line cuts the band at x " << x;
    }
    // The ordinary row above has its grid lines between the columns.
    const QRect above = cell(view, 0, rowMulti);
    EXPECT_NE(image.pixelColor(above.right(), above.top() + 3), image.pixelColor(above.right() - 3, above.top() + 3));
  }
}

TEST_F(GridPaintTest, CommentRowShowsItsTextInBoldWithoutSemicolon) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(2, rowOpen);
  for (int scroll : {0, 70}) {
    SCOPED_TRACE(scroll);
    view.horizontalScrollBar()->setValue(scroll);
    const QImage image = paint(view);
    const QRect first = cell(view, 0, rowComment);
    const QRect band(0, first.top(), view.viewport()->width() / 2, first.height() - 1);
    // The band as it should look: the comment colour, the text from the left edge.
    QImage expected(band.size(), image.format());
    expected.fill(rgb(view.Grid().FColComment));
    QPainter p(&expected);
    QFont bold = view.font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(2, 2, 1 << 20, band.height() - 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QStringLiteral("Main window"));
    p.end();
    EXPECT_EQ(image.copy(band), expected);
  }
}

TEST_F(GridPaintTest, HotKeysOnlyInRowsThatHaveThem) {
  TLngGridView view;
  open(view);
  TStringGridLng& g = view.Grid();
  EXPECT_TRUE(g.RowItem(rowOpen)->Options().Contains(ioHotKey));
  EXPECT_FALSE(g.RowItem(rowHint)->Options().Contains(ioHotKey));
  EXPECT_TRUE(TLngGridDelegate::TextFlags(true) & Qt::TextShowMnemonic);
  EXPECT_FALSE(TLngGridDelegate::TextFlags(false) & Qt::TextShowMnemonic);
  // "File & folder" in a row without hot keys is painted with its "&": wider
  // than the same text where "&" would mark the next letter.
  const QString text = g.GetCellText(rowHint, 1);
  const QFontMetrics fm(view.font());
  const QRect box(0, 0, 1000, 100);
  EXPECT_GT(fm.boundingRect(box, TLngGridDelegate::TextFlags(false), text).width(),
            fm.boundingRect(box, TLngGridDelegate::TextFlags(true), text).width());
}

TEST_F(GridPaintTest, BigFileFitsOnlyRowsInView) {
  QStringList items;
  for (int i = 0; i < 20000; ++i)
    items << QStringLiteral(
                 "<Item Name=\"Form.I%1.Caption\"><Values><Val Lng=\"DEU\" Cnt=\"1\" "
                 "Cap=\"Eins&#13;&#10;Zwei&#13;&#10;Drei\"/>"
                 "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"One two&#13;&#10;Three four&#13;&#10;Five six\"/></Values></Item>")
                 .arg(i);
  TLngGridView view;
  ASSERT_TRUE(view.LoadFromFile(write(QStringLiteral("big.lng"), LngText(items))));
  view.ShowAllLanguages();
  view.resize(600, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const int standard = view.DefaultRowHeight();
  ASSERT_TRUE(WaitFor([&] { return view.rowHeight(0) > standard; }));
  EXPECT_GE(view.rowHeight(0), 3 * view.fontMetrics().height()) << "three lines fit";
  EXPECT_LT(view.FitCount(), 40) << "only the rows in view were fitted";
  EXPECT_EQ(view.rowHeight(15000), standard);

  view.scrollTo(view.Model()->index(15000, 1), QAbstractItemView::PositionAtTop);
  ASSERT_TRUE(WaitFor([&] { return view.rowHeight(15000) > standard; }));
  EXPECT_EQ(view.rowHeight(10000), standard);
  EXPECT_LT(view.FitCount(), 80);

  // Wider columns: the rows in view are measured again (and shrink back).
  const int tall = view.rowHeight(15000);
  view.setColumnWidth(1, 30);
  EXPECT_TRUE(WaitFor([&] { return view.rowHeight(15000) > tall; }));
  view.setColumnWidth(1, 400);
  EXPECT_TRUE(WaitFor([&] { return view.rowHeight(15000) == tall; })) << view.rowHeight(15000);
}

// One caption of 100,000 lines: far taller than the largest row height the
// header takes. The row is fitted once, to the largest height, and stays so;
// painting draws only the lines in view; the text stays whole.
TEST_F(GridPaintTest, CaptionTallerThanAnyRowIsFittedOnceAndPaintedInView) {
  QString tall;
  for (int i = 0; i < 100000; ++i) tall += QStringLiteral("Zeile %1&#13;&#10;").arg(i);
  tall += QStringLiteral("Ende");
  auto item = [](const QString& AName, const QString& ADeu) {
    return QStringLiteral(
               "<Item Name=\"%1\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"%2\"/>"
               "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"Text\"/></Values></Item>")
        .arg(AName, ADeu);
  };
  TLngGridView view;
  ASSERT_TRUE(view.LoadFromFile(write(QStringLiteral("tall.lng"),
                                      LngText({item(QStringLiteral("Form.Tall.Caption"), tall),
                                               item(QStringLiteral("Form.Next.Caption"), QStringLiteral("Weiter"))}))));
  view.ShowAllLanguages();
  view.resize(600, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const int largest = view.verticalHeader()->maximumSectionSize();
  EXPECT_TRUE(WaitFor([&] { return view.rowHeight(0) > 10 * view.DefaultRowHeight(); }));
  EXPECT_LE(view.rowHeight(0), largest);

  // Settled: painting and fitting again changes nothing and asks for no more fits.
  const int fits = view.FitCount();
  for (int round = 0; round < 20; ++round) {
    view.viewport()->update();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(view.FitCount(), fits) << "every pass asked for a height the header never took";

  TTextRecorder recorder(view.viewport()->size());
  view.viewport()->render(&recorder);
  const QString drawn = recorder.Drawn();
  EXPECT_TRUE(drawn.contains(QStringLiteral("Zeile 1"))) << "the lines in view are painted";
  EXPECT_LT(drawn.size(), 20000) << "of a caption of "
                                 << view.Grid().RowItem(1)->PeekCaption(QStringLiteral("DEU"), false).size()
                                 << " characters";

  // The text is whole in the model and in the cell editor.
  const QString caption = view.Grid().RowItem(1)->PeekCaption(QStringLiteral("DEU"), false);
  EXPECT_EQ(caption.count(QLatin1String("\r\n")), 100000);
  view.SetCurrentCell(2, 1);
  ASSERT_TRUE(view.StartEditing());
  EXPECT_EQ(view.Editor()->Text(), caption);
}

}  // namespace
