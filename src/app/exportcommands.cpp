// The two exports of the main window: the spreadsheet workbook and the Pascal
// unit, each for the current file or for all open files, and the opening of
// what they wrote with the desktop's program for it.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <vector>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "grid/excelexport.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "support/shell.h"
#include "support/userprompt.h"

namespace {

// x.lng gives x.lng.pas beside it.
QString pascalUnitName(const QString& AFileName) {
  const QFileInfo file(AFileName);
  return file.dir().filePath(file.completeBaseName() + QStringLiteral(".lng.pas"));
}

}  // namespace

bool TMainForm::askFileScope(const QString& ACaption, const QString& APrompt) {
  if (PageCount() < 2) {
    FWantAll = 0;
    return true;
  }
  int index = FWantAll;
  if (!SelectRadioDialog(ACaption, APrompt, {QStringLiteral("Current file only"), QStringLiteral("All Files")}, index))
    return false;
  FWantAll = index == 1 ? 1 : 0;
  return true;
}

void TMainForm::ActFileExportExcelExecute() {
  TTabLanguage* active = GetTab();
  if (!active) return;
  if (!askFileScope(QStringLiteral("Export to MS-Excel"), QStringLiteral("Select which files to export to MS-Excel:")))
    return;
  std::vector<TStringGridLng*> grids;
  for (int i = 0; i < PageCount(); ++i) {
    if (FWantAll == 0 && i != ActivePage()) continue;
    GetGrid(i)->CommitEditor();
    grids.push_back(&GetGrid(i)->Grid());
  }
  const QFileInfo source(active->FileName());
  const QString suggested = source.dir().filePath(FWantAll == 0 ? source.completeBaseName() + QStringLiteral(".xlsx")
                                                                : QStringLiteral("LanguageFiles.xlsx"));
  const QString target = SaveFileDialog(QStringLiteral("Export to MS-Excel"), suggested,
                                        QStringLiteral("Excel workbook|*.xlsx"), QStringLiteral("xlsx"));
  if (target.isEmpty()) return;
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = ExportToXlsx(grids, target, &error);
  QApplication::restoreOverrideCursor();
  if (!written) {
    MessageDialog(error, mtError, btn(mbOK));
    return;
  }
  // The workbook opens in the spreadsheet program; without one it is only written.
  if (!DefaultProgramFor(QStringLiteral(".xlsx")).isEmpty())
    ShellOpen(target);
  else
    MessageDialog(QStringLiteral("The workbook was written to \"%1\".").arg(target), mtInformation, btn(mbOK));
}

void TMainForm::ActFileExportPasExecute() {
  if (!GetTab()) return;
  if (!askFileScope(QStringLiteral("Export as Pascal unit"), QStringLiteral("Select which files to export as text:")))
    return;
  for (int i = 0; i < PageCount(); ++i) {
    if (FWantAll == 0 && i != ActivePage()) continue;
    TLngGridView* view = GetGrid(i);
    view->CommitEditor();
    TLanguage* lng = view->Grid().Language();
    if (!lng) continue;
    const QString target = pascalUnitName(view->Grid().FileName());
    try {
      lng->ExportAsPascal(target);
    } catch (const std::exception& e) {
      // Names the file and the reason; the other files are still exported.
      MessageDialog(QString::fromUtf8(e.what()), mtError, btn(mbOK));
      continue;
    }
    ShellOpen(target, QString(), true);
  }
}
