// The Import command: the returned files and the language come from the
// translator here; the review and the writing are the import dialog's.
#include <QAction>
#include <QFileInfo>
#include <memory>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "dialogs/importdialog.h"
#include "grid/view/lnggridview.h"
#include "interop/exchange.h"
#include "language/language.h"
#include "language/languagefiles.h"
#include "support/userprompt.h"

namespace {

// The first of AFiles that can be read and holds a language; nullptr when
// none does. The import dialog names each file it cannot read.
std::unique_ptr<TLanguage> firstReadableFile(const QStringList& AFiles) {
  for (const QString& file : AFiles) {
    auto language = std::make_unique<TLanguage>();
    QString reason;
    try {
      if (LoadLanguageQuietly(*language, file, reason) && language->LangCount() > 0) return language;
    } catch (const std::exception&) {
      // Not readable: the next file offers the languages.
    }
  }
  return nullptr;
}

// The language offered for import: the one picked at the previous import when
// ALanguage has it, otherwise its first language that is not the main
// language (importing English would overwrite the source texts).
QString offeredLanguage(const TLanguage& ALanguage, const QString& APrevious) {
  if (!APrevious.isEmpty() && ALanguage.LanguageToIndex(APrevious) >= 0) return APrevious;
  for (const QString& code : ALanguage.Languages())
    if (code.compare(ReferenceLanguage(), Qt::CaseInsensitive) != 0) return code;
  return APrevious;
}

// The language the first readable exchange file (XLIFF, PO) holds, spelt as
// the open file of its unit spells it; empty when none names a language that
// its open file has. AReadable tells whether any of them could be read.
QString exchangeFileLanguage(const QStringList& AFiles, const std::vector<TStringGridLng*>& AGrids, bool& AReadable) {
  AReadable = false;
  for (const QString& file : AFiles) {
    std::vector<TExchangeFile> read;
    QString error;
    if (!ExchangeFormatFor(file) || !ReadExchangeFile(file, read, error)) continue;
    AReadable = true;
    for (const TExchangeFile& f : read)
      for (TStringGridLng* grid : AGrids)
        if (grid->Language() && grid->Language()->LngFileID().compare(f.Unit, Qt::CaseInsensitive) == 0)
          if (const QString code = MatchLanguage(f.Language, *grid->Language()); !code.isEmpty()) return code;
  }
  return QString();
}

}  // namespace

void TMainForm::ActFileImportExecute() {
  if (PageCount() == 0) return;
  const QStringList files =
      OpenFilesDialog(QStringLiteral("Select language file"), FImportFolder,
                      QStringLiteral("Language, XLIFF and PO files|*.lng;*.xlf;*.xliff;*.po|Language files|*.lng|XLIFF "
                                     "files|*.xlf;*.xliff|PO files|*.po"));
  if (files.isEmpty()) return;
  FImportFolder = QFileInfo(files.first()).absolutePath();
  std::vector<TStringGridLng*> grids;
  for (int i = 0; i < PageCount(); ++i) {
    GetGrid(i)->CommitEditor();  // a text being typed is compared, not overwritten
    grids.push_back(&GetGrid(i)->Grid());
  }
  // A damaged file among the returned ones does not stop the others: the
  // languages come from the first readable file. An XLIFF file names its
  // language itself; one that names none is asked about like a language file.
  QString lang = FImportLang;
  bool readable = false;
  if (std::unique_ptr<TLanguage> first = firstReadableFile(files)) {
    lang = offeredLanguage(*first, FImportLang);
    if (!SelectFileLanguage(QStringLiteral("Select language to import"), QString(), lang, first.get())) return;
    FImportLang = lang;
  } else if (const QString named = exchangeFileLanguage(files, grids, readable); !named.isEmpty()) {
    lang = FImportLang = named;
  } else if (TLanguage* active = GetGrid()->Grid().Language(); active && readable) {
    lang = offeredLanguage(*active, FImportLang);
    if (!SelectFileLanguage(QStringLiteral("Select language to import"), QString(), lang, active)) return;
    FImportLang = lang;
  } else if (lang.isEmpty()) {
    lang = ReferenceLanguage();  // no file to pick from: the dialog only names the unreadable files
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
