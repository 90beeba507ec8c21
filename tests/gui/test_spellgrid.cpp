// Spelling in the editor over the real dictionaries: the red wavy underline
// of the grid, the word under the mouse, a suggestion taken as one undo step,
// the Tools switch remembered in the settings, the findings of "Check for
// errors", the context menu's entries and the status bar's note on a language
// without a dictionary.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QUndoStack>

#include "app/tablanguage.h"
#include "demoproject.h"
#include "dialogs/messagespanel.h"
#include "grid/msglist.h"
#include "grid/view/lnggriddelegate.h"
#include "gridviewtest.h"
#include "spelling/hunspellchecker.h"
#include "spelling/spelling.h"
#include "support/settings.h"

namespace {

// Shared by the installation check and the checker factory, so the decision to skip looks in the
// same folder the speller loads from.
const QString kSystemDictionaries = QStringLiteral("/usr/share/hunspell");

bool germanInstalled() { return !FindDictionary(QStringLiteral("DEU"), {kSystemDictionaries}).isEmpty(); }

// Pixels of the wave's red inside ARect of AImage (a white cell has none).
int redPixels(const QImage& AImage, const QRect& ARect) {
  int n = 0;
  // QRect::bottom() and right() name the last pixel inside the rectangle, hence <= in both loops;
  // an empty rectangle counts 0.
  for (int y = ARect.top(); y <= ARect.bottom(); ++y)
    for (int x = ARect.left(); x <= ARect.right(); ++x) {
      const QColor c = AImage.pixelColor(x, y);
      // Red has to lead both other channels by more than 60. White, black and grey give a
      // difference of 0, while a pale red such as 255,190,190 leads by 65 and counts.
      if (c.red() - c.green() > 60 && c.red() - c.blue() > 60) ++n;
    }
  return n;
}

class SpellGridTest : public GridViewTest {
protected:
  void SetUp() override {
    GridViewTest::SetUp();
    // GTEST_SKIP returns from SetUp and the test body does not run, so no test meets a null
    // Spelling.
    if (!germanInstalled()) GTEST_SKIP() << "hunspell-de-de is not installed (scripts/deps installs it)";
    Spelling = std::make_unique<TSpelling>(HunspellCheckerFactory({kSystemDictionaries}), Dir.filePath("data"));
  }
  // AText typed into the DEU cell of ARow; the cell's model index.
  QModelIndex setDeu(TLngGridView& AView, int ARow, const QString& AText) {
    AView.SetCurrentCell(2, ARow);
    AView.SetCellText(AText);
    return AView.ModelIndexOf(2, ARow);
  }
  // Views get this as a raw pointer. Each view is local to a test body and is destroyed before the
  // fixture, so the pointer outlives its user.
  std::unique_ptr<TSpelling> Spelling;
};

TEST_F(SpellGridTest, MisspeltWordIsUnderlinedInRedOnlyWhileSpellingIsOn) {
  TLngGridView view;
  open(view);
  const QModelIndex cell = setDeu(view, rowSave, QStringLiteral("Das Dokumnet"));
  const QModelIndex right = setDeu(view, rowMulti, QStringLiteral("Das Dokument"));
  // The last setDeu left the cell of rowMulti current; moving to column 0 of another row keeps
  // both measured cells from being drawn as the current one.
  view.SetCurrentCell(0, rowOpen);
  const auto shot = [&]() {
    view.viewport()->repaint();
    return view.viewport()->grab().toImage();
  };
  // Taken before spelling is set: the baseline showing that the misspelt cell holds no red of its
  // own.
  const QImage off = shot();
  view.SetSpelling(Spelling.get());
  const QImage on = shot();
  EXPECT_EQ(redPixels(off, view.visualRect(cell)), 0);
  // Only a lower bound, as the number of red pixels varies with the font and the width of the
  // word.
  EXPECT_GT(redPixels(on, view.visualRect(cell)), 10);
  EXPECT_EQ(redPixels(on, view.visualRect(right)), 0);
  // The wave lies below the misspelt word, not below "Das".
  const QRect text = TLngGridDelegate::TextRect(view.visualRect(cell));
  // The strip is as wide as "Das" alone. The misspelt word starts after the following space, so a
  // wave under the whole text would put red into the strip.
  const int dasWidth = view.fontMetrics().horizontalAdvance(QStringLiteral("Das"));
  EXPECT_EQ(redPixels(on, QRect(text.left(), text.top(), dasWidth, text.height())), 0);
  view.SetSpelling(nullptr);
  EXPECT_EQ(redPixels(shot(), view.visualRect(cell)), 0);
}

TEST_F(SpellGridTest, WordUnderTheMouseAndSuggestionTakenAsOneUndoStep) {
  TLngGridView view;
  open(view);
  view.SetSpelling(Spelling.get());
  const QModelIndex cell = setDeu(view, rowSave, QStringLiteral("Das Dokumnet"));
  const QRect text = TLngGridDelegate::TextRect(view.visualRect(cell));
  const QFontMetrics fm = view.fontMetrics();
  const int y = text.top() + fm.height() / 2;
  TWordSpan word;
  // The width of "Das Dok" puts the point three letters into the second word, half a line below
  // the top of the text.
  const QPoint onWord(text.left() + fm.horizontalAdvance(QStringLiteral("Das Dok")), y);
  ASSERT_TRUE(view.MisspeltWordAt(cell, &onWord, word));
  // "Das " fills positions 0 to 3, so the word starts at 4 and is 8 letters long.
  EXPECT_EQ(word, (TWordSpan{4, 8, QStringLiteral("Dokumnet")}));
  const QPoint onDas(text.left() + fm.horizontalAdvance(QStringLiteral("D")), y);
  EXPECT_FALSE(view.MisspeltWordAt(cell, &onDas, word));
  // Same x as the hit above but three line heights down, past the single line of text: the height
  // counts as well as the column.
  const QPoint below(onWord.x(), text.top() + 3 * fm.height());
  EXPECT_FALSE(view.MisspeltWordAt(cell, &below, word));

  // Without a point the cell itself is searched. The span is fetched anew because ReplaceWord
  // needs a valid one and the two calls before found nothing.
  ASSERT_TRUE(view.MisspeltWordAt(cell, nullptr, word));
  // Counted after the text was typed, so the difference below measures the replacement alone.
  const int steps = view.UndoStack()->count();
  view.ReplaceWord(2, rowSave, word, QStringLiteral("Dokument"));
  EXPECT_EQ(caption(view, rowSave, QStringLiteral("DEU")), QStringLiteral("Das Dokument"));
  EXPECT_EQ(view.UndoStack()->count(), steps + 1);
  EXPECT_FALSE(view.MisspeltWordAt(cell, nullptr, word));
  view.Undo();
  EXPECT_EQ(caption(view, rowSave, QStringLiteral("DEU")), QStringLiteral("Das Dokumnet"));
}

TEST_F(SpellGridTest, ReplacementKeepsTheHotKeyAndReferenceTagsHaveNoWords) {
  TLngGridView view;
  open(view);
  view.SetSpelling(Spelling.get());
  // Form1.Open.Caption carries hot keys: the marker stays before the same letter.
  const QModelIndex cell = setDeu(view, rowOpen, QStringLiteral("Datei \u00D6&fnen"));
  TWordSpan word;
  ASSERT_TRUE(view.MisspeltWordAt(cell, nullptr, word));
  // The word comes without its marker: five letters, although the cell text spends six characters
  // on it.
  EXPECT_EQ(word.Word, QStringLiteral("\u00D6fnen"));
  EXPECT_TRUE(Spelling->Suggestions(QStringLiteral("DEU"), word.Word).contains(QStringLiteral("\u00D6ffnen")));
  // The marker stood before the first "f" after the umlaut and has to be there again in the longer
  // word.
  view.ReplaceWord(2, rowOpen, word, QStringLiteral("\u00D6ffnen"));
  EXPECT_EQ(caption(view, rowOpen, QStringLiteral("DEU")), QStringLiteral("Datei \u00D6&ffnen"));
  // The tag contains the same wrong spelling that is reported in plain text, so only its being a
  // reference keeps it from being found.
  const QModelIndex tag = setDeu(view, rowSave, QStringLiteral("!$!Ref!Dokumnet.Caption"));
  EXPECT_FALSE(view.MisspeltWordAt(tag, nullptr, word));
}

class SpellEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!germanInstalled()) GTEST_SKIP() << "hunspell-de-de is not installed (scripts/deps installs it)";
    ASSERT_TRUE(Settings.isValid());
    // Redirects the user settings to a temporary folder before the demo starts: the switch begins
    // without a stored value and the real settings stay untouched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings.path());
    ASSERT_TRUE(Demo.Prepare());
    // Personal word lists go below the demo's own folder, where the context menu test reads them
    // back.
    SetSpellingDataFolder(Demo.Path(QStringLiteral("data")));
  }
  // The folder is set for the whole process, so it is reset here lest a later test inherit the
  // path of a demo that is gone.
  void TearDown() override { SetSpellingDataFolder(QString()); }

  TLngGridView* mainGrid() {
    const int page = Demo.Form->IndexOfFile(QStringLiteral("main.lng"));
    return page < 0 ? nullptr : Demo.Form->GetGrid(page);
  }
  // The texts of the messages panel that hold ANeedle.
  QStringList messages(const QString& ANeedle) {
    QStringList out;
    const TMsgList& list = Demo.Form->Messages()->MsgList();
    for (int i = 0; i < list.Count(); ++i)
      if (list.At(i)->Msg.contains(ANeedle)) out.append(list.At(i)->Msg);
    return out;
  }

  // Declared before Demo and so destroyed after it: the settings folder still exists while the
  // form closes.
  QTemporaryDir Settings;
  TDemoProject Demo;
};

const QString kKorvexFinding =
    QStringLiteral("[Info #310: main.lng, DEU] Spelling: \"Korvex\" is not in the dictionary.");

TEST_F(SpellEditorTest, SwitchIsOffAtFirstRememberedAndAddsTheFindings) {
  ASSERT_TRUE(Demo.StartActive());
  QAction* check = Demo.Form->Actions().ActToolsSpelling;
  EXPECT_TRUE(check->isCheckable());
  EXPECT_FALSE(check->isChecked());
  EXPECT_TRUE(Demo.Form->Actions().MenuTools->actions().contains(check));
  // The check runs once with the switch off, so the findings further down can only come from
  // switching it on.
  Demo.Form->VerifyGrids(false);
  EXPECT_TRUE(messages(QStringLiteral("#310")).isEmpty());

  check->trigger();
  // The setting is read back while the editor is still running, so it has to be written at the
  // toggle and not at exit.
  EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("CheckSpelling"), QString()), QStringLiteral("1"));
  ASSERT_NE(Demo.Form->ActiveSpelling(), nullptr);
  // The grid uses the form's own speller, so the underline and the check work from the same
  // object.
  EXPECT_EQ(mainGrid()->Spelling(), Demo.Form->ActiveSpelling());
  Demo.Form->VerifyGrids(false);
  const QStringList found = messages(kKorvexFinding);
  EXPECT_FALSE(found.isEmpty());
  for (const QString& m : messages(QStringLiteral("#310"))) EXPECT_TRUE(m.startsWith(QLatin1String("[Info #310:")));

  check->trigger();
  EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("CheckSpelling"), QString()), QStringLiteral("0"));
  EXPECT_EQ(mainGrid()->Spelling(), nullptr);
  Demo.Form->VerifyGrids(false);
  EXPECT_TRUE(messages(QStringLiteral("#310")).isEmpty());
}

TEST_F(SpellEditorTest, ContextMenuAddsTheWordToThePersonalList) {
  // Stored before StartActive, since the form takes the state of the switch from the settings when
  // it starts.
  ASSERT_TRUE(WriteAppString(QString(), QStringLiteral("CheckSpelling"), QStringLiteral("1")));
  ASSERT_TRUE(Demo.StartActive());
  ASSERT_TRUE(Demo.Form->Actions().ActToolsSpelling->isChecked());
  Demo.Form->VerifyGrids(false);
  ASSERT_FALSE(messages(kKorvexFinding).isEmpty());
  TLngGridView* view = mainGrid();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Grid().ColumnToLanguage(2), QStringLiteral("DEU"));
  // Row 2 of main.lng names the program in its German caption.
  QMenu menu;
  ASSERT_TRUE(Demo.Form->AddSpellingEntries(&menu, view, view->ModelIndexOf(2, 2), nullptr));
  QStringList texts;
  QAction* add = nullptr;
  for (QAction* a : menu.actions()) {
    texts.append(a->text());
    if (a->text() == QLatin1String("Add to dictionary")) add = a;
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("Ignore"))) << texts.join(QLatin1Char('|')).toStdString();
  // A separator has an empty text, so its index equals the number of entries before it: with two
  // suggestions it stands at index 2. Without a separator the index is -1 and the next line fails.
  const int suggestions = int(texts.indexOf(QString()));  // the separator after them
  EXPECT_GE(suggestions, 1);
  EXPECT_LE(suggestions, 6);
  ASSERT_NE(add, nullptr);
  add->trigger();
  QFile list(Demo.Path(QStringLiteral("data/spelling/DEU.txt")));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // Compared whole: one word per line with a closing line feed, and nothing written twice.
  EXPECT_EQ(list.readAll(), QByteArray("Korvex\n"));
  // The check ran again: the word is no finding in German any more, still in French.
  EXPECT_TRUE(messages(kKorvexFinding).isEmpty());
  EXPECT_FALSE(messages(QStringLiteral("[Info #310: main.lng, FRA] Spelling: \"Korvex\"")).isEmpty());
  // With its only unknown word accepted the cell offers nothing: the call returns false and leaves
  // the menu empty.
  QMenu again;
  EXPECT_FALSE(Demo.Form->AddSpellingEntries(&again, view, view->ModelIndexOf(2, 2), nullptr));
  EXPECT_TRUE(again.actions().isEmpty());
}

TEST_F(SpellEditorTest, MenuKeyOverAMisspeltCellOpensTheSpellingEntriesFirst) {
  ASSERT_TRUE(WriteAppString(QString(), QStringLiteral("CheckSpelling"), QStringLiteral("1")));
  ASSERT_TRUE(Demo.StartActive());
  TLngGridView* view = mainGrid();
  ASSERT_NE(view, nullptr);
  const auto popupTexts = [&](int ACol, int ARow) {
    view->SetCurrentCell(ACol, ARow);
    const QRect cell = view->visualRect(view->ModelIndexOf(ACol, ARow));
    Demo.Form->PopCtxGridPopup(view, cell.center(), true);
    QStringList texts;
    // The popup is looked up after PopCtxGridPopup has returned, so the menu must open without
    // blocking. The texts are copied before it closes; with no menu the list is empty and the size
    // check below fails.
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return texts;
    for (QAction* a : menu->actions()) texts.append(a->text());
    menu->close();
    return texts;
  };
  // "Korvex Demo - Dokumentarchiv": the first misspelt word leads, then the grid's own entries.
  const QStringList spelled = popupTexts(2, 2);
  ASSERT_GE(spelled.size(), 4);
  EXPECT_TRUE(spelled.contains(QStringLiteral("Ignore")));
  EXPECT_TRUE(spelled.contains(Demo.Form->Actions().ActCtxConfirmItem->text()));
  EXPECT_LT(spelled.indexOf(QStringLiteral("Add to dictionary")),
            spelled.indexOf(Demo.Form->Actions().ActCtxConfirmItem->text()));
  // A cell without misspelt words opens the grid's menu alone.
  QStringList plain = popupTexts(2, 4);
  EXPECT_TRUE(plain.contains(Demo.Form->Actions().ActCtxConfirmItem->text()));
  EXPECT_FALSE(plain.contains(QStringLiteral("Ignore"))) << plain.join(QLatin1Char('|')).toStdString();
}

TEST_F(SpellEditorTest, LanguageWithoutDictionaryIsNamedOnceInTheStatusBar) {
  ASSERT_TRUE(WriteAppString(QString(), QStringLiteral("CheckSpelling"), QStringLiteral("1")));
  ASSERT_TRUE(Demo.StartActive());
  Demo.Form->ShowLanguagesInAllTabs(QStringLiteral("ENU,DEU,JPN"));
  QStatusBar* bar = Demo.Form->statusBar();
  // The note may arrive only after events have run, so the test waits for it instead of reading
  // the bar at once.
  ASSERT_TRUE(WaitFor([&]() { return bar->currentMessage().contains(QLatin1String("JPN")); }));
  EXPECT_EQ(bar->currentMessage(),
            QStringLiteral("No spelling dictionary for JPN (Japanese): its texts are not spell-checked."));
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty());  // no error, no question
  // Emptied so that a repeated note would show; then a check and a repaint each get the chance to
  // raise it, and the short wait lets queued events run.
  bar->clearMessage();
  Demo.Form->VerifyGrids(false);
  Demo.Form->GetGrid()->viewport()->repaint();
  QTest::qWait(50);
  EXPECT_TRUE(bar->currentMessage().isEmpty()) << bar->currentMessage().toStdString();
}

}  // namespace
