// File > Export as XLIFF and the Import of what comes back: the exported file
// of the active file's language, edited as a translation tool would, goes
// through the same review page as a returned language file.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "../common/testhelpers.h"
#include "app/tablanguage.h"
#include "demoproject.h"
#include "dialogs/importdialog.h"
#include "grid/importlng.h"
#include "grid/view/lnggridview.h"
#include "guitesthelpers.h"
#include "interop/exchange.h"

namespace {
// Each test starts its own demo project and works through scripted prompts: answers are queued in
// Demo.Prompt before a command is triggered, then Asked and Messages show what the command asked
// and said. The XLIFF test exports through the menu and edits the bytes, while the PO test builds
// its file with the exchange classes. Both then hand the file to importThroughDialog, which
// accepts the import dialog and reports what it listed. The last test triggers the import directly
// and expects a message.
const QString DEU = QStringLiteral("DEU");
// Gives empty bytes when the file cannot be opened, so a missing export fails at the first check
// of its content.
QByteArray fileBytes(const QString& AFile) {
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
struct TImported {
  QStringList Pages;
  // Stays -1 if the handler never runs or meets another dialog, so it cannot pass for a real
  // count.
  int Rows = -1;  // of the first page
};

// Runs File > Import on AFile and accepts its first page.
TImported importThroughDialog(TDemoProject& ADemo, const QString& AFile) {
  // Drops earlier questions, so that the callers' checks of Asked count those of this import
  // alone.
  ADemo.Prompt.Asked.clear();
  ADemo.Prompt.FileAnswers.push_back({AFile});
  TImported result;
  // Set up before the trigger, because the handler has to act while the dialog is open. A failed
  // ASSERT in it leaves only the lambda, and the function still returns its result.
  ActOnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TFmImportLng*>(modal);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->PageCount(); ++i) result.Pages << dialog->PageControl()->tabText(i);
    result.Rows = dialog->Session().PageGrid(0)->Language()->ItemCount();
    QTest::mouseClick(dialog->BtnOK(), Qt::LeftButton);
    // If the click on OK left the dialog open, it is closed here so that the test can go on.
    if (dialog->isVisible()) dialog->reject();
  });
  ADemo.Form->Actions().ActFileImport->trigger();
  return result;
}

}  // namespace

TEST(XliffCommands, ExportedFileComesBackThroughTheImportReview) {
  TDemoProject demo;
  ASSERT_TRUE(demo.Prepare());
  ASSERT_TRUE(demo.Start({QStringLiteral("-m:i")}));
  TMainForm& form = *demo.Form;
  const QList<QAction*> file = form.Actions().MenuFile->actions();
  const qsizetype pas = file.indexOf(form.Actions().ActFileExportPas);
  // Needed before pas + 1 is used: a missing action gives -1, and the next check would then look
  // at entry 0.
  ASSERT_GE(pas, 0);
  EXPECT_EQ(file.value(pas + 1), form.Actions().ActFileExportXliff) << "in File, after the Pascal unit";
  EXPECT_EQ(form.Actions().ActFileExportXliff->text(), QStringLiteral("Export as XLIFF..."));
  form.UpdateActionStates();
  ASSERT_TRUE(form.Actions().ActFileExportXliff->isEnabled());

  TTabLanguage* tab = form.GetTab();
  const QString unit = tab->Grid().Language()->LngFileID();
  // The index doubles as the answer to the language question, whose choices therefore have to
  // stand in the order of the file's languages.
  const int deuIndex = tab->Grid().Language()->LanguageToIndex(DEU);
  ASSERT_GT(deuIndex, 0);
  const QString xlf = demo.Path(QStringLiteral("returned.xlf"));
  demo.Prompt.Asked.clear();
  demo.Prompt.RadioAnswers.push_back(0);         // the current file only
  demo.Prompt.RadioAnswers.push_back(deuIndex);  // German
  demo.Prompt.RadioAnswers.push_back(1);         // XLIFF 2.0
  demo.Prompt.FileAnswers.push_back({xlf});
  form.Actions().ActFileExportXliff->trigger();
  // Three choices and the save name make four. The check is fatal because entries 1 to 3 are read
  // next.
  ASSERT_EQ(demo.Prompt.Asked.size(), 4u);
  EXPECT_EQ(demo.Prompt.Asked[1].Prompt, QStringLiteral("Select language to export"));
  EXPECT_EQ(demo.Prompt.Asked[2].Items, (QStringList{QStringLiteral("XLIFF 1.2"), QStringLiteral("XLIFF 2.0")}));
  EXPECT_EQ(demo.Prompt.Asked[3].Kind, QStringLiteral("save"));
  QByteArray bytes = fileBytes(xlf);
  ASSERT_TRUE(bytes.contains("version=\"2.0\"")) << bytes.left(300).constData();
  EXPECT_TRUE(bytes.contains("trgLang=\"de-DE\""));
  EXPECT_EQ(bytes.count("<file "), 1);
  EXPECT_TRUE(bytes.contains(QStringLiteral("original=\"%1.lng\"").arg(unit).toUtf8()));

  // A translator changes one target; the import names the language itself.
  TLangItem* changed = nullptr;
  // Finds a caption that can be swapped in the raw bytes. Comments count as empty text, and "&" is
  // written differently in XML. The target must occur exactly once, since replace() changes every
  // match and two changed units would upset the single row expected below.
  for (int i = 0; i < tab->Grid().Language()->ItemCount() && !changed; ++i) {
    TLangItem* item = tab->Grid().Language()->Item(i);
    const QString text = item->IsComment() ? QString() : item->PeekCaption(DEU, false);
    if (!text.isEmpty() && !text.contains(QLatin1Char('&')) && !text.contains(QLatin1Char('%')) &&
        !text.startsWith(QLatin1String("!$!")) && bytes.count(">" + text.toUtf8() + "</target>") == 1)
      changed = item;
  }
  ASSERT_NE(changed, nullptr);
  const QString old = changed->PeekCaption(DEU, false);
  // The ">" and "</target>" around the text keep a source text or a longer target with the same
  // ending from matching.
  bytes.replace(">" + old.toUtf8() + "</target>", ">Neu übersetzt</target>");
  QFile out(xlf);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  // Closed here because out lives to the end of the test, and buffered bytes might otherwise be
  // absent when the import reads the file.
  out.close();

  const TImported imported = importThroughDialog(demo, xlf);
  ASSERT_EQ(demo.Prompt.Asked.size(), 1u) << "no language question: the file names German";
  EXPECT_TRUE(demo.Prompt.Asked[0].Filter.contains(QStringLiteral("*.xlf")));
  EXPECT_EQ(imported.Pages, QStringList{unit});
  EXPECT_EQ(imported.Rows, 1) << "only the changed caption is listed";
  // The pointer was taken before the import, so this also checks that the open file's own item was
  // changed.
  EXPECT_EQ(changed->PeekCaption(DEU, false), QStringLiteral("Neu übersetzt"));
  EXPECT_TRUE(changed->PeekCaptionConfirmed(DEU));
  EXPECT_TRUE(tab->Modified());
  EXPECT_EQ(tab->Grid().VisibleLanguages(), QStringLiteral("ENU,DEU"));
}

TEST(XliffCommands, ReturnedPoFileGoesThroughTheSameReview) {
  TDemoProject demo;
  ASSERT_TRUE(demo.Prepare());
  ASSERT_TRUE(demo.Start({QStringLiteral("-m:i")}));
  TTabLanguage* tab = demo.Form->GetTab();
  TLanguage& language = *tab->Grid().Language();
  TExchangeFile exported = ExchangeFileOf(language, DEU);
  TExchangeUnit* changed = nullptr;
  // Iterates by reference, so that changed points into exported.Units and the new target ends up
  // in what is written.
  for (TExchangeUnit& u : exported.Units)
    if (u.State == xsConfirmed && !u.Reference && !changed) changed = &u;
  ASSERT_NE(changed, nullptr);
  changed->Target = QStringLiteral("Geändert");
  const QString po = demo.Path(language.LngFileID() + QStringLiteral(".po"));
  QFile out(po);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The braces copy exported, so the target has to be edited before this call.
  out.write(PoFormat().Write({exported}, DEU));
  out.close();

  const TImported imported = importThroughDialog(demo, po);
  EXPECT_EQ(demo.Prompt.Asked.size(), 1u) << "the PO header names German";
  EXPECT_EQ(imported.Pages, QStringList{language.LngFileID()});
  EXPECT_EQ(imported.Rows, 1);
  EXPECT_EQ(language.FindItem(changed->Name)->PeekCaption(DEU, false), QStringLiteral("Geändert"));
  EXPECT_TRUE(tab->Modified());
}

TEST(XliffCommands, ADamagedXliffFileIsNamedAndChangesNothing) {
  TDemoProject demo;
  ASSERT_TRUE(demo.Prepare());
  ASSERT_TRUE(demo.Start({QStringLiteral("-m:i")}));
  const QString bad = demo.Path(QStringLiteral("bad.xlf"));
  QFile out(bad);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The root element is plain XLIFF 1.2; the DOCTYPE with its entity is what the expected message
  // names.
  out.write("<?xml version=\"1.0\"?>\n<!DOCTYPE xliff [<!ENTITY e \"x\">]>\n<xliff version=\"1.2\"/>\n");
  out.close();
  demo.Prompt.Messages.clear();
  demo.Prompt.FileAnswers.push_back({bad});
  demo.Prompt.Asked.clear();
  // Triggered without importThroughDialog, whose handler would wait for a dialog that is not
  // expected here.
  demo.Form->Actions().ActFileImport->trigger();
  EXPECT_EQ(demo.Prompt.Asked.size(), 1u) << "only the file: no language asked for a file that cannot be read";
  ASSERT_EQ(demo.Prompt.Messages.size(), 1u);
  EXPECT_TRUE(demo.Prompt.Messages[0].contains(bad + QStringLiteral(": the document has a DOCTYPE")))
      << demo.Prompt.Messages[0].toStdString();
  // Looks at every open tab, not just the active one.
  for (int i = 0; i < demo.Form->PageCount(); ++i) EXPECT_FALSE(demo.Form->GetTab(i)->Modified());
}
