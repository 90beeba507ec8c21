// The import rules over real files: which items a returned file lists, what
// the review page holds, what accepting writes, and which files are skipped.

#include <gtest/gtest.h>
#include "../common/importfiles.h"
#include "../common/testhelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>

#include "grid/importlng.h"
#include "language/languagesmanager.h"
#include "support/userprompt.h"


namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");
// A review page is an ordinary grid whose file uses these two names as language codes: one column
// for the caption in the open file and one for the caption coming in.
const QString ORIGINAL = QStringLiteral("Original");
const QString TOIMPORT = QStringLiteral("ToImport");


// One caption record as it is written to the file. Cnt is its counter: a translation counts as
// confirmed when its counter matches that of ENU, as with 3 and 3, and not with 2 and 3.
struct TCap {
  QString Code;
  unsigned Cnt;
  QString Text;
};

// One Item element of a language file; without captions it reads back as a comment.
QString item(const QString& AName, const std::vector<TCap>& ACaps = {}) {
  // No Values element is written here, and an item read without one is a comment whatever its name
  // is. The tests use this with plain names such as "Help part".
  if (ACaps.empty()) return QStringLiteral("<Item Name=\"%1\"/>").arg(AName);
  QString vals;
  // The text goes into the attribute as it stands, without escaping, so test captions must not
  // hold characters that are special in XML. It is also filled in last, so nothing in it can be
  // taken for a later placeholder.
  for (const TCap& c : ACaps)
    vals += QStringLiteral("<Val Lng=\"%1\" Cnt=\"%2\" Cap=\"%3\"/>").arg(c.Code).arg(c.Cnt).arg(c.Text);
  return QStringLiteral("<Item Name=\"%1\"><Values>%2</Values></Item>").arg(AName, vals);
}


// The open file "forms" every test imports into.
QStringList formsItems() {
  // Rows 1 to 4 of the open file. Open has equal counters and is confirmed throughout; in Save,
  // DEU stands at 2 against 3 for ENU and is therefore unconfirmed; Close has no FRA record at
  // all. Several expected counts and rows in the tests depend on this list.
  return {
      item(QStringLiteral(";Main window")),
      item(QStringLiteral("Form1.Open.Caption"),
           {{DEU, 2, QStringLiteral("Oeffnen")}, {ENU, 2, QStringLiteral("Open")}, {FRA, 2, QStringLiteral("Ouvrir")}}),
      item(QStringLiteral("Form1.Save.Caption"), {{DEU, 2, QStringLiteral("Speichern")},
                                                  {ENU, 3, QStringLiteral("Save all")},
                                                  {FRA, 3, QStringLiteral("Enregistrer")}}),
      item(QStringLiteral("Form1.Close.Caption"),
           {{DEU, 1, QStringLiteral("Schliessen")}, {ENU, 1, QStringLiteral("Close")}})};
}

// Looks a record up without creating one and gives null if the item has none. The pointer leads
// into the item's own records, so it is for reading on the spot.
const TCaptionRecord* rec(TLangItem* AItem, const QString& ACode) { return AItem->Captions().Find(ACode); }

// The usual path is: open() loads a target grid, returned() writes a translated file, a
// TImportSession over grids() builds review pages from it, and accepting a page writes into the
// target. The base class keeps the grids in Targets and the files in the temporary folder Dir.
class ImportTest : public ::testing::Test, protected TImportFiles {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    SetUserPrompt(&Prompt);
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("returned")));
  }
  void TearDown() override {
    // The grids go first, so none of them outlives the prompt or the language settings of its
    // test.
    Targets.clear();
    SetUserPrompt(nullptr);
    ResetLanguagesManager();
  }


  // A returned translation file in a folder of its own.
  QString returned(const QString& AFileName, const QStringList& AItems,
                   const QString& AUnit = QStringLiteral("forms")) {
    // The file name picks the target, while AUnit is the name stored inside the file and shows up
    // as the page caption. The two can therefore differ, as one test makes them do.
    return write(QStringLiteral("returned/") + AFileName, LngText(AItems, AUnit));
  }

  std::vector<TStringGridLng*> grids() const {
    // These are plain pointers; Targets remains the owner. They come in the order of opening,
    // which is also the order of the counts in the command-line result.
    std::vector<TStringGridLng*> list;
    for (const auto& g : Targets) list.push_back(g.get());
    return list;
  }

  TRecordingPrompt Prompt;
};

// Letter case is ignored on both sides, and a backslash path is split properly on any platform. A
// name without an extension matches as well, but "dialogs.lng.bak" does not, so a longer ending is
// not stripped down to the bare name.
TEST_F(ImportTest, FindTargetGridTakesTheFileNameWithoutFolderAndExtension) {
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  TStringGridLng* dialogs = open(QStringLiteral("Dialogs"), formsItems());
  TImportSession session(DEU, grids());
  EXPECT_EQ(session.FindTargetGrid(QStringLiteral("/tmp/x/forms.lng")), forms);
  EXPECT_EQ(session.FindTargetGrid(QStringLiteral("C:\\Returned\\FORMS.LNG")), forms);
  EXPECT_EQ(session.FindTargetGrid(QStringLiteral("dialogs")), dialogs);
  EXPECT_EQ(session.FindTargetGrid(QStringLiteral("dialogs.lng.bak")), nullptr);
  EXPECT_EQ(session.FindTargetGrid(QStringLiteral("forms2.lng")), nullptr);
}

// Form1.Save.Caption holds DEU "Speichern" with counter 2 in the open file.
TEST_F(ImportTest, AnItemIsListedUnlessTextAndCounterAreEqual) {
  // The item name is matched in any letter case, but the caption is not: "speichern" against
  // "Speichern" is a difference. A counter that differs is enough by itself, since it carries the
  // confirmation.
  struct Case {
    const char* what;
    QString name;
    TCap deu;
    bool listed;
  } cases[] = {
      {"same text, same counter", QStringLiteral("Form1.Save.Caption"), {DEU, 2, QStringLiteral("Speichern")}, false},
      {"name in other letter case", QStringLiteral("FORM1.save.caption"), {DEU, 2, QStringLiteral("Speichern")}, false},
      {"same text, other counter", QStringLiteral("Form1.Save.Caption"), {DEU, 3, QStringLiteral("Speichern")}, true},
      {"other text, same counter", QStringLiteral("Form1.Save.Caption"), {DEU, 2, QStringLiteral("Sichern")}, true},
      {"text differs in case only", QStringLiteral("Form1.Save.Caption"), {DEU, 2, QStringLiteral("speichern")}, true},
  };
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass writes the same path again, so the session has to be created afterwards and
    // afresh, with an empty list of skipped files.
    const QString file =
        returned(QStringLiteral("forms.lng"), {item(c.name, {{ENU, 3, QStringLiteral("Save all")}, c.deu})});
    TImportSession session(DEU, grids());
    EXPECT_EQ(session.AddReviewPage(file), c.listed);
    ASSERT_EQ(session.PageCount(), c.listed ? 1 : 0);
    if (!c.listed) {
      // A file in which everything is equal gives no empty page; it is listed as skipped with a
      // reason of its own.
      ASSERT_EQ(session.Skipped().size(), 1u);
      EXPECT_EQ(session.Skipped()[0].Reason, isNothingToImport);
      continue;
    }
    TLangItem* r = session.PageGrid(0)->Language()->Item(0);
    EXPECT_EQ(rec(r, ORIGINAL)->Caption, QStringLiteral("Speichern"));
    EXPECT_EQ(rec(r, ORIGINAL)->Counter, 2u);
    EXPECT_EQ(rec(r, TOIMPORT)->Caption, c.deu.Text);
    EXPECT_EQ(rec(r, TOIMPORT)->Counter, c.deu.Cnt);
  }
  EXPECT_FALSE(forms->Modified()) << "building pages leaves the open file alone";
}

TEST_F(ImportTest, ReviewFileHoldsTheRecordsOfBothFiles) {
  LanguagesManager().SetValidLanguages({DEU, FRA, ENU});
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  // The open file's DEU caption of Close misses a placeholder: its state must
  // reach the page as it is, not as a fresh comparison would give it.
  TLangItem* close = forms->Language()->FindItem(QStringLiteral("Form1.Close.Caption"));
  // The new source text raises the ENU counter from 1 to 2 and leaves the DEU text without the %d
  // it now needs, hence the format error. The change is made on the item itself, which does not
  // set the grid's modified flag, so the last check of this test still holds.
  close->SetCaption(ENU, QStringLiteral("Close %d"));
  ASSERT_EQ(rec(close, DEU)->State, icFormatError);
  const int closeRecords = close->Captions().Count();

  // Six lines, three of which are left out: a comment, a nameless-looking comment without captions
  // and the unchanged Open. Close differs, Help is unknown to the open file, and Quit is unknown
  // and has no DEU record.
  const QString file = returned(QStringLiteral("FORMS.lng"),
                                {item(QStringLiteral(";Buttons")), item(QStringLiteral("Help part")),
                                 item(QStringLiteral("Form1.Open.Caption"),
                                      {{DEU, 2, QStringLiteral("Oeffnen")}, {ENU, 2, QStringLiteral("Open")}}),
                                 item(QStringLiteral("Form1.Close.Caption"), {{DEU, 7, QStringLiteral("Schliessen %d")},
                                                                              {ENU, 7, QStringLiteral("Close it")}}),
                                 item(QStringLiteral("Form1.Help.Caption"),
                                      {{DEU, 5, QStringLiteral("Hilfe")}, {ENU, 6, QStringLiteral("Help")}}),
                                 item(QStringLiteral("Form1.Quit.Caption"),
                                      {{ENU, 4, QStringLiteral("Quit")}, {FRA, 4, QStringLiteral("Quitter")}})},
                                QStringLiteral("Forms_returned"));
  TImportSession session(DEU, grids());
  ASSERT_TRUE(session.AddReviewPage(file));
  EXPECT_EQ(session.PageCaption(0), QStringLiteral("Forms_returned"));
  EXPECT_EQ(session.PageFileName(0), file);

  TStringGridLng* page = session.PageGrid(0);
  // Index -1 stands for the active page, which is the only one here.
  ASSERT_EQ(page, session.PageGrid(-1));
  TLanguage* review = page->Language();
  // The review file takes over the ID of the open file, not the "Forms_returned" stored in the
  // returned one, which serves as the page caption only.
  EXPECT_EQ(review->LngFileID(), QStringLiteral("forms"));
  EXPECT_EQ(review->Languages(), QStringList({ENU, ORIGINAL, TOIMPORT}));
  EXPECT_EQ(page->VisibleLanguages(), QStringLiteral("ENU,Original,ToImport"));
  EXPECT_EQ(page->HeldText(2, 0), QStringLiteral(" [Original]\r\n"));
  EXPECT_TRUE(page->AllowReferenceItemEdit);
  ASSERT_EQ(review->ItemCount(), 3) << "neither comment lines nor equal captions are listed";

  TLangItem* changed = review->Item(0);
  EXPECT_EQ(changed->Name(), QStringLiteral("Form1.Close.Caption"));
  // The item exists in the open file, so its ENU record wins over "Close it" with counter 7. The
  // incoming text has to be judged against the source text it will stand beside: "Schliessen %d"
  // fits "Close %d" and is valid.
  EXPECT_EQ(rec(changed, ENU)->Caption, QStringLiteral("Close %d")) << "the open file's source text";
  EXPECT_EQ(rec(changed, ENU)->Counter, 2u);
  EXPECT_EQ(rec(changed, ORIGINAL)->Caption, QStringLiteral("Schliessen"));
  EXPECT_EQ(rec(changed, ORIGINAL)->Counter, 1u);
  // The state is copied along with text and counter, so the page shows the caption of the open
  // file as that file sees it.
  EXPECT_EQ(rec(changed, ORIGINAL)->State, icFormatError);
  EXPECT_EQ(rec(changed, TOIMPORT)->Caption, QStringLiteral("Schliessen %d"));
  EXPECT_EQ(rec(changed, TOIMPORT)->Counter, 7u);
  EXPECT_EQ(rec(changed, TOIMPORT)->State, icValid);

  TLangItem* added = review->Item(1);
  EXPECT_EQ(added->Name(), QStringLiteral("Form1.Help.Caption"));
  // With no such item in the open file, the only source text to show is the one that came with it.
  EXPECT_EQ(rec(added, ENU)->Caption, QStringLiteral("Help")) << "the imported file's source text";
  EXPECT_EQ(rec(added, ENU)->Counter, 6u);
  // An item new to the open file gets no Original record at all, and the cell for it then holds an
  // empty text.
  EXPECT_EQ(rec(added, ORIGINAL), nullptr);
  EXPECT_EQ(page->HeldText(2, 2), QString());
  EXPECT_EQ(page->HeldText(3, 2), QStringLiteral("Hilfe"));

  TLangItem* missing = review->Item(2);
  EXPECT_EQ(missing->Name(), QStringLiteral("Form1.Quit.Caption"));
  EXPECT_EQ(rec(missing, TOIMPORT)->Caption, QString()) << "a record the source lacks comes as an empty one";
  EXPECT_EQ(rec(missing, TOIMPORT)->State, icEmpty);

  EXPECT_EQ(close->Captions().Count(), closeRecords) << "comparing creates no record in the open file";
  EXPECT_FALSE(forms->Modified());
}

TEST_F(ImportTest, AcceptingWritesTextAndCounterAndAppendsNewItems) {
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  int modifyCalls = 0;
  forms->OnModifyChange = [&] { ++modifyCalls; };
  // Open differs by its counter alone, 1 against 2. Save changes its text and brings a different
  // ENU text that must be ignored. Help does not exist in the open file yet.
  const QString file = returned(QStringLiteral("forms.lng"),
                                {item(QStringLiteral("Form1.Open.Caption"),
                                      {{DEU, 1, QStringLiteral("Oeffnen")}, {ENU, 2, QStringLiteral("Open")}}),
                                 item(QStringLiteral("Form1.Save.Caption"),
                                      {{DEU, 3, QStringLiteral("Alle speichern")}, {ENU, 3, QStringLiteral("x")}}),
                                 item(QStringLiteral("Form1.Help.Caption"),
                                      {{DEU, 0, QStringLiteral("Hilfe")}, {ENU, 0, QStringLiteral("Help")}})});
  TImportSession session(DEU, grids());
  ASSERT_TRUE(session.AddReviewPage(file));
  // Without an argument the active page is accepted. The result is the number of items written,
  // and the page is gone afterwards, so the next call has nothing to accept and returns -1.
  EXPECT_EQ(session.AcceptPage(), 3);
  EXPECT_EQ(session.PageCount(), 0);
  EXPECT_EQ(session.AcceptPage(), -1);

  TLanguage* lng = forms->Language();
  TLangItem* openItem = lng->FindItem(QStringLiteral("Form1.Open.Caption"));
  EXPECT_EQ(openItem->DoGetCaption(DEU), QStringLiteral("Oeffnen"));
  // The text was equal already; what arrives is the counter 1, which no longer matches the 2 of
  // ENU.
  EXPECT_FALSE(openItem->GetCaptionConfirmed(DEU)) << "a revoked confirmation is imported";
  TLangItem* save = lng->FindItem(QStringLiteral("Form1.Save.Caption"));
  EXPECT_EQ(save->DoGetCaption(DEU), QStringLiteral("Alle speichern"));
  EXPECT_EQ(save->GetCounter(DEU), 3u);
  // The imported counter 3 meets the ENU counter 3 of the open file, so the caption that was one
  // behind is now confirmed.
  EXPECT_TRUE(save->GetCaptionConfirmed(DEU));
  EXPECT_EQ(save->DoGetCaption(ENU), QStringLiteral("Save all")) << "the source text stays";
  EXPECT_EQ(save->GetCounter(ENU), 3u);
  EXPECT_EQ(save->DoGetCaption(FRA), QStringLiteral("Enregistrer"));

  ASSERT_EQ(lng->ItemCount(), 5);
  // The open file had four items, so index 4 is the appended one and its grid row is 5. ENU and
  // FRA get the "_empty_" of a newly added item although the returned file had an ENU text.
  TLangItem* help = lng->Item(4);
  EXPECT_EQ(help->Name(), QStringLiteral("Form1.Help.Caption"));
  EXPECT_FALSE(help->IsComment());
  EXPECT_EQ(help->DoGetCaption(DEU), QStringLiteral("Hilfe"));
  EXPECT_EQ(help->DoGetCaption(ENU), QStringLiteral("_empty_")) << "only the imported language is written";
  EXPECT_EQ(help->DoGetCaption(FRA), QStringLiteral("_empty_"));

  EXPECT_TRUE(forms->Modified());
  EXPECT_GT(modifyCalls, 0);
  EXPECT_EQ(forms->RowCount(), 6) << "the open file's grid was rebuilt";
  // The held texts are checked as well as the items, because a grid that was not rebuilt would go
  // on showing the old captions.
  EXPECT_EQ(forms->HeldText(forms->LanguageToColumn(DEU), 5), QStringLiteral("Hilfe"));
  EXPECT_EQ(forms->HeldText(forms->LanguageToColumn(DEU), 3), QStringLiteral("Alle speichern"));
}

// New items go to the end of the open file in the returned file's order,
// whatever stands between them there.
TEST_F(ImportTest, NewItemsKeepTheirOrder) {
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  // The DEU text repeats the item name, so the loop at the end can check that each text arrived on
  // the row of its own item.
  auto fresh = [](const char* AName) {
    return item(QString::fromLatin1(AName), {{ENU, 1, QStringLiteral("x")}, {DEU, 1, QString::fromLatin1(AName)}});
  };
  const QString file = returned(
      QStringLiteral("forms.lng"),
      {fresh("Form1.C.Caption"), fresh("Form1.A.Caption"),
       item(QStringLiteral("Form1.Open.Caption"), {{DEU, 3, QStringLiteral("Oeffnen!")}}), fresh("Form1.B.Caption")});
  TImportSession session(DEU, grids());
  ASSERT_TRUE(session.AddReviewPage(file));
  // Three new items and one changed one. Open keeps its place at row 2, although it stands between
  // the new items in the returned file, and C, A, B follow on rows 5 to 7 without being sorted.
  EXPECT_EQ(session.AcceptPage(), 4);
  QStringList names;
  for (int i = 0; i < forms->Language()->ItemCount(); ++i) names << forms->Language()->Item(i)->Name();
  EXPECT_EQ(names, (QStringList{QStringLiteral(";Main window"), QStringLiteral("Form1.Open.Caption"),
                                QStringLiteral("Form1.Save.Caption"), QStringLiteral("Form1.Close.Caption"),
                                QStringLiteral("Form1.C.Caption"), QStringLiteral("Form1.A.Caption"),
                                QStringLiteral("Form1.B.Caption")}));
  for (int row = 5; row <= 7; ++row)
    EXPECT_EQ(forms->HeldText(forms->LanguageToColumn(DEU), row), forms->RowItem(row)->Name()) << "row " << row;
}

TEST_F(ImportTest, ThePageDecidesWhatIsImported) {
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  // All three lines differ in text from the open file, so the page has a header and three rows
  // before anything is removed.
  const QString file = returned(QStringLiteral("forms.lng"),
                                {item(QStringLiteral("Form1.Open.Caption"),
                                      {{DEU, 2, QStringLiteral("Oeffnen!")}, {ENU, 2, QStringLiteral("Open")}}),
                                 item(QStringLiteral("Form1.Save.Caption"),
                                      {{DEU, 1, QStringLiteral("Sichern")}, {ENU, 1, QStringLiteral("Save")}}),
                                 item(QStringLiteral("Form1.Close.Caption"),
                                      {{DEU, 9, QStringLiteral("Zu")}, {ENU, 9, QStringLiteral("Close")}})});
  TImportSession session(DEU, grids());
  ASSERT_TRUE(session.AddReviewPage(file));
  TStringGridLng* page = session.PageGrid(0);
  ASSERT_EQ(page->RowCount(), 4);
  // Delete the Open line; type over the Save line's imported text.
  page->SetSelection({0, 1, 3, 1});
  page->DeleteSelectedItems();
  ASSERT_EQ(page->RowCount(), 3);
  // Deleting the Open line moved Save up to row 1, and that is the row typed into below.
  const int toImport = page->LanguageToColumn(TOIMPORT);
  ASSERT_TRUE(page->SelectCell(toImport, 1));
  // The page follows the normal edit rule, so the spaces around the text are trimmed before it is
  // imported.
  page->SetEditText(toImport, 1, QStringLiteral("  Speichern unter  "));

  EXPECT_EQ(session.AcceptPage(0), 2);
  TLanguage* lng = forms->Language();
  TLangItem* openItem = lng->FindItem(QStringLiteral("Form1.Open.Caption"));
  EXPECT_EQ(openItem->DoGetCaption(DEU), QStringLiteral("Oeffnen")) << "a deleted line is not imported";
  EXPECT_EQ(openItem->GetCounter(DEU), 2u);
  TLangItem* save = lng->FindItem(QStringLiteral("Form1.Save.Caption"));
  EXPECT_EQ(save->DoGetCaption(DEU), QStringLiteral("Speichern unter")) << "an edited line is imported as edited";
  // Save came in with counter 1, which would have left it unconfirmed against the 3 of ENU. Typing
  // on the page confirms it anew, and that confirmation is what gets written.
  EXPECT_TRUE(save->GetCaptionConfirmed(DEU)) << "typed against the open file's source text";
  EXPECT_EQ(lng->FindItem(QStringLiteral("Form1.Close.Caption"))->DoGetCaption(DEU), QStringLiteral("Zu"));
}

// Both files hold the same item name with different texts, so a page accepted into the wrong
// target would show up at once.
TEST_F(ImportTest, TwoFilesForTwoTargetsGiveTwoPagesAcceptedOneByOne) {
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  TStringGridLng* dialogs = open(QStringLiteral("dialogs"), formsItems());
  const QStringList files = {returned(QStringLiteral("forms.lng"),
                                      {item(QStringLiteral("Form1.Open.Caption"), {{DEU, 2, QStringLiteral("Auf")}})}),
                             returned(QStringLiteral("Dialogs.lng"),
                                      {item(QStringLiteral("Form1.Open.Caption"), {{DEU, 2, QStringLiteral("Offen")}})},
                                      QStringLiteral("dialogs"))};
  TImportSession session(DEU, grids());
  // The setting is made before there is a page, then changed while two exist: the session has to
  // remember it for new pages and pass it on to present ones.
  session.SetEvaluateRef(true);
  EXPECT_EQ(session.AddReviewPages(files), 2);
  ASSERT_EQ(session.PageCount(), 2);
  EXPECT_TRUE(session.PageGrid(0)->EvaluateRef);
  EXPECT_TRUE(session.PageGrid(1)->EvaluateRef) << "a page added later follows the setting";
  session.SetEvaluateRef(false);
  EXPECT_FALSE(session.PageGrid(0)->EvaluateRef);
  EXPECT_FALSE(session.PageGrid(1)->EvaluateRef);

  EXPECT_EQ(session.PageTarget(0), forms);
  // Adding a second page leaves the first one active, so -1 still means page 0. An index past the
  // end gives null.
  EXPECT_EQ(session.PageTarget(-1), forms);
  EXPECT_EQ(session.PageTarget(1), dialogs);
  EXPECT_EQ(session.PageTarget(2), nullptr);
  // Accepting the second page removes it and makes the remaining one active, so -1 below finds
  // "forms". The target of that page must still be untouched.
  session.SetActivePage(1);
  EXPECT_EQ(session.AcceptPage(), 1);
  ASSERT_EQ(session.PageCount(), 1);
  EXPECT_EQ(session.PageCaption(-1), QStringLiteral("forms"));
  EXPECT_TRUE(dialogs->Modified());
  EXPECT_FALSE(forms->Modified());
  EXPECT_EQ(forms->Language()->FindItem(QStringLiteral("Form1.Open.Caption"))->DoGetCaption(DEU),
            QStringLiteral("Oeffnen"));
  EXPECT_EQ(dialogs->Language()->FindItem(QStringLiteral("Form1.Open.Caption"))->DoGetCaption(DEU),
            QStringLiteral("Offen"));

  EXPECT_EQ(session.AcceptAll(), 1);
  EXPECT_EQ(session.PageCount(), 0);
  EXPECT_EQ(forms->Language()->FindItem(QStringLiteral("Form1.Open.Caption"))->DoGetCaption(DEU),
            QStringLiteral("Auf"));
}

TEST_F(ImportTest, FilesThatGiveNoPageAreReportedWithTheirReason) {
  open(QStringLiteral("forms"), formsItems());
  // Reading stops at the second DEU of Open: Save is never read, so this open
  // file must never be saved and takes no import.
  TStringGridLng* partial =
      open(QStringLiteral("partial"),
           {item(QStringLiteral("Form1.Open.Caption"),
                 {{ENU, 2, QStringLiteral("Open")}, {DEU, 2, QStringLiteral("Auf")}, {DEU, 2, QStringLiteral("Zu")}}),
            item(QStringLiteral("Form1.Save.Caption"), {{ENU, 2, QStringLiteral("Save")}})});
  // The case rests on a file that was loaded in part and kept its error text. Without that the
  // import would be allowed and the last case would test nothing.
  ASSERT_FALSE(partial->Language()->LoadError().isEmpty());
  // DEU differs from both targets in text and counter, so this file would be listed if its target
  // could take it. The skip can then come only from the reason under test.
  const QStringList one = {
      item(QStringLiteral("Form1.Open.Caption"), {{ENU, 2, QStringLiteral("Open")}, {DEU, 5, QStringLiteral("Auf")}})};
  const QStringList noDeu = {item(QStringLiteral("Form1.Open.Caption"),
                                  {{ENU, 2, QStringLiteral("Open")}, {FRA, 5, QStringLiteral("Ouvrir!")}})};
  const QStringList itaOnly = {
      item(QStringLiteral("Form1.Open.Caption"),
           {{ENU, 2, QStringLiteral("Open")}, {QStringLiteral("ITA"), 5, QStringLiteral("Apri")}})};
  // The file name has to be forms.lng to find its target, so the variants lie in folders of their
  // own. The target messages name the path of the open file, while the message itself starts with
  // that of the returned one.
  struct Case {
    const char* what;
    QString file;
    QString lang;
    TImportSkip reason;
    QString says;  // part of the reason
  } cases[] = {
      {"no target", returned(QStringLiteral("menus.lng"), one), DEU, isNoTarget, QStringLiteral("\"menus\"")},
      {"the file lacks the language", returned(QStringLiteral("a/forms.lng"), noDeu), DEU, isSourceNoLanguage,
       QStringLiteral("no language DEU")},
      {"the target lacks the language", returned(QStringLiteral("b/forms.lng"), itaOnly), QStringLiteral("ITA"),
       isTargetNoLanguage, Dir.filePath(QStringLiteral("forms.lng"))},
      {"missing file", Dir.filePath(QStringLiteral("returned/c/forms.lng")), DEU, isError,
       QStringLiteral("file not found")},
      {"not a language file", write(QStringLiteral("returned/d/forms.lng"), "<Other/>"), DEU, isError, QString()},
      {"the target was read only in part", returned(QStringLiteral("partial.lng"), one, QStringLiteral("partial")),
       DEU, isTargetReadOnly, Dir.filePath(QStringLiteral("partial.lng")) + QStringLiteral("\" was not read completely")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A session for each case makes Skipped hold exactly one entry, the one checked here.
    TImportSession session(c.lang, grids());
    EXPECT_FALSE(session.AddReviewPage(c.file));
    EXPECT_EQ(session.PageCount(), 0);
    ASSERT_EQ(session.Skipped().size(), 1u);
    EXPECT_EQ(session.Skipped()[0].Reason, c.reason);
    EXPECT_EQ(session.Skipped()[0].FileName, c.file);
    const QString& message = session.Skipped()[0].Message;
    EXPECT_TRUE(message.startsWith(c.file + QStringLiteral(": "))) << message.toStdString();
    EXPECT_GT(message.size(), c.file.size() + 2) << "a reason follows the file name";
    // The messages are meant to be listed one to a line, so the reason must not contain a line
    // break.
    EXPECT_FALSE(message.contains(QLatin1Char('\n')));
    EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
  }
  EXPECT_TRUE(Prompt.Messages.isEmpty()) << "reported to the caller, not shown";
  EXPECT_FALSE(partial->Modified());
  // One count for each open grid, forms first and partial second. Both are zero, and the check
  // below makes sure that the incomplete file was not marked as changed either.
  EXPECT_EQ(ImportLanguageFiles(grids(), {returned(QStringLiteral("e/partial.lng"), one, QStringLiteral("partial"))}, DEU)
                .Imported,
            std::vector<int>({0, 0}))
      << "nor does the command-line import write into it";
  EXPECT_FALSE(partial->Modified());
}

// Three spellings meet: "deu" in the returned file, "Deu" for the session and "DEU" in the open
// file. Each lookup must use the spelling of the file it looks into.
TEST_F(ImportTest, TheCodeIsMatchedAsEachFileSpellsIt) {
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  const QString file =
      returned(QStringLiteral("forms.lng"),
               {item(QStringLiteral("Form1.Open.Caption"), {{QStringLiteral("deu"), 2, QStringLiteral("Oeffnen")}}),
                item(QStringLiteral("Form1.Save.Caption"), {{QStringLiteral("deu"), 2, QStringLiteral("Sichern")}})});
  TImportSession session(QStringLiteral("Deu"), grids());
  ASSERT_TRUE(session.AddReviewPage(file));
  ASSERT_EQ(session.PageGrid(0)->Language()->ItemCount(), 1) << "Open is equal in both files";
  EXPECT_EQ(session.AcceptAll(), 1);
  TLangItem* save = forms->Language()->FindItem(QStringLiteral("Form1.Save.Caption"));
  EXPECT_EQ(save->DoGetCaption(DEU), QStringLiteral("Sichern"));
  // Find takes the code exactly as spelled, since the DEU record just read does not answer to
  // "Deu". Null therefore shows that no second record was written under the session's spelling.
  EXPECT_EQ(save->Captions().Find(QStringLiteral("Deu")), nullptr);
}

// No review takes place here: each file is written straight into its target, and a failure in one
// file must not stop the others or undo what was already written.
TEST_F(ImportTest, CommandLineImportAcceptsEverythingAndCountsPerTarget) {
  TStringGridLng* forms = open(QStringLiteral("forms"), formsItems());
  TStringGridLng* dialogs = open(QStringLiteral("dialogs"), formsItems());
  TStringGridLng* menus = open(QStringLiteral("menus"), formsItems());
  // The first four lines have no captions and count as comments, including the two that do not
  // start with a semicolon. That leaves Open, which changes, and New, which is added.
  const QString formsFile = returned(
      QStringLiteral("forms.lng"),
      {item(QStringLiteral(";Main window")), item(QStringLiteral(";Buttons")), item(QStringLiteral("Dialog part")),
       item(QStringLiteral("-")),
       item(QStringLiteral("Form1.Open.Caption"), {{ENU, 2, QStringLiteral("Open")}, {DEU, 2, QStringLiteral("Auf")}}),
       item(QStringLiteral("Form1.New.Caption"), {{ENU, 1, QStringLiteral("New")}, {DEU, 1, QStringLiteral("Neu")}})});
  // A line that the target refuses as an item name: what came before it stays.
  const QString dialogsFile = returned(
      QStringLiteral("dialogs.lng"),
      {item(QStringLiteral("Form1.Close.Caption"), {{ENU, 1, QStringLiteral("Close")}, {DEU, 1, QStringLiteral("Zu")}}),
       item(QStringLiteral(";Form1.Bad"), {{ENU, 1, QStringLiteral("Bad")}, {DEU, 1, QStringLiteral("Schlecht")}}),
       item(QStringLiteral("Form1.Late.Caption"),
            {{ENU, 1, QStringLiteral("Late")}, {DEU, 1, QStringLiteral("Spaet")}})},
      QStringLiteral("dialogs"));
  // No open grid is called "nowhere", and this file is passed first, so the files behind it show
  // that the run goes on after a skip.
  const QString stray =
      returned(QStringLiteral("nowhere.lng"), {item(QStringLiteral("A.B"), {{DEU, 1, QStringLiteral("x")}})});

  const TImportResult result = ImportLanguageFiles(grids(), {stray, formsFile, dialogsFile}, DEU);
  // The counts follow the open grids and not the files: forms 2, dialogs 1, menus 0. Dialogs gets
  // 1 because Close was written before the refused line.
  EXPECT_EQ(result.Imported, std::vector<int>({2, 1, 0}));
  ASSERT_EQ(result.Skipped.size(), 2u);
  EXPECT_EQ(result.Skipped[0].FileName, stray);
  EXPECT_EQ(result.Skipped[0].Reason, isNoTarget);
  // The dialogs file appears here although it also has a count above: an error part of the way
  // through is reported without hiding what was imported.
  EXPECT_EQ(result.Skipped[1].FileName, dialogsFile);
  EXPECT_EQ(result.Skipped[1].Reason, isError);
  // The line has captions and so is no comment, but its name starts with a semicolon, which the
  // target refuses for an ordinary item. The text of that exception becomes the reason.
  EXPECT_EQ(result.Skipped[1].Message, dialogsFile + QStringLiteral(": Invalid ID!"));

  TLanguage* lng = forms->Language();
  // Four items from the start plus New make 5.
  ASSERT_EQ(lng->ItemCount(), 5) << "comment lines of a returned file are not imported";
  EXPECT_EQ(lng->Item(4)->Name(), QStringLiteral("Form1.New.Caption"));
  EXPECT_FALSE(lng->HasItem(QStringLiteral("Dialog part")));
  EXPECT_FALSE(lng->HasItem(QStringLiteral(";Buttons")));
  EXPECT_EQ(lng->FindItem(QStringLiteral("Form1.Open.Caption"))->DoGetCaption(DEU), QStringLiteral("Auf"));
  EXPECT_TRUE(forms->Modified());

  EXPECT_EQ(dialogs->Language()->FindItem(QStringLiteral("Form1.Close.Caption"))->DoGetCaption(DEU),
            QStringLiteral("Zu"));
  // Late stands behind the refused line, so the import of this file ended before reaching it.
  EXPECT_FALSE(dialogs->Language()->HasItem(QStringLiteral("Form1.Late.Caption")));
  EXPECT_TRUE(dialogs->Modified()) << "a written caption is never left unmarked";
  EXPECT_FALSE(menus->Modified());
}

}  // namespace
