// "Find ..." and "Find Next": the search dialog on its own (texts, closing,
// history) and both commands through their keys on the demo project.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "demoproject.h"
#include "dialogs/searchdialog.h"
#include "grid/view/lnggridview.h"
#include "guitesthelpers.h"

namespace {

QStringList comboItems(const QComboBox* ABox) {
  QStringList items;
  for (int i = 0; i < ABox->count(); ++i) items.append(ABox->itemText(i));
  return items;
}

// Runs AAct on the search dialog once it shows; a different or no modal
// window is closed so that the test goes on (and fails).
void OnSearchDialog(std::function<void(TFmSearch*)> AAct) {
  ActOnNextModal([AAct](QWidget* AModal) {
    auto* dialog = qobject_cast<TFmSearch*>(AModal);
    EXPECT_NE(dialog, nullptr) << "no search dialog showed";
    if (!dialog) {
      if (AModal) AModal->close();
      return;
    }
    AAct(dialog);
    if (dialog->isVisible()) dialog->reject();  // the action did not close it
  });
}

class SearchDialogTest : public ::testing::Test {
protected:
  void SetUp() override { SearchHistory().clear(); }
  void TearDown() override { SearchHistory().clear(); }
};

TEST_F(SearchDialogTest, TextsDefaultsAndSize) {
  TFmSearch dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search"));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Search string:"));
  EXPECT_TRUE(dialog.CobFind()->isEditable());
  const struct {
    TRadioGroup* Group;
    const char* Caption;
    const char* First;
    const char* Second;
    int Default;
  } groups[] = {
      {dialog.RgScope(), "File scope", "Current file only", "All files", 0},
      {dialog.RGLngScope(), "Language scope", "Current language only", "All languages", 1},
      {dialog.RgOrigin(), "Origin", "Current position", "Start from beginning", 0},
  };
  for (const auto& g : groups) {
    SCOPED_TRACE(g.Caption);
    EXPECT_EQ(g.Group->title(), QString::fromUtf8(g.Caption));
    EXPECT_EQ(g.Group->Button(0)->text(), QString::fromUtf8(g.First));
    EXPECT_EQ(g.Group->Button(1)->text(), QString::fromUtf8(g.Second));
    EXPECT_EQ(g.Group->ItemIndex(), g.Default);
    EXPECT_EQ(g.Group->Button(2), nullptr);
  }
  EXPECT_EQ(dialog.BtnOK()->text(), QStringLiteral("OK"));
  EXPECT_TRUE(dialog.BtnOK()->isDefault());
  EXPECT_EQ(dialog.BtnCancel()->text(), QStringLiteral("Cancel"));
  // A fixed border, at least 474 x 152, and room for every text.
  dialog.show();
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_GE(dialog.width(), 474);
  EXPECT_GE(dialog.height(), 152);
  for (const TRadioGroup* g : {dialog.RgScope(), dialog.RGLngScope(), dialog.RgOrigin()})
    for (int i = 0; i < 2; ++i)
      EXPECT_GE(g->Button(i)->width(), g->Button(i)->sizeHint().width()) << g->Button(i)->text().toStdString();
}

// Each way out of the dialog, after typing into the field and picking radio
// buttons: what Execute returns and what the dialog holds then.
TEST_F(SearchDialogTest, ClosingWithOkEnterCancelAndEscape) {
  enum TClose { clOkButton, clEnterInField, clCancelButton, clEscape };
  const struct {
    const char* What;
    TClose How;
    bool Result;
  } cases[] = {
      {"OK button", clOkButton, true},
      {"Enter in the search field", clEnterInField, true},
      {"Cancel button", clCancelButton, false},
      {"Escape", clEscape, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    TFmSearch dialog(&parent);
    dialog.SetSearchText(QStringLiteral("old text"));
    bool focused = false;
    QRect frame;
    OnSearchDialog([&](TFmSearch* d) {
      focused = d->focusWidget() == d->CobFind() || d->focusWidget() == d->CobFind()->lineEdit();
      frame = d->geometry();
      // The initial text is selected: typing replaces it.
      QTest::keyClicks(d->CobFind()->lineEdit(), QStringLiteral("Öffnen"));
      QTest::mouseClick(d->RgScope()->Button(1), Qt::LeftButton);
      QTest::mouseClick(d->RGLngScope()->Button(0), Qt::LeftButton);
      QTest::mouseClick(d->RgOrigin()->Button(1), Qt::LeftButton);
      switch (c.How) {
        case clOkButton:
          QTest::mouseClick(d->BtnOK(), Qt::LeftButton);
          break;
        case clEnterInField:
          QTest::keyClick(d->CobFind()->lineEdit(), Qt::Key_Return);
          break;
        case clCancelButton:
          QTest::mouseClick(d->BtnCancel(), Qt::LeftButton);
          break;
        case clEscape:
          QTest::keyClick(d->CobFind()->lineEdit(), Qt::Key_Escape);
          break;
      }
      EXPECT_FALSE(d->isVisible()) << "the dialog closed";
    });
    EXPECT_EQ(dialog.Execute(), c.Result);
    EXPECT_TRUE(focused) << "the search field has the focus first";
    EXPECT_LE((frame.center() - parent.geometry().center()).manhattanLength(), 2) << "centred over its window";
    EXPECT_EQ(dialog.SearchText(), QStringLiteral("Öffnen"));
    EXPECT_EQ(dialog.RgScope()->ItemIndex(), 1);
    EXPECT_EQ(dialog.RGLngScope()->ItemIndex(), 0);
    EXPECT_EQ(dialog.RgOrigin()->ItemIndex(), 1);
    EXPECT_EQ(SearchHistory(), QStringList{QStringLiteral("old text")}) << "the typed text is not in the history yet";
  }
}

// The history as the dialog opens with a text: most recent first, each text
// once without regard to case, an empty text left out; the field lists it.
TEST_F(SearchDialogTest, HistoryKeepsEachTextOnceMostRecentFirst) {
  const struct {
    const char* Text;
    QStringList History;
  } steps[] = {
      {"", {}},
      {"save", {"save"}},
      {"Open", {"Open", "save"}},
      {"SAVE", {"SAVE", "Open"}},
      {"", {"SAVE", "Open"}},
      {"open", {"open", "SAVE"}},
      {"Close", {"Close", "open", "SAVE"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Text);
    TFmSearch dialog;
    dialog.SetSearchText(QString::fromUtf8(s.Text));
    QStringList listed;
    QString field;
    OnSearchDialog([&](TFmSearch* d) {
      listed = comboItems(d->CobFind());
      field = d->CobFind()->currentText();
      QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(SearchHistory(), s.History);
    EXPECT_EQ(listed, s.History);
    EXPECT_EQ(field, QString::fromUtf8(s.Text)) << "the field keeps its text";
  }
}

// The commands on the demo project (main, dialogs, messages, tools; ENU, DEU
// and FRA shown), through their keys.
class SearchCommandTest : public ::testing::Test {
protected:
  TDemoProject Demo;
  TMainForm* Form = nullptr;

  void SetUp() override {
    SearchHistory().clear();
    ASSERT_TRUE(Demo.Prepare());
    ASSERT_TRUE(Demo.StartActive());
    Form = Demo.Form.get();
    Demo.Prompt.Messages.clear();
  }
  void TearDown() override { SearchHistory().clear(); }

  TLngGridView* view() const { return Form->GetGrid(); }
  const TStringGridLng& grid() const { return view()->Grid(); }
  // A key to the focus of the main window, which is active again after a dialog.
  void key(Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    if (!Form->isActiveWindow()) {
      QApplication::setActiveWindow(Form);
      EXPECT_TRUE(QTest::qWaitForWindowActive(Form));
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : Form, AKey, AMods);
  }
  // Ctrl+F with AText, the file scope and the origin chosen, then OK.
  void find(const QString& AText, bool AAllFiles, bool AFromStart) {
    OnSearchDialog([=](TFmSearch* d) {
      d->CobFind()->setEditText(AText);
      QTest::mouseClick(d->RgScope()->Button(AAllFiles ? 1 : 0), Qt::LeftButton);
      QTest::mouseClick(d->RgOrigin()->Button(AFromStart ? 1 : 0), Qt::LeftButton);
      QTest::mouseClick(d->BtnOK(), Qt::LeftButton);
    });
    key(Qt::Key_F, Qt::ControlModifier);
  }
  QString currentName() const { return grid().RowItem(grid().Row())->Name(); }
  QString currentLanguage() const { return grid().ColumnToLanguage(grid().Col()); }
  QString currentPainted() const {
    QString text = grid().GetCellText(grid().Row(), grid().Col());
    return text.remove(QLatin1Char('&'));
  }
};

TEST_F(SearchCommandTest, FindThenFindNextWalkTheFileDownEachColumn) {
  find(QStringLiteral("ffnen"), false, true);
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty()) << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Form->FileList().at(Form->ActivePage()), QStringLiteral("main"));
  EXPECT_EQ(currentName(), QStringLiteral("MainForm.MnuFileOpen.Caption"));
  EXPECT_EQ(currentLanguage(), QStringLiteral("DEU"));
  EXPECT_EQ(Form->focusWidget(), view()) << "the grid of the hit has the focus";
  EXPECT_EQ(Form->SearchSettings().StartPos.Row, grid().Row());

  // The hint below refers to the caption: its evaluated text is found too.
  key(Qt::Key_F3);
  EXPECT_EQ(currentName(), QStringLiteral("MainForm.MnuFileOpen.Hint"));
  EXPECT_EQ(currentLanguage(), QStringLiteral("DEU"));
  int row = grid().Row(), steps = 0;
  while (Demo.Prompt.Messages.isEmpty() && ++steps < 30) {
    key(Qt::Key_F3);
    if (!Demo.Prompt.Messages.isEmpty()) break;
    SCOPED_TRACE(currentName().toStdString());
    EXPECT_EQ(Form->FileList().at(Form->ActivePage()), QStringLiteral("main"));
    EXPECT_EQ(currentLanguage(), QStringLiteral("DEU")) << "the string is in no other column";
    EXPECT_GT(grid().Row(), row);
    EXPECT_TRUE(currentPainted().contains(QStringLiteral("ffnen"), Qt::CaseInsensitive));
    row = grid().Row();
  }
  EXPECT_GE(steps, 3);
  EXPECT_EQ(Demo.Prompt.Messages, QStringList{QStringLiteral("No more items found")});
  EXPECT_EQ(Demo.Prompt.Kinds.back(), mtInformation);
  EXPECT_EQ(Demo.Prompt.LastButtons, btn(mbOK));
  EXPECT_EQ(grid().Row(), row) << "the last hit stays current";
}

// The string is in the last file only (its comment row "StatsForm - statistics"
// is not searched): found there from the first file, then Find Next goes down
// each column of it, through the other files and back to the first hit.
TEST_F(SearchCommandTest, AllFilesFromTheBeginningFindsTheLastFileAndComesBack) {
  const QStringList expected = {
      "StatsForm.Caption ENU", "StatsForm.BtnCopy.Hint ENU", "*slngStatsEmpty ENU",
      "StatsForm.Caption DEU", "StatsForm.BtnCopy.Hint DEU", "*slngStatsEmpty DEU",
      "StatsForm.Caption FRA", "StatsForm.BtnCopy.Hint FRA", "*slngStatsEmpty FRA",
  };
  ASSERT_EQ(Form->ActivePage(), 0);
  find(QStringLiteral("STATISTI"), true, true);
  EXPECT_EQ(Form->ActivePage(), Form->PageCount() - 1);
  EXPECT_EQ(Form->FileList().at(Form->ActivePage()), QStringLiteral("tools"));
  ASSERT_NE(Form->LVFiles()->currentItem(), nullptr);
  EXPECT_EQ(Form->LVFiles()->currentItem()->text(), QStringLiteral("tools")) << "the side views follow";
  const TSearchPos first = Form->SearchSettings().StartPos;
  EXPECT_EQ(first.Tab, Form->ActivePage());
  QStringList hits;
  while (Demo.Prompt.Messages.isEmpty() && hits.size() < 20) {
    EXPECT_EQ(Form->FileList().at(Form->ActivePage()), QStringLiteral("tools"));
    hits.append(currentName() + QLatin1Char(' ') + currentLanguage());
    key(Qt::Key_F3);
  }
  EXPECT_EQ(hits, expected);
  EXPECT_EQ(Demo.Prompt.Messages, QStringList{QStringLiteral("No more items found")});
  EXPECT_EQ(currentName() + QLatin1Char(' ') + currentLanguage(), expected.last()) << "the last hit stays current";
  EXPECT_EQ(Form->SearchSettings().StartPos.Row, first.Row) << "Find Next keeps where the search began";
  EXPECT_EQ(Form->SearchSettings().StartPos.Col, first.Col);
}

TEST_F(SearchCommandTest, NotFoundSaysSoAndLeavesTheCell) {
  const int row = grid().Row(), col = grid().Col();
  find(QStringLiteral("no such text anywhere"), true, false);
  EXPECT_EQ(Demo.Prompt.Messages, QStringList{QStringLiteral("Search string not found")});
  EXPECT_EQ(Demo.Prompt.Kinds.back(), mtInformation);
  EXPECT_EQ(Form->ActivePage(), 0);
  EXPECT_EQ(grid().Row(), row);
  EXPECT_EQ(grid().Col(), col);
  EXPECT_EQ(SearchHistory(), QStringList{}) << "the text reaches the history when the dialog opens again";
  QStringList listed;
  OnSearchDialog([&](TFmSearch* d) {
    listed = comboItems(d->CobFind());
    QTest::keyClick(d, Qt::Key_Escape);
  });
  key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(listed, QStringList{QStringLiteral("no such text anywhere")});
}

TEST_F(SearchCommandTest, FindNextBeforeAnySearchOpensTheDialog) {
  bool shown = false;
  OnSearchDialog([&](TFmSearch* d) {
    shown = true;
    EXPECT_EQ(d->SearchText(), QString());
    QTest::keyClick(d, Qt::Key_Escape);
  });
  key(Qt::Key_F3);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty());
  EXPECT_EQ(Form->SearchSettings().SearchTxt, QString()) << "Cancel changes no setting";
}

// The language scope follows the current column: disabled (all languages) in
// the name column; in a language column the choice searches that language only.
TEST_F(SearchCommandTest, LanguageScopeFollowsTheCurrentColumn) {
  const struct {
    int Col;
    bool PickCurrentLanguage;
    bool Enabled;
    int Shown;  // the scope's entry when the dialog opens
    bool AllLngs;
    const char* Hit;  // the language of the first hit from the beginning
  } cases[] = {
      {0, true, false, 1, true, "ENU"},  // a disabled group cannot be picked
      {2, true, true, 1, false, "DEU"},
      {3, false, true, 0, true, "ENU"},  // the last choice (current language) is shown again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Col);
    view()->SetCurrentCell(c.Col, 3);
    ASSERT_EQ(grid().Col(), c.Col);
    bool enabled = !c.Enabled;
    int shown = -1;
    OnSearchDialog([&](TFmSearch* d) {
      enabled = d->RGLngScope()->isEnabled();
      shown = d->RGLngScope()->ItemIndex();
      d->CobFind()->setEditText(QStringLiteral("Demo"));
      QTest::mouseClick(d->RGLngScope()->Button(c.PickCurrentLanguage ? 0 : 1), Qt::LeftButton);
      QTest::mouseClick(d->RgOrigin()->Button(1), Qt::LeftButton);
      QTest::mouseClick(d->BtnOK(), Qt::LeftButton);
    });
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(enabled, c.Enabled);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(Form->SearchSettings().AllLngs, c.AllLngs);
    if (!c.AllLngs) {
      EXPECT_EQ(Form->SearchSettings().SearchLng, QStringLiteral("DEU"));
    }
    EXPECT_TRUE(Demo.Prompt.Messages.isEmpty());
    EXPECT_EQ(currentLanguage(), QString::fromUtf8(c.Hit));
    EXPECT_EQ(currentName(), QStringLiteral("MainForm.Caption"));
    Demo.Prompt.Messages.clear();
  }
}

// Typing a text that begins an entry of the history searches the typed text:
// "Demo" stays "Demo" beside "Demo Archive" in the history (a text found
// nowhere). The history is still the field's list, and the arrow key still
// takes its entries.
TEST_F(SearchCommandTest, TypedTextIsSearchedAsTypedBesideALongerHistoryEntry) {
  const QString longer = QStringLiteral("Demo Archive");
  SearchHistory() = QStringList{longer};
  QStringList listed;
  OnSearchDialog([&](TFmSearch* d) {
    listed = comboItems(d->CobFind());
    QTest::mouseClick(d->RgOrigin()->Button(1), Qt::LeftButton);
    d->CobFind()->lineEdit()->setFocus();
    QTest::keyClicks(d->CobFind()->lineEdit(), QStringLiteral("Demo"));
    QTest::mouseClick(d->BtnOK(), Qt::LeftButton);
  });
  key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(listed, QStringList{longer});
  EXPECT_EQ(Form->SearchSettings().SearchTxt, QStringLiteral("Demo"));
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty()) << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(currentName(), QStringLiteral("MainForm.Caption"));
  EXPECT_EQ(currentLanguage(), QStringLiteral("ENU"));

  // The history drop-down: the arrow key takes the older entry.
  QString taken;
  OnSearchDialog([&](TFmSearch* d) {
    listed = comboItems(d->CobFind());
    QTest::keyClick(d->CobFind()->lineEdit(), Qt::Key_Down);
    taken = d->SearchText();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Demo"), longer}));
  EXPECT_EQ(taken, longer);
}

}  // namespace
