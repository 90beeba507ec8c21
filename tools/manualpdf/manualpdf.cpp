// manualpdf: turns the Markdown manual into the PDF the editor opens with
// Help > Overview. Runs at build time on the offscreen or minimal platform.
//
//   manualpdf IN.md OUT.pdf
//
// Pictures (![text](images/x.png)) are found relative to the folder of IN.md;
// one that cannot be read stops the run, and a wide one is scaled down to the
// width of the text.
// The PDF is written to a temporary file beside OUT and renamed at the end,
// so a failed run never leaves a half-written manual behind.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int fail(const QString& AFile, const QString& AReason) {
  std::fprintf(stderr, "manualpdf: %s: %s\n", qPrintable(AFile), qPrintable(AReason));
  return 1;
}

// A4; print() keeps 2 cm margins of its own. The body in a plain sans-serif at 10 points.
void layoutPages(QPdfWriter& AWriter, QTextDocument& ADoc) {
  AWriter.setPageSize(QPageSize(QPageSize::A4));
  AWriter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  AWriter.setResolution(300);
  QFont body(QStringLiteral("DejaVu Sans"));
  body.setPointSizeF(10);
  ADoc.setDefaultFont(body);
  ADoc.setDefaultStyleSheet(QStringLiteral("code, pre { font-family: 'DejaVu Sans Mono'; }"
                                           "table { border-collapse: collapse; }"
                                           "th, td { padding: 3px; }"));
  // No page size of its own: print() then lays the text out again at the
  // writer's resolution, so a point stays a point on paper.
}

// Width of the text on the page in the document's pixels (96 per inch): A4
// less the 2 cm margins of print() on either side.
constexpr double kTextWidthPx = (210.0 - 40.0) / 25.4 * 96.0;

// Resolves every picture of ADoc and sizes it to fit the text width; the
// first picture that cannot be read is returned as AMissing (false).
bool placeImages(QTextDocument& ADoc, QString& AMissing) {
  struct TPlaced {
    int Position, Length;
    QTextImageFormat Format;
  };
  std::vector<TPlaced> images;
  for (QTextBlock block = ADoc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat format = fragment.charFormat().toImageFormat();
      const QImage image = ADoc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
      if (image.isNull()) {
        AMissing = format.name();
        return false;
      }
      // print() lays out a copy of the document, which keeps added resources
      // but not the base URL that found this one.
      ADoc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
      const double scale = std::min(1.0, kTextWidthPx / image.width());
      format.setWidth(image.width() * scale);
      format.setHeight(image.height() * scale);
      images.push_back({fragment.position(), fragment.length(), format});
    }
  }
  for (const TPlaced& placed : images) {
    QTextCursor cursor(&ADoc);
    cursor.setPosition(placed.Position);
    cursor.setPosition(placed.Position + placed.Length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(placed.Format);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 3) {
    std::fputs("usage: manualpdf IN.md OUT.pdf\n", stderr);
    return 2;
  }
  const QString in = args[1], out = args[2];
  QFile source(in);
  if (!source.open(QIODevice::ReadOnly)) return fail(in, source.errorString());
  const QString markdown = QString::fromUtf8(source.readAll());
  if (markdown.trimmed().isEmpty()) return fail(in, QStringLiteral("the manual is empty"));

  QSaveFile target(out);
  if (!target.open(QIODevice::WriteOnly)) return fail(out, target.errorString());
  {
    QPdfWriter writer(&target);
    writer.setTitle(QStringLiteral("Korvex Language Editor - Manual"));
    writer.setCreator(QStringLiteral("Korvex Language Editor"));
    QTextDocument doc;
    layoutPages(writer, doc);
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(in).absolutePath() + QLatin1Char('/')));
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    QString missing;
    if (!placeImages(doc, missing)) {
      target.cancelWriting();
      return fail(in, QStringLiteral("the picture %1 cannot be read").arg(missing));
    }
    // print() numbers the pages at their foot.
    doc.print(&writer);
  }
  if (target.size() == 0) {
    target.cancelWriting();
    return fail(out, QStringLiteral("no page was written"));
  }
  if (!target.commit()) return fail(out, target.errorString());
  return 0;
}
