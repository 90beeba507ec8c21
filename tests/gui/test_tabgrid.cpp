// The grid of a file tab on copies of the demo project: which cells a
// translator can type into (reference items included), and "Check for errors"
// finding what korvex-lng check finds, without changing a byte of the files.
#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QUndoStack>

#include "app/mainform.h"
#include "dialogs/messagespanel.h"
#include "editcmdtest.h"
#include "grid/msglist.h"

namespace {

const QString kAllLanguages = QStringLiteral("ENU,DEU,FRA,ITA,ESP,NLD,JPN");

class TabGridTest : public EditCommandsFixture {
protected:
  TTabLanguage* tab(const QString& AShort) const {
    for (int i = 0; i < form()->PageCount(); ++i)
      if (form()->GetTab(i)->FileShort() == AShort) return form()->GetTab(i);
    return nullptr;
  }
  // The grid row of item AName in the tab of file AShort (0 when absent).
  int row(const QString& AShort, const QString& AName) const {
    TTabLanguage* t = tab(AShort);
    return t ? t->Grid().Language()->IndexOf(AName) + 1 : 0;
  }
  // Types AText into cell (ACol, ARow) of the active grid and presses Return,
  // keys going where the keyboard sends them.
  void typeInto(int ACol, int ARow, const QString& AText) const {
    TLngGridView* view = form()->GetGrid();
    view->SetCurrentCell(ACol, ARow);
    for (const QChar c : AText)
      QTest::keyClick(view->IsEditing() ? static_cast<QWidget*>(view->Editor()) : view, c.toLatin1());
    QTest::keyClick(view->IsEditing() ? static_cast<QWidget*>(view->Editor()) : view, Qt::Key_Return);
  }
  // The findings in the messages panel as korvex-lng check writes them:
  // "file:row:column: message", the file without its folder.
  QStringList panelFindings() const {
    const TMsgList& list = form()->Messages()->MsgList();
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i) {
      const TMsgInfo* m = list.At(i);
      const auto* grid = static_cast<const TStringGridLng*>(m->Obj);
      lines << QStringLiteral("%1:%2:%3: %4")
                   .arg(QFileInfo(grid->FileName()).fileName())
                   .arg(m->Info1)
                   .arg(m->Info2)
                   .arg(m->Msg.section(QLatin1Char('\r'), 0, 0));
    }
    lines.sort();
    return lines;
  }
  // What korvex-lng check lists for the project, in the same form.
  QStringList cliFindings(const QStringList& AArgs) const {
    QProcess cli;
    cli.start(QStringLiteral(KORVEX_LNG_BINARY), QStringList{QStringLiteral("check")} + AArgs);
    EXPECT_TRUE(cli.waitForFinished(60000));
    const QString folder = QDir(Demo->Dir.path()).absolutePath() + QLatin1Char('/');
    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines) {
      EXPECT_TRUE(line.startsWith(folder)) << line.toStdString();
      line.remove(0, folder.size());
    }
    lines.sort();
    return lines;
  }
  static QByteArray withoutSaveDate(QByteArray AText) {
    const qsizetype from = AText.indexOf("<SaveDate>"), to = AText.indexOf("</SaveDate>");
    if (from >= 0 && to > from) AText.remove(from, to - from);
    return AText;
  }
};

// In the file tabs a translator types into reference items as into any other
// item; only the main language stays the internal mode's.
TEST_F(TabGridTest, ReferenceItemsAreEditedInTheFileTabs) {
  const struct {
    const char* Name;
    QStringList Args;
    bool MainLanguage;  // the ENU cell may be edited too
  } modes[] = {{"translator", {}, false}, {"internal", {QStringLiteral("-m:i")}, true}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.Name);
    renewDemo();
    ASSERT_TRUE(start(mode.Args));
    focusGrid();
    const QString name = QStringLiteral("MainForm.MnuFileSave.Caption");
    const int r = row(QStringLiteral("main"), name);
    ASSERT_GT(r, 0);
    ASSERT_EQ(form()->GetTab()->FileShort(), QStringLiteral("main"));
    TStringGridLng& grid = form()->GetTab()->Grid();
    ASSERT_TRUE(grid.RowItem(r)->Options().Contains(ioReference)) << "its English text is a reference tag";
    EXPECT_EQ(grid.CanEditCell(r, 1), mode.MainLanguage);

    typeInto(2, r, QStringLiteral("Sichern"));
    EXPECT_EQ(grid.RowItem(r)->PeekCaption(QStringLiteral("DEU"), false), QStringLiteral("Sichern"));
    EXPECT_TRUE(form()->GetTab()->Modified());
    form()->ActFileSaveExecute();
    EXPECT_FALSE(form()->GetTab()->Modified());
    const auto saved = load(QStringLiteral("main.lng"));
    TLangItem* item = saved->FindItem(name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->PeekCaption(QStringLiteral("DEU"), false), QStringLiteral("Sichern"));
    EXPECT_EQ(item->PeekCaption(QStringLiteral("ENU"), false), QStringLiteral("!$!Ref!*slngDefSaveCap"));
    EXPECT_TRUE(item->PeekCaptionConfirmed(QStringLiteral("DEU")));
  }
}

// Finding #112 is mended as the manual says: the tag that refers to itself is
// replaced by a text.
TEST_F(TabGridTest, SelfReferenceIsReplacedByATypedText) {
  ASSERT_TRUE(start());
  focusGrid();
  const int r = row(QStringLiteral("dialogs"), QStringLiteral("OptionsForm.BtnCancel.Hint"));
  ASSERT_GT(r, 0);
  for (int i = 0; i < form()->PageCount(); ++i)
    if (form()->GetTab(i)->FileShort() == QStringLiteral("dialogs")) form()->ActivatePage(i);
  ASSERT_EQ(form()->GetTab()->FileShort(), QStringLiteral("dialogs"));
  const QString recursion = QStringLiteral(
                                "dialogs.lng:%1:3: [Error #112: dialogs.lng, FRA] Invalid reference recursion: "
                                "Tag refers onto itself!")
                                .arg(r);
  form()->Actions().ActEditVerify->trigger();
  ASSERT_TRUE(panelFindings().contains(recursion));

  typeInto(3, r, QStringLiteral("Annuler"));
  form()->Actions().ActEditVerify->trigger();
  EXPECT_FALSE(panelFindings().contains(recursion));
  form()->ActFileSaveExecute();
  const auto saved = load(QStringLiteral("dialogs.lng"));
  EXPECT_EQ(saved->FindItem(QStringLiteral("OptionsForm.BtnCancel.Hint"))->PeekCaption(QStringLiteral("FRA"), false),
            QStringLiteral("Annuler"));
}

// Freshly opened files: the check finds the wrong placeholders (#102) and
// "<link>" tags (#103) that only a computed state shows, and every other
// finding, exactly as the command line lists them for the languages shown;
// the cells show their true colours; no file is marked modified, and a save
// writes what it would have written without the check.
TEST_F(TabGridTest, CheckForErrorsFindsWhatTheCommandLineFinds) {
  prompt().CheckAnswers.push_back(QList<bool>(6, true));
  ASSERT_TRUE(Demo->Start());
  ASSERT_EQ(form()->GetTab()->Grid().VisibleLanguages(), kAllLanguages);
  const QByteArray plain = readFile(path(QStringLiteral("main.lng")));

  form()->Actions().ActEditVerify->trigger();
  const QStringList editor = panelFindings();
  // The editor's check compares the open files too: the command line's with --consistency.
  const QStringList cli = cliFindings({QStringLiteral("--consistency"), QStringLiteral("--languages"), kAllLanguages,
                                       path(QStringLiteral("demo.tradux"))});
  EXPECT_EQ(editor.join('\n'), cli.join('\n'));
  EXPECT_EQ(editor.filter(QStringLiteral("[Info #320: ")).size(), 1) << editor.join('\n').toStdString();
  const QStringList stateFindings = editor.filter(QRegularExpression(QStringLiteral("#10[23]:")));
  EXPECT_EQ(stateFindings.size(), 7) << stateFindings.join('\n').toStdString();
  EXPECT_TRUE(
      editor.contains(QStringLiteral("main.lng:80:6: [Error #103: main.lng, NLD] Hypertext Identifier "
                                     "(<link> tag) missing or different to main language!")));

  // The link tag missing in Dutch shows in the colour of an invalid caption.
  TTabLanguage* main = tab(QStringLiteral("main"));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Grid().CellColor(6, 80), main->Grid().FColEmpty);
  for (int i = 0; i < form()->PageCount(); ++i) {
    SCOPED_TRACE(form()->GetTab(i)->FileShort().toStdString());
    EXPECT_FALSE(form()->GetTab(i)->Modified());
    EXPECT_EQ(form()->GetGrid(i)->UndoStack()->count(), 0);
  }

  // Saved after the check and saved as loaded: the same bytes.
  const QString afterCheck = path(QStringLiteral("after-check.lng"));
  ASSERT_TRUE(main->SaveToFile(afterCheck));
  TLanguage asLoaded;
  ASSERT_TRUE(asLoaded.LoadFromFile(path(QStringLiteral("main.lng"))));
  const QString unchecked = path(QStringLiteral("unchecked.lng"));
  ASSERT_TRUE(asLoaded.SaveToFile(unchecked));
  EXPECT_EQ(withoutSaveDate(readFile(afterCheck)), withoutSaveDate(readFile(unchecked)));
  EXPECT_EQ(readFile(path(QStringLiteral("main.lng"))), plain) << "the check wrote nothing";
}

}  // namespace
