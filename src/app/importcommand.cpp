// The Import command: the returned files and the language come from the
// translator here; the review and the writing are the import dialog's.
#include <QAction>
#include <QFileInfo>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "dialogs/importdialog.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "support/userprompt.h"

void TMainForm::ActFileImportExecute() {
  if (PageCount() == 0) return;
  const QStringList files =
      OpenFilesDialog(QStringLiteral("Select language file"), FImportFolder, QStringLiteral("Language files|*.lng"));
  if (files.isEmpty()) return;
  FImportFolder = QFileInfo(files.first()).absolutePath();
  QString lang = FImportLang;
  if (!SelectFileLanguage(QStringLiteral("Select language to import"), files.first(), lang)) return;
  FImportLang = lang;

  std::vector<TStringGridLng*> grids;
  for (int i = 0; i < PageCount(); ++i) {
    GetGrid(i)->CommitEditor();  // a text being typed is compared, not overwritten
    grids.push_back(&GetGrid(i)->Grid());
  }
  // The dialog writes into a target's grid behind its view: the view is
  // rebuilt and the tab shows the file as modified.
  const auto accepted = [this](TStringGridLng& ATarget) {
    for (int i = 0; i < PageCount(); ++i) {
      if (&GetGrid(i)->Grid() != &ATarget) continue;
      GetGrid(i)->RebuildGrid();
      GetGrid(i)->ClearUndo();  // an import is not undone step by step
      GetTab(i)->UpdateState();
    }
  };
  if (!TFmImportLng::ExecuteImportLst(grids, files, lang, accepted, this)) return;
  const TLanguage* active = GetGrid()->Grid().Language();
  const QString main = active && active->LangCount() > 0 ? active->GetLanguage(0) : ReferenceLanguage();
  ShowLanguagesInAllTabs(main + QLatin1Char(',') + lang);
}

void TMainForm::connectImportCommands() {
  TMainActions& A = FActions;
  connect(A.ActFileImport, &QAction::triggered, this, &TMainForm::ActFileImportExecute);
  A.Built += {A.ActFileImport};
}
