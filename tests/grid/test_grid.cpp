// The grid without its widget: shown languages, cell texts and colours,
// the edit rule, item operations, confirmation and the items clipboard.

#include "grid/msglist.h"
#include "../common/testhelpers.h"
#include "grid/stringgridlng.h"
#include "language/languagesmanager.h"
#include "support/exceptions.h"
#include "support/userprompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");


// Each test builds its own grid with fill() and drives it through the public calls, without a
// window. The languages manager is shared state, and one test changes its valid languages, so
// SetUp resets it before every test. Coordinates need care throughout: HeldText, SetEditText,
// SelectCell and CellColor take column then row, while GetCellText and CanEditCell take row then
// column.
class GridTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    SetUserPrompt(&Prompt);
  }
  // Prompt is a member of the fixture and dies with it, so the global prompt pointer must be
  // cleared first or it would dangle into the next test.
  void TearDown() override { SetUserPrompt(nullptr); }

  // A grid over ENU, DEU, FRA with the rows: comment, Form1.Open.Caption, Form1.Save.Caption, "-".
  void fill(TStringGridLng& g) {
    // ENU is not added here, yet the tests count three languages with ENU first, so a new
    // TLanguageEx already has it.
    auto l = std::make_unique<TLanguageEx>(QStringLiteral("sample"));
    l->SetMainCaptionUpdate(true);
    l->AddLanguage(DEU);
    l->AddLanguage(FRA);
    l->Add(QStringLiteral(";Main window"), true);
    TLangItem* open = l->Add(QStringLiteral("Form1.Open.Caption"), false);
    // ENU goes in before the translations. A translation set after the source text counts as
    // confirmed, so both captions of Open start out confirmed, which the confirm test relies on.
    open->SetCaption(ENU, QStringLiteral("&Open"));
    open->SetCaption(DEU, QStringLiteral("Ö&ffnen"));
    open->SetCaption(FRA, QStringLiteral("&Ouvrir"));
    TLangItem* save = l->Add(QStringLiteral("Form1.Save.Caption"), false);
    save->SetCaption(ENU, QStringLiteral("&Save"));
    save->SetCaption(DEU, QStringLiteral("&Speichern"));
    save->SetCaption(ENU, QStringLiteral("&Save all"));  // DEU unconfirmed, FRA never set
    l->Add(QStringLiteral("-"), true);
    // The grid takes ownership of the file, so l is empty from here on and tests reach the file
    // through g.Language() or g.RowItem().
    g.SetLanguage(std::move(l));
    g.ShowAllLanguages();
  }

  TRecordingPrompt Prompt;
};

// Row 0 is the header and column 0 the item name, so four items and three languages give 5 rows
// and 4 columns. Item rows run from 1 to 4, and RowItem(5) gives null instead of failing.
TEST_F(GridTest, LayoutFollowsShownLanguages) {
  TStringGridLng g;
  fill(g);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.VisibleLanguages(), QStringLiteral("ENU,DEU,FRA"));
  EXPECT_EQ(g.HeldText(0, 0), QStringLiteral("Item"));
  EXPECT_EQ(g.HeldText(2, 0), QStringLiteral("German [DEU]\r\nDeutsch"));
  EXPECT_EQ(g.HeldText(0, 2), QStringLiteral("Form1.Open.Caption"));
  EXPECT_EQ(g.HeldText(2, 2), QStringLiteral("Ö&ffnen"));
  EXPECT_TRUE(g.IsOneLine(1));
  EXPECT_FALSE(g.IsOneLine(2));
  EXPECT_EQ(g.RowItem(5), nullptr);
  g.HideLanguage(DEU);
  EXPECT_EQ(g.VisibleLanguages(), QStringLiteral("ENU,FRA"));
  EXPECT_EQ(g.Language()->LangCount(), 3) << "hiding keeps the language in the file";
  g.ShowLanguage(QString(), -1);
  EXPECT_EQ(g.VisibleLanguages(), QStringLiteral("ENU,FRA")) << "an empty code means ENU, already shown";
  g.ShowLanguage(QStringLiteral("ITA"), -1);
  EXPECT_EQ(g.ColCount(), 3) << "a code the file lacks adds no column";
  // The code matches in any letter case, and position 1 is the first language column: DEU lands in
  // front of ENU, not back in its old place between ENU and FRA.
  g.ShowLanguage(QStringLiteral("deu"), 1);
  EXPECT_EQ(g.VisibleLanguages(), QStringLiteral("DEU,ENU,FRA"));
}

// The order asked for does not matter. FRA,ENU,DEU comes out as ENU,DEU,FRA because the manager's
// list ranks them so; XXX is in neither the list nor the file and drops out, and ITA is not shown
// merely for being valid.
TEST_F(GridTest, ShowLanguagesOrdersByTheValidLanguages) {
  TStringGridLng g;
  fill(g);
  LanguagesManager().SetValidLanguageList(QStringLiteral("ENU,DEU,ITA,FRA"));
  g.ShowLanguages(QStringLiteral("FRA,ENU,DEU,XXX"));
  EXPECT_EQ(g.VisibleLanguages(), QStringLiteral("ENU,DEU,FRA"));
}

TEST_F(GridTest, CellTextsWithMarkersAndEvaluation) {
  TStringGridLng g;
  fill(g);
  TLangItem* open = g.RowItem(2);
  // The captions are set straight on the items, with no rebuild of the grid in between, and
  // GetCellText must still return the new texts.
  open->SetCaption(FRA, QStringLiteral("Ligne 1\r\nLigne 2"));
  g.RowItem(3)->SetCaption(FRA, QStringLiteral("!$!ShRef!Form1.Open.Caption"));
  EXPECT_EQ(g.GetCellText(2, 3), QStringLiteral("Ligne 1\u00B6\r\nLigne 2"));
  g.ShowCRMarker = false;
  EXPECT_EQ(g.GetCellText(2, 3), QStringLiteral("Ligne 1\r\nLigne 2"));
  EXPECT_EQ(g.GetCellText(3, 3), QStringLiteral("!$!ShRef!Form1.Open.Caption"));
  // The reference sits in the FRA column and therefore resolves to the FRA caption of
  // Form1.Open.Caption. The line-break marker is still off at this point, so the resolved text
  // comes without it.
  g.EvaluateRef = true;
  EXPECT_EQ(g.GetCellText(3, 3), QStringLiteral("Ligne 1\r\nLigne 2"));
}

// Each case needs a cell in a different state, so the rows from fill() are bent first: row 2 gets
// a reference in DEU, row 3 loses its FRA record altogether, and a new last row has a name without
// a dot.
TEST_F(GridTest, CellColoursByState) {
  TStringGridLng g;
  fill(g);
  g.RowItem(2)->SetCaption(DEU, QStringLiteral("!$!Ref!Form1.Save.Caption"));
  g.RowItem(3)->RemoveLanguage(FRA);
  // Position 0 appends the item, which is why its row is RowCount() - 1. Its DEU text lacks the %d
  // of the ENU text, and that cell is expected in the same colour as an empty one.
  TLangItem* bad = g.AddItem(QStringLiteral("NoDotName"), false, 0, true);
  bad->SetCaption(ENU, QStringLiteral("Copy %d files"));
  bad->SetCaption(DEU, QStringLiteral("Dateien kopieren"));
  const int badRow = g.RowCount() - 1;
  // Cell (3,2) is a confirmed translation and keeps the plain window colour, as the header does.
  // Cell (2,3) is the DEU text left unconfirmed by the later change of its ENU text, and (3,3) is
  // the removed FRA record.
  struct Case {
    int col, row;
    TColor colour;
  } cases[] = {
      {0, 0, clWindow},            {1, 1, g.FColComment},      {0, 2, g.FColItems},
      {1, 2, g.FColMainLng},       {2, 2, g.FColRefItems},     {3, 2, clWindow},
      {2, 3, g.FColNotTranslated}, {3, 3, g.FColEmpty},        {0, badRow, g.FColEmpty},
      {2, badRow, g.FColEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    EXPECT_EQ(g.CellColor(c.col, c.row), c.colour);
  }
  EXPECT_EQ(g.RowItem(3)->Captions().Find(FRA), nullptr) << "looking at a cell creates no caption";
}

// Typed text passes three steps before it reaches the item: a comparison with the held text,
// trimming of spaces and tabs at both ends, and the turning of a typed backslash-n into CR LF. The
// cell itself goes on holding what was typed until the grid reloads the row.
TEST_F(GridTest, EditRuleTrimsComparesAndWritesOneLineForm) {
  TStringGridLng g;
  fill(g);
  int notified = 0;
  g.OnModifyChange = [&] { ++notified; };
  g.SetEditText(2, 2, QStringLiteral("Ö&ffnen"));
  EXPECT_FALSE(g.Modified()) << "the held text typed again changes nothing";
  g.SetEditText(2, 2, QStringLiteral("  Datei öffnen \t"));
  EXPECT_TRUE(g.Modified());
  EXPECT_EQ(g.RowItem(2)->DoGetCaption(DEU), QStringLiteral("Datei öffnen"));
  g.SetEditText(3, 2, QStringLiteral("Ligne\\nsuivante"));
  EXPECT_EQ(g.RowItem(2)->DoGetCaption(FRA), QStringLiteral("Ligne\r\nsuivante"));
  EXPECT_EQ(g.HeldText(3, 2), QStringLiteral("Ligne\\nsuivante")) << "held as typed until the row reloads";
  g.RebuildGrid();
  EXPECT_EQ(g.GetCellText(2, 3), QStringLiteral("Ligne\u00B6\r\nsuivante"));
  // Three edits were made and two changed a caption. The second of them notifies although the grid
  // was already modified, so the handler runs for a real change and not just when the flag flips.
  EXPECT_EQ(notified, 2);
}

TEST_F(GridTest, EditOfTheMainLanguageUpdatesCopiesAndEscapeRestores) {
  TStringGridLng g;
  fill(g);
  g.AllowFirstLanguageEdit = true;
  TLangItem* open = g.RowItem(2);
  // DEU and FRA are made equal to the ENU text, which marks them as plain copies. That equality is
  // what lets the ENU edit below carry over to them.
  open->SetCaption(DEU, QStringLiteral("&Open"));
  open->SetCaption(FRA, QStringLiteral("&Open"));
  ASSERT_TRUE(g.SelectCell(1, 2));
  // The calls follow the order of a real edit: select the cell, show the editor, type, cancel.
  // CancelEdit must bring back the text from before the typing, so EditorShown has to come ahead
  // of SetEditText.
  g.EditorShown();
  g.SetEditText(1, 2, QStringLiteral("&Open file"));
  EXPECT_EQ(open->DoGetCaption(DEU), QStringLiteral("&Open file"));
  EXPECT_EQ(open->DoGetCaption(FRA), QStringLiteral("&Open file"));
  g.CancelEdit();
  EXPECT_EQ(open->DoGetCaption(ENU), QStringLiteral("&Open"));
  EXPECT_EQ(g.HeldText(1, 2), QStringLiteral("&Open"));
}

// The arguments are row, then column: (2,0) is the name cell of Open, (2,1) its ENU cell and (1,2)
// the DEU cell of the comment row. The ENU column stays locked until AllowFirstLanguageEdit is
// set.
TEST_F(GridTest, WhoMayEdit) {
  TStringGridLng g;
  fill(g);
  EXPECT_FALSE(g.CanEditCell(2, 0));
  EXPECT_FALSE(g.CanEditCell(2, 1));
  EXPECT_TRUE(g.CanEditCell(2, 2));
  EXPECT_FALSE(g.CanEditCell(1, 2)) << "comment rows";
  g.AllowFirstLanguageEdit = true;
  EXPECT_TRUE(g.CanEditCell(2, 1));
  // Only the ENU caption becomes a reference, yet the DEU cell of the row is locked too, so the
  // source text decides for the item. The target need not exist for this.
  g.RowItem(3)->SetCaption(ENU, QStringLiteral("!$!Ref!Missing.Item"));
  EXPECT_FALSE(g.CanEditCell(3, 2)) << "reference items";
  g.AllowReferenceItemEdit = true;
  EXPECT_TRUE(g.CanEditCell(3, 2));
  // No cell may be edited while an update is open, not even one that was editable a moment ago.
  // The matching EndUpdate closes it.
  g.BeginUpdate();
  EXPECT_FALSE(g.CanEditCell(2, 2));
  g.EndUpdate();
}

TEST_F(GridTest, AddingAndRenamingItems) {
  TStringGridLng g;
  fill(g);
  // Position 3 puts the item behind row 3, so it becomes row 4 and pushes the "-" row down.
  // Position 0, used further on, appends instead. New captions read "_empty_" in the languages of
  // the file.
  TLangItem* added = g.AddItem(QStringLiteral("Form1.New.Caption"), false, 3, true);
  EXPECT_EQ(g.RowItem(4), added);
  EXPECT_EQ(added->DoGetCaption(FRA), QStringLiteral("_empty_"));
  EXPECT_TRUE(g.Modified());
  // The try block is used because the message matters as well as the throw. Names are compared
  // without regard to letter case, so the differently spelled name clashes with the item just
  // added.
  try {
    g.AddItem(QStringLiteral("FORM1.new.caption"), false, 0, true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ID not unique!"));
  }
  try {
    // A leading semicolon is refused for an ordinary item, but the same kind of name passes below
    // when the comment flag is true.
    g.AddItem(QStringLiteral(";Form1.X"), false, 0, true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid ID!"));
  }
  EXPECT_NO_THROW(g.AddItem(QStringLiteral(";comment"), true, 0, true));
  ASSERT_TRUE(g.SelectCell(0, 2));
  EXPECT_THROW(g.ChangeCurrentItem(QStringLiteral("form1.open.CAPTION")), Exception) << "its own name too";
  g.ChangeCurrentItem(QStringLiteral("Form1.Opened.Caption"));
  EXPECT_EQ(g.RowItem(2)->Name(), QStringLiteral("Form1.Opened.Caption"));
}

TEST_F(GridTest, DeletingAndMovingRows) {
  TStringGridLng g;
  fill(g);
  g.AddItem(QStringLiteral("Form1.A.Caption"), false, 0, true);
  g.AddItem(QStringLiteral("Form1.B.Caption"), false, 0, true);  // rows: ;Main, Open, Save, -, A, B
  g.SelectCell(0, 3);
  g.SetSelection({0, 3, 0, 5});
  // Only row 6 lies below the block of rows 3 to 5, so the offset of 5 shrinks to 1: B moves up to
  // row 3 and the block takes rows 4 to 6, with the selection following.
  g.MoveCurrentItems(5);
  QStringList names;
  for (int r = 1; r < g.RowCount(); ++r) names << g.RowItem(r)->Name();
  EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral(";Main window,Form1.Open.Caption,Form1.B.Caption,"
                                                         "Form1.Save.Caption,-,Form1.A.Caption"));
  EXPECT_EQ(g.Selection().Top, 4);
  g.SelectCell(0, 1);
  g.MoveCurrentItems(-5);
  EXPECT_EQ(g.RowItem(1)->Name(), QStringLiteral(";Main window")) << "row 1 cannot move up";
  g.SetSelection({0, 2, 0, 3});
  // After the move, rows 2 and 3 are Open and B. Deleting them leaves the header and four items,
  // and the current row becomes 2, where Save has moved up.
  g.DeleteSelectedItems();
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.RowItem(2)->Name(), QStringLiteral("Form1.Save.Caption"));
  EXPECT_EQ(g.Row(), 2);
}

// Six ordinary items Form1.A.Caption … Form1.F.Caption over ENU and DEU.
std::unique_ptr<TLanguageEx> letteredFile(const QString& ALetters, const QString& AId) {
  auto l = std::make_unique<TLanguageEx>(AId);
  l->SetMainCaptionUpdate(true);
  l->AddLanguage(DEU);
  for (QChar c : ALetters) {
    TLangItem* item = l->Add(QStringLiteral("Form1.%1.Caption").arg(c), false);
    item->SetCaption(ENU, QStringLiteral("Text %1").arg(c));
    item->SetCaption(DEU, QStringLiteral("Text %1 de").arg(c));
  }
  return l;
}

// The letters of the item names row by row (the sixth character of each name).
QString rowLetters(const TStringGridLng& g) {
  QString s;
  // The comment check must come first: a comment such as "-" has no character at index 6. For
  // "Form1.A.Caption" the prefix "Form1." fills indexes 0 to 5, so index 6 is the letter.
  for (int r = 1; r < g.RowCount(); ++r) s += g.RowItem(r)->IsComment() ? QChar('#') : g.RowItem(r)->Name().at(6);
  return s;
}

TEST_F(GridTest, MovingABlockOfRowsKeepsItsOrderAndSelection) {
  // In {2, 4, -1} the block BCD rises one row and A drops below it, giving BCDAEF with the top at
  // 1. In {3, 5, 7} just one row lies below, so the offset shrinks to 1 and F jumps ahead of CDE.
  // Blocks already at an edge, or an offset of 0, must leave order and Modified untouched.
  struct Case {
    int top, bottom, offset;
    const char* letters;  // item order afterwards
    int newTop;           // selection top and current row afterwards
  } cases[] = {
      {2, 4, -1, "BCDAEF", 1}, {4, 6, -3, "ABDEFC", 3}, {5, 6, -1, "ABCEFD", 4}, {2, 6, -1, "BCDEFA", 1},
      {1, 3, 1, "DABCEF", 2},  {3, 5, 7, "ABFCDE", 4},  {1, 2, 1, "CABDEF", 2},  {1, 5, 1, "FABCDE", 2},
      {1, 3, -1, "ABCDEF", 1}, {4, 6, 1, "ABCDEF", 4},  {3, 4, 0, "ABCDEF", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows " << c.top << "-" << c.bottom << " by " << c.offset);
    // A fresh grid for each case keeps the order, selection and modified flag of one move out of
    // the next.
    TStringGridLng g;
    g.SetLanguage(letteredFile(QStringLiteral("ABCDEF"), QStringLiteral("moves")));
    g.ShowAllLanguages();
    g.SelectCell(2, c.top);
    g.SetSelection({1, c.top, 2, c.bottom});
    g.MoveCurrentItems(c.offset);
    EXPECT_EQ(rowLetters(g), QLatin1String(c.letters));
    const bool moved = QLatin1String(c.letters) != QLatin1String("ABCDEF");
    EXPECT_EQ(g.Modified(), moved);
    EXPECT_EQ(g.Selection().Top, c.newTop);
    EXPECT_EQ(g.Selection().Bottom, c.newTop + c.bottom - c.top);
    EXPECT_EQ(g.Selection().Left, 1);
    EXPECT_EQ(g.Selection().Right, 2);
    EXPECT_EQ(g.Row(), c.newTop) << "the current cell moves along";
    for (int r = 1; r < g.RowCount(); ++r)
      EXPECT_EQ(g.HeldText(2, r), QStringLiteral("Text %1 de").arg(QLatin1Char(c.letters[r - 1])))
          << "captions travel with their item, row " << r;
  }
}

TEST_F(GridTest, PastedItemsLandBeforeTheCurrentRowInTheirOrder) {
  // Source: ENU, DEU, FRA; items X, Y, a comment, Z. Target: ENU, DEU, ITA; items A, B, C.
  TStringGridLng src;
  {
    auto l = letteredFile(QStringLiteral("XY"), QStringLiteral("source"));
    l->AddLanguage(FRA);
    l->Add(QStringLiteral(";Between"), true);
    l->Add(QStringLiteral("Form1.Z.Caption"), false)->SetCaption(ENU, QStringLiteral("Text Z"));
    // The number in the FRA text is the item index, comment included, so X, Y and Z get 0, 1 and
    // 3. These texts must not show up in the target, which has no FRA.
    for (int i = 0; i < l->ItemCount(); ++i)
      if (!l->Item(i)->IsComment()) l->Item(i)->SetCaption(FRA, QStringLiteral("Texte %1").arg(i));
    l->Item(3)->SetCaption(DEU, QStringLiteral("Text Z de"));
    src.SetLanguage(std::move(l));
    src.ShowAllLanguages();
  }
  src.SetSelection({0, 1, 0, 4});
  TGrdLngSelection sel;
  // False copies and leaves the source rows in place; true, used in the clipboard test, cuts them.
  // The same selection is pasted into three targets, so pasting must not use it up.
  src.FillSelection(sel, false);
  ASSERT_EQ(sel.Lng().ItemCount(), 4);

  struct Case {
    int row;
    const char* letters;
  } cases[] = {{1, "XY#ZABC"}, {2, "AXY#ZBC"}, {3, "ABXY#ZC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pasted on row " << c.row);
    TStringGridLng g;
    auto l = letteredFile(QStringLiteral("ABC"), QStringLiteral("target"));
    l->AddLanguage(QStringLiteral("ITA"));
    g.SetLanguage(std::move(l));
    g.ShowAllLanguages();
    g.SelectCell(2, c.row);
    g.InsertSelection(sel);
    EXPECT_EQ(rowLetters(g), QLatin1String(c.letters));
    EXPECT_TRUE(g.Modified());
    EXPECT_TRUE(Prompt.Messages.isEmpty());
    const int first = c.row;  // the first pasted item takes the current row's place
    TLangItem* comment = g.RowItem(first + 2);
    EXPECT_TRUE(comment->IsComment());
    EXPECT_EQ(comment->Name(), QStringLiteral(";Between"));
    EXPECT_EQ(comment->Captions().Count(), 0);
    struct Expect {
      int offset;
      const char *enu, *deu;
    } expects[] = {{0, "Text X", "Text X de"}, {1, "Text Y", "Text Y de"}, {3, "Text Z", "Text Z de"}};
    for (const Expect& e : expects) {
      TLangItem* item = g.RowItem(first + e.offset);
      SCOPED_TRACE(item->Name().toStdString());
      EXPECT_EQ(item->DoGetCaption(ENU), QLatin1String(e.enu));
      EXPECT_EQ(item->DoGetCaption(DEU), QLatin1String(e.deu));
      EXPECT_TRUE(item->GetCaptionConfirmed(DEU)) << "a pasted translation counts as confirmed";
      EXPECT_EQ(item->Captions().Find(FRA), nullptr) << "only the target file's languages are taken";
      // ITA is in the target but not in the source. The pasted item still gets a record for it
      // with an empty text, unlike AddItem, which writes "_empty_".
      ASSERT_NE(item->Captions().Find(QStringLiteral("ITA")), nullptr);
      EXPECT_EQ(item->Captions().Find(QStringLiteral("ITA"))->Caption, QString());
    }
  }
}

TEST_F(GridTest, ConfirmRevokeAndFindNext) {
  TStringGridLng g;
  fill(g);
  EXPECT_FALSE(g.RowItem(3)->GetCaptionConfirmed(DEU));
  g.SelectCell(0, 3);
  // The selection covers the whole row, name column included. FRA has no text there and is
  // confirmed all the same.
  g.SetSelection({0, 3, 3, 3});
  g.ConfirmSelection();
  EXPECT_TRUE(g.RowItem(3)->GetCaptionConfirmed(DEU));
  EXPECT_TRUE(g.RowItem(3)->GetCaptionConfirmed(FRA));
  EXPECT_EQ(g.Row(), 4) << "moves one row down";
  g.SetSelection({2, 2, 2, 2});
  g.RevokeSelection();
  EXPECT_FALSE(g.RowItem(2)->GetCaptionConfirmed(DEU));
  // The search starts at the ENU cell of the comment row and stops at the one caption revoked
  // above, column 2 of row 2. Once that is confirmed again nothing is left, and the failed search
  // must not move the current row.
  g.SelectCell(1, 1);
  EXPECT_TRUE(g.FindNextToConfirm());
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(g.Row(), 2);
  g.SetSelection({2, 2, 2, 2});
  g.ConfirmSelection();
  g.SelectCell(1, 1);
  EXPECT_FALSE(g.FindNextToConfirm());
  EXPECT_EQ(g.Row(), 1);
}

TEST_F(GridTest, ItemsClipboardBetweenFiles) {
  TStringGridLng a, b;
  fill(a);
  fill(b);
  // Renaming this item in b leaves Save as the only name that clashes, so one paste shows both
  // outcomes: Open goes in before row 2, while Save is refused with a message.
  b.RowItem(2)->SetName(QStringLiteral("Form2.Open.Caption"));
  a.SetSelection({0, 2, 0, 3});
  TGrdLngSelection sel;
  a.FillSelection(sel, false);
  ASSERT_EQ(sel.Lng().ItemCount(), 2);
  b.SelectCell(0, 2);
  b.SetModified(false);
  b.InsertSelection(sel);
  EXPECT_EQ(Prompt.Messages, QStringList{QStringLiteral("Item Form1.Save.Caption already exists! Ignored.")});
  EXPECT_TRUE(b.Modified());
  EXPECT_EQ(b.RowItem(2)->Name(), QStringLiteral("Form1.Open.Caption"));
  EXPECT_EQ(b.RowItem(2)->DoGetCaption(DEU), QStringLiteral("Ö&ffnen"));
  a.SetSelection({0, 2, 0, 2});
  a.FillSelection(sel, true);
  EXPECT_EQ(a.RowCount(), 4) << "cut removes the rows";
}

TEST_F(GridTest, LocateOnlyOwnMessagesInsideTheGrid) {
  TStringGridLng g, other;
  fill(g);
  TMsgInfo msg;
  // Obj ties a message to its grid, Info1 is the row and Info2 the column. A message of another
  // grid is refused even if its cell exists here, and so is row 99, beyond the last row.
  msg.Obj = &other;
  msg.Info1 = 2;
  msg.Info2 = 2;
  EXPECT_FALSE(g.Locate(msg));
  msg.Obj = &g;
  msg.Info1 = 99;
  EXPECT_FALSE(g.Locate(msg));
  msg.Info1 = 3;
  EXPECT_TRUE(g.Locate(msg));
  EXPECT_EQ(g.Row(), 3);
  EXPECT_EQ(g.Col(), 2);
}

TEST_F(GridTest, AddAndDeleteLanguage) {
  TStringGridLng g;
  fill(g);
  // The new language starts with the ENU text in each caption and unconfirmed, so it still counts
  // as work to do. Deleting a language below takes away its column and its entry in the file.
  g.AddLanguage(QStringLiteral("ITA"));
  EXPECT_EQ(g.RowItem(2)->DoGetCaption(QStringLiteral("ITA")), QStringLiteral("&Open"));
  EXPECT_FALSE(g.RowItem(2)->GetCaptionConfirmed(QStringLiteral("ITA")));
  EXPECT_EQ(g.ColCount(), 4) << "the caller shows the new column";
  g.DeleteLanguage(DEU);
  EXPECT_EQ(g.VisibleLanguages(), QStringLiteral("ENU,FRA"));
  EXPECT_FALSE(g.HasLanguage(DEU));
}

TEST_F(GridTest, LoadAndSave) {
  QTemporaryDir dir;
  TStringGridLng g;
  fill(g);
  const QString file = dir.filePath(QStringLiteral("sample.lng"));
  // Setting the flag first makes sure that it is the save that clears it.
  g.SetModified(true);
  ASSERT_TRUE(g.SaveToFile(file));
  EXPECT_FALSE(g.Modified());
  TStringGridLng h;
  ASSERT_TRUE(h.LoadFromFile(file));
  EXPECT_EQ(h.ColCount(), 1) << "loading shows no language";
  h.ShowAllLanguages();
  EXPECT_EQ(h.HeldText(2, 2), QStringLiteral("Ö&ffnen"));
  EXPECT_TRUE(h.Language()->MainCaptionUpdate());
  EXPECT_FALSE(h.LoadFromFile(dir.filePath(QStringLiteral("missing.lng"))));
}

}  // namespace
