// manualpdf: turns the Markdown manual into the PDF the editor opens with
// Help > Overview. Runs at build time on the offscreen or minimal platform.
//
//   manualpdf IN.md OUT.pdf
//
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
#include <QTextDocument>
#include <cstdio>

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
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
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
