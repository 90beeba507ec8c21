// Export as XLIFF: the translations of one language of the current file or
// of all open files, for a translation tool; they come back through Import.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "grid/view/lnggridview.h"
#include "interop/exchange.h"
#include "language/language.h"
#include "support/savefile.h"
#include "support/userprompt.h"

// Runs the export as a chain of questions, each of which ends it without writing when cancelled:
// file scope, language, XLIFF version, target name. The active tab supplies the language list and
// the suggested folder even when all files are exported. The chosen files are gathered into one
// list and formatted in memory, then saved as a single file.
void TMainForm::ActFileExportXliffExecute() {
  TTabLanguage* active = GetTab();
  TLanguage* language = active ? GetGrid()->Grid().Language() : nullptr;
  if (!language) return;
  if (!askFileScope(QStringLiteral("Export as XLIFF"), QStringLiteral("Select which files to export as XLIFF:")))
    return;
  // The language of the last import is offered first, else the first translation.
  QString lang = FImportLang;
  // Index 0 is the main language, so the first translation is index 1, which exists only when
  // LangCount() exceeds 1.
  if (language->LanguageToIndex(lang) < 0 && language->LangCount() > 1) lang = language->GetLanguage(1);
  if (!SelectFileLanguage(QStringLiteral("Select language to export"), QString(), lang, language)) return;
  int version = 0;
  if (!SelectRadioDialog(QStringLiteral("Export as XLIFF"), QStringLiteral("Select the XLIFF version:"),
                         {QStringLiteral("XLIFF 1.2"), QStringLiteral("XLIFF 2.0")}, version))
    return;
  std::vector<TExchangeFile> files;
  for (int i = 0; i < PageCount(); ++i) {
    if (FWantAll == 0 && i != ActivePage()) continue;
    // Text still being typed in a cell editor must reach the grid before its language data is
    // read, or the export would lack it.
    GetGrid(i)->CommitEditor();
    if (const TLanguage* l = GetGrid(i)->Grid().Language()) files.push_back(ExchangeFileOf(*l, lang));
  }
  const QFileInfo source(active->FileName());
  // Only the last suffix is dropped: "app.main.lng" exported for "de" suggests "app.main.de.xlf".
  const QString name = FWantAll == 0 ? source.completeBaseName() : QStringLiteral("LanguageFiles");
  const QString target = SaveFileDialog(QStringLiteral("Export as XLIFF"),
                                        source.dir().filePath(QStringLiteral("%1.%2.xlf").arg(name, lang)),
                                        QStringLiteral("XLIFF files|*.xlf"), QStringLiteral("xlf"));
  if (target.isEmpty()) return;
  QString reason;
  // version is the index of the chosen radio button: 0 gives 1.2, 1 gives 2.0.
  const QByteArray bytes = XliffFormat(version == 1 ? QStringLiteral("2.0") : QStringLiteral("1.2")).Write(files, lang);
  if (SaveFileAtomically(target, bytes, reason) != srSaved) {
    MessageDialog(QStringLiteral("The XLIFF file \"%1\" could not be written: %2").arg(target, reason), mtError,
                  btn(mbOK));
    return;
  }
  MessageDialog(QStringLiteral("The XLIFF file was written to \"%1\".").arg(target), mtInformation, btn(mbOK));
}

void TMainForm::connectInteropCommands() {
  TMainActions& A = FActions;
  connect(A.ActFileExportXliff, &QAction::triggered, this, &TMainForm::ActFileExportXliffExecute);
  // connectActions assigns A.Built before it calls this, so the action is appended; an earlier
  // call would lose the entry.
  A.Built += {A.ActFileExportXliff};
}
