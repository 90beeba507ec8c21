// manualshots: the pictures of the manual, taken from the real editor at
// build time on the offscreen platform, so that they always show the program
// as it is built.
//
//   manualshots DEMO_FOLDER OUT_FOLDER
//
// Copies the demo project into OUT_FOLDER/demo, starts the main window on it
// in internal mode (so that Import is there), answers its questions as a
// translator would and saves into OUT_FOLDER/images:
//   language-selection.png  the language selection of start-up
//   main-window.png         the window with the first file
//   grid-colours.png        rows of tools.lng as the window opens, a legend below
//   check-findings.png      the same rows after "Check for errors", the findings below
//   work-left.png           the counts of the tree, main.lng showing the rows left
//   spelling.png            the first rows of main.lng with spelling switched on
//   import-review.png       the review of a returned copy of dialogs.lng
// Every picture is written anew; any step that fails ends the program with a
// message and exit status 1, so that the build stops.

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "dialogs/importdialog.h"
#include "dialogs/messagespanel.h"
#include "dialogs/stddialogs.h"
#include "grid/attention.h"
#include "grid/view/lnggridmodel.h"
#include "grid/view/lnggridview.h"
#include "grid/view/rowfilter.h"
#include "support/apppath.h"
#include "support/cmdline.h"
#include "support/recoverystore.h"
#include "support/userprompt.h"

namespace {

QString GImages;  // where the pictures go
bool GFailed = false;

void fail(const QString& AWhat) {
  std::fprintf(stderr, "manualshots: %s\n", qPrintable(AWhat));
  GFailed = true;
}

// Lets the widgets lay themselves out and paint before a grab, the main
// window's deferred equal columns (250 ms after a resize) included.
void settle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void save(const QPixmap& APicture, const QString& AName) {
  const QString file = QDir(GImages).filePath(AName);
  if (APicture.isNull() || !APicture.toImage().save(file, "PNG")) fail(file + QStringLiteral(": cannot be written"));
}

// Runs the event loop until ADone holds, at most AMs milliseconds.
bool waitFor(const std::function<bool()>& ADone, int AMs) {
  QElapsedTimer clock;
  clock.start();
  while (!ADone()) {
    if (clock.elapsed() > AMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The translator's answers: DEU, FRA and ITA beside the main language, the
// returned copy of dialogs.lng and its German texts for the import. The
// language selection is shown as the real dialog and photographed first.
class TShotPrompt : public IUserPrompt {
public:
  QWidget* Parent = nullptr;
  QString ReturnedFile;

  // No message is expected on the way; one that comes is named (the pictures
  // may then show something else) and answered with its default button.
  TModalResult MessageDialog(const QString& Msg, TMsgDlgType, TMsgDlgButtons Buttons,
                             TMsgDlgBtn DefaultButton) override {
    std::fprintf(stderr, "manualshots: note: the editor said \"%s\"\n", qPrintable(Msg));
    return Buttons & btn(DefaultButton) ? ModalResultOf(DefaultButton) : mrCancel;
  }
  bool SelectCheck(const QString& Caption, const QString& Prompt, const QStringList& Items,
                   const QString& AllCaption, QList<bool>& Checked, const QString& HelpTopic) override {
    QList<bool> choice;
    for (const QString& item : Items)
      choice << (item.contains(QLatin1String("(German")) || item.contains(QLatin1String("(French")) ||
                 item.contains(QLatin1String("(Italian")));
    TSelectCheckDlg dialog(Caption, Prompt, Items, AllCaption, choice, HelpTopic, Parent);
    dialog.show();
    settle();
    save(dialog.grab(), QStringLiteral("language-selection.png"));
    Checked = dialog.Checked();
    return true;
  }
  bool SelectRadio(const QString&, const QString&, const QStringList& Items, int& Index, const QString&) override {
    for (int i = 0; i < Items.size(); ++i)
      if (Items[i].contains(QLatin1String("(German"))) Index = i;
    return true;
  }
  QStringList OpenFiles(const QString&, const QString&, const QString&, bool) override { return {ReturnedFile}; }
};

// Copies the demo files into AFolder (emptied first); false on failure.
bool copyDemo(const QString& ADemo, const QString& AFolder) {
  QDir(AFolder).removeRecursively();
  if (!QDir().mkpath(AFolder)) return false;
  const QDir demo(ADemo);
  for (const QString& name : demo.entryList({QStringLiteral("*.lng"), QStringLiteral("*.tradux")}, QDir::Files))
    if (!QFile::copy(demo.filePath(name), QDir(AFolder).filePath(name))) return false;
  return true;
}

// The translator's returned dialogs.lng: three German texts changed.
bool writeReturnedFile(const QString& ASource, const QString& ATarget) {
  QFile in(ASource);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QByteArray text = in.readAll();
  const std::pair<const char*, const char*> changes[] = {
      {"Lng=\"DEU\" Cnt=\"1\" Cap=\"Optionen\"", "Lng=\"DEU\" Cnt=\"1\" Cap=\"Einstellungen\""},
      {"Lng=\"DEU\" Cnt=\"1\" Cap=\"Allgemein\"", "Lng=\"DEU\" Cnt=\"1\" Cap=\"Allgemeines\""},
      {"Lng=\"DEU\" Cnt=\"1\" Cap=\"Anzeige\"", "Lng=\"DEU\" Cnt=\"1\" Cap=\"Darstellung\""}};
  for (const auto& [from, to] : changes) {
    if (!text.contains(from)) return false;
    text.replace(from, to);
  }
  QDir().mkpath(QFileInfo(ATarget).absolutePath());
  QFile out(ATarget);
  return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// Rows AFirst to ALast of AView's grid with the item names and the shown
// languages up to ALastColumn (all when negative), the column titles above
// them, painted at AScale.
QPixmap gridRows(TLngGridView* AView, int AFirst, int ALast, qreal AScale = 1, int ALastColumn = -1) {
  AView->clearSelection();
  // Row heights grow to their texts as the rows are painted: scroll, let them
  // grow, and scroll again.
  for (int pass = 0; pass < 2; ++pass) {
    AView->scrollTo(AView->ModelIndexOf(0, AFirst), QAbstractItemView::PositionAtTop);
    settle();
  }
  const int lastColumn = ALastColumn < 0 ? AView->Model()->columnCount() - 1 : ALastColumn;
  const QModelIndex last = AView->ModelIndexOf(lastColumn, ALast);
  const QRect cell = AView->visualRect(last);
  if (!cell.isValid() || cell.bottom() > AView->viewport()->height()) {
    fail(QStringLiteral("rows %1 to %2 do not fit the grid").arg(AFirst).arg(ALast));
    return {};
  }
  const QPoint corner = AView->viewport()->mapTo(AView, cell.bottomRight());
  const QRect area(QPoint(0, 0), corner + QPoint(1, 1));
  if (AScale == 1) return AView->grab(area);
  // Painted anew at AScale: letters and wavy lines stay sharp when enlarged.
  QPixmap sharp(area.size() * AScale);
  sharp.setDevicePixelRatio(AScale);
  sharp.fill(Qt::white);
  AView->render(&sharp, QPoint(), QRegion(area));
  return sharp;
}

// "Import": the review dialog of the returned file, grabbed while it shows,
// then cancelled (nothing is written into the open file).
void shootImport(TMainForm& AForm) {
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&]() {
    auto* dialog = qobject_cast<TFmImportLng*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    settle();
    save(dialog->grab(), QStringLiteral("import-review.png"));
    seen = true;
    dialog->reject();
  });
  poll.start(20);
  AForm.Actions().ActFileImport->trigger();
  if (!seen) fail(QStringLiteral("the import review did not show"));
}

// APicture with a legend below it: a swatch of each of the grid's colours
// (the values the grid paints with) and what it means.
QPixmap withLegend(const QPixmap& APicture, const TStringGridLng& AGrid) {
  const std::pair<TColor, const char*> entries[] = {
      {AGrid.FColItems, "item name"},
      {AGrid.FColMainLng, "text of the main language (the source)"},
      {clWindow, "confirmed translation"},
      {AGrid.FColNotTranslated, "not confirmed yet: check it, then F5 or Ctrl+Enter"},
      {AGrid.FColEmpty, "empty, _empty_, or placeholders or <link> tags unlike the source"},
      {AGrid.FColRefItems, "reference tag: the text of another item"},
      {AGrid.FColComment, "comment row"},
      {AGrid.FColSelected, "the current cell"},
  };
  const QFontMetrics metrics(QApplication::font());
  const int line = metrics.height() + 8, columns = 2, rows = (std::size(entries) + columns - 1) / columns;
  const int width = APicture.width() / APicture.devicePixelRatio();
  const int height = APicture.height() / APicture.devicePixelRatio();
  QPixmap out(width, height + rows * line + 16);
  out.fill(Qt::white);
  QPainter painter(&out);
  painter.drawPixmap(0, 0, APicture);
  painter.setFont(QApplication::font());
  // The right column holds the longer texts.
  const int columnWidth = width * 9 / 20;
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    const int x = 8 + int(i / rows) * columnWidth, y = height + 8 + int(i % rows) * line;
    const QRect swatch(x, y + 2, 36, line - 6);
    painter.fillRect(swatch, GridColor(entries[i].first, Qt::white));
    painter.setPen(Qt::darkGray);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(QRect(x + 44, y, width - x - 52, line), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromUtf8(entries[i].second));
  }
  painter.end();
  return out;
}

// The part of the window a translator works in: the file tabs with the grid
// and, below them, the diagnosis window.
QPixmap workArea(TMainForm& AForm) {
  const QRect tabs(AForm.PageControl()->mapTo(&AForm, QPoint(0, 0)), AForm.PageControl()->size());
  const QRect findings(AForm.Messages()->mapTo(&AForm, QPoint(0, 0)), AForm.Messages()->size());
  const QRect area = AForm.Messages()->isVisible() ? tabs.united(findings) : tabs;
  return AForm.grab(area.adjusted(-2, 0, 2, 2));
}

// True once the tree shows the work left of every file: the counts follow
// the shown languages a moment after they change.
bool countsShown(TMainForm& AForm) {
  for (int i = 0; i < AForm.PageCount(); ++i)
    if (AForm.AttentionCount(AForm.GetTab(i)) != CountNeedsAttention(AForm.GetTab(i)->Grid())) return false;
  return true;
}

void shoot(TMainForm& AForm) {
  AForm.ActivatePage(0);
  if (!waitFor([&]() { return countsShown(AForm); }, 5000)) fail(QStringLiteral("the tree shows no counts"));
  settle();
  save(AForm.grab(), QStringLiteral("main-window.png"));

  // tools.lng as the window shows it from the start: rows 22 to 47 hold
  // comments, names, references, the new item StatsForm.BtnExportCsv.Caption
  // (its translations still the marker _empty_) and the invalid name
  // *slngTools.Running.
  const int tools = AForm.IndexOfFile(QStringLiteral("tools"));
  if (tools < 0) return fail(QStringLiteral("tools.lng is not open"));
  AForm.ActivatePage(tools);
  AForm.resize(AForm.width(), 1100);
  settle();
  TLngGridView* grid = AForm.GetGrid(tools);
  save(withLegend(gridRows(grid, 22, 47), grid->Grid()), QStringLiteral("grid-colours.png"));

  // The same rows after Check for errors, the diagnosis window drawn taller
  // and showing the findings of tools.lng.
  AForm.resize(AForm.width(), 900);
  AForm.Actions().ActEditVerify->trigger();
  settle();
  if (auto* split = qobject_cast<QSplitter*>(AForm.Messages()->parentWidget())) {
    const int total = split->sizes().value(0) + split->sizes().value(1);
    split->setSizes({total - 230, 230});
  }
  TLvMessages* list = AForm.Messages()->LvMessages();
  for (int i = 0; i < list->model()->rowCount(); ++i)
    if (list->model()->index(i, 0).data().toString().contains(QLatin1String("tools.lng"))) {
      list->scrollTo(list->model()->index(i, 0), QAbstractItemView::PositionAtTop);
      break;
    }
  grid->clearSelection();
  grid->scrollTo(grid->ModelIndexOf(0, 22), QAbstractItemView::PositionAtTop);
  settle();
  save(workArea(AForm), QStringLiteral("check-findings.png"));
  AForm.resize(AForm.width(), 720);

  // The work left: the counts in the structure tree, and the rows of main.lng
  // that still need attention.
  AForm.ActivatePage(0);
  AForm.SetRowFilterAll(rfUnconfirmed);
  settle();
  // Down to a little below the rows left, the tree's files above that.
  TLngGridView* first = AForm.GetGrid(0);
  const QRect lastRow = first->visualRect(first->model()->index(first->model()->rowCount() - 1, 0));
  const int bottom = first->viewport()->mapTo(&AForm, lastRow.bottomLeft()).y() + 60;
  save(AForm.grab(QRect(0, 0, AForm.width(), std::max(bottom, AForm.height() / 2))), QStringLiteral("work-left.png"));
  AForm.SetRowFilterAll(rfAll);

  // Spelling switched on: the words the dictionaries do not know in the first
  // rows of main.lng.
  AForm.Actions().ActToolsSpelling->setChecked(true);
  settle();
  save(gridRows(AForm.GetGrid(0), 1, 2, 2, 3), QStringLiteral("spelling.png"));
  AForm.Actions().ActToolsSpelling->setChecked(false);

  AForm.ActivatePage(AForm.IndexOfFile(QStringLiteral("dialogs")));
  shootImport(AForm);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: manualshots DEMO_FOLDER OUT_FOLDER\n", stderr);
    return 2;
  }
  const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  // Settings, recovery files and the runtime folder of this run only: nothing
  // of the user's editor is read or changed.
  const QString state = out + QStringLiteral("/state");
  QDir(state).removeRecursively();
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const QString dir = state + QLatin1Char('/') + QString::fromLatin1(var).toLower();
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(var, dir.toLocal8Bit());
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvex Language Editor"));
  QApplication::setOrganizationName(QStringLiteral("Korvex-Labs"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, state + QStringLiteral("/settings"));
  // A window that waits for an answer nobody gives must not hold up the build.
  QTimer::singleShot(60000, []() {
    std::fputs("manualshots: not done after 60 seconds, given up\n", stderr);
    std::_Exit(1);
  });
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(9);
  QApplication::setFont(font);

  GImages = out + QStringLiteral("/images");
  const QString demo = out + QStringLiteral("/demo");
  if (!QDir().mkpath(GImages) || !copyDemo(QString::fromLocal8Bit(argv[1]), demo)) {
    fail(QStringLiteral("cannot copy the demo project into ") + demo);
    return 1;
  }
  TShotPrompt prompt;
  prompt.ReturnedFile = out + QStringLiteral("/returned/dialogs.lng");
  if (!writeReturnedFile(demo + QStringLiteral("/dialogs.lng"), prompt.ReturnedFile)) {
    fail(QStringLiteral("cannot write ") + prompt.ReturnedFile);
    return 1;
  }
  SetAppPath(demo);
  SetRecoveryFolder(state + QStringLiteral("/recovery"));
  SetCmdLineArguments({QStringLiteral("-m:i"), demo + QStringLiteral("/demo.tradux")});
  SetUserPrompt(&prompt);
  {
    TMainForm form;
    prompt.Parent = &form;
    bool started = false, ok = false;
    QObject::connect(&form, &TMainForm::startupFinished, [&](bool AOk) { started = true, ok = AOk; });
    form.resize(1100, 720);
    // The pictures show the grid at its full width, without the suggestions panel.
    if (QDockWidget* dock = form.findChild<QDockWidget*>(QStringLiteral("SuggestionsPanel"))) dock->hide();
    form.show();
    if (!waitFor([&]() { return started; }, 30000) || !ok) {
      fail(QStringLiteral("the editor did not open the demo project"));
    } else {
      shoot(form);
    }
    prompt.Parent = nullptr;
  }
  SetUserPrompt(nullptr);
  return GFailed ? 1 : 0;
}
