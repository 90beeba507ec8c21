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


class GridTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    SetUserPrompt(&Prompt);
  }
  void TearDown() override { SetUserPrompt(nullptr); }

  // A grid over ENU, DEU, FRA with the rows: comment, Form1.Open.Caption, Form1.Save.Caption, "-".
  void fill(TStringGridLng& g) {
    auto l = std::make_unique<TLanguageEx>(QStringLiteral("sample"));
    l->SetMainCaptionUpdate(true);
    l->AddLanguage(DEU);
    l->AddLanguage(FRA);
    l->Add(QStringLiteral(";Main window"), true);
    TLangItem* open = l->Add(QStringLiteral("Form1.Open.Caption"), false);
    open->SetCaption(ENU, QStringLiteral("&Open"));
    open->SetCaption(DEU, QStringLiteral("Ö&ffnen"));
    open->SetCaption(FRA, QStringLiteral("&Ouvrir"));
    TLangItem* save = l->Add(QStringLiteral("Form1.Save.Caption"), false);
    save->SetCaption(ENU, QStringLiteral("&Save"));
    save->SetCaption(DEU, QStringLiteral("&Speichern"));
    save->SetCaption(ENU, QStringLiteral("&Save all"));  // DEU unconfirmed, FRA never set
    l->Add(QStringLiteral("-"), true);
    g.SetLanguage(std::move(l));
    g.ShowAllLanguages();
  }

  TRecordingPrompt Prompt;
};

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
  g.ShowLanguage(QStringLiteral("deu"), 1);
  EXPECT_EQ(g.VisibleLanguages(), QStringLiteral("DEU,ENU,FRA"));
}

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
  open->SetCaption(FRA, QStringLiteral("Ligne 1\r\nLigne 2"));
  g.RowItem(3)->SetCaption(FRA, QStringLiteral("!$!ShRef!Form1.Open.Caption"));
  EXPECT_EQ(g.GetCellText(2, 3), QStringLiteral("Ligne 1\u00B6\r\nLigne 2"));
  g.ShowCRMarker = false;
  EXPECT_EQ(g.GetCellText(2, 3), QStringLiteral("Ligne 1\r\nLigne 2"));
  EXPECT_EQ(g.GetCellText(3, 3), QStringLiteral("!$!ShRef!Form1.Open.Caption"));
  g.EvaluateRef = true;
  EXPECT_EQ(g.GetCellText(3, 3), QStringLiteral("Ligne 1\r\nLigne 2"));
}

TEST_F(GridTest, CellColoursByState) {
  TStringGridLng g;
  fill(g);
  g.RowItem(2)->SetCaption(DEU, QStringLiteral("!$!Ref!Form1.Save.Caption"));
  g.RowItem(3)->RemoveLanguage(FRA);
  TLangItem* bad = g.AddItem(QStringLiteral("NoDotName"), false, 0, true);
  bad->SetCaption(ENU, QStringLiteral("Copy %d files"));
  bad->SetCaption(DEU, QStringLiteral("Dateien kopieren"));
  const int badRow = g.RowCount() - 1;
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
  EXPECT_EQ(notified, 2);
}

TEST_F(GridTest, EditOfTheMainLanguageUpdatesCopiesAndEscapeRestores) {
  TStringGridLng g;
  fill(g);
  g.AllowFirstLanguageEdit = true;
  TLangItem* open = g.RowItem(2);
  open->SetCaption(DEU, QStringLiteral("&Open"));
  open->SetCaption(FRA, QStringLiteral("&Open"));
  ASSERT_TRUE(g.SelectCell(1, 2));
  g.EditorShown();
  g.SetEditText(1, 2, QStringLiteral("&Open file"));
  EXPECT_EQ(open->DoGetCaption(DEU), QStringLiteral("&Open file"));
  EXPECT_EQ(open->DoGetCaption(FRA), QStringLiteral("&Open file"));
  g.CancelEdit();
  EXPECT_EQ(open->DoGetCaption(ENU), QStringLiteral("&Open"));
  EXPECT_EQ(g.HeldText(1, 2), QStringLiteral("&Open"));
}

TEST_F(GridTest, WhoMayEdit) {
  TStringGridLng g;
  fill(g);
  EXPECT_FALSE(g.CanEditCell(2, 0));
  EXPECT_FALSE(g.CanEditCell(2, 1));
  EXPECT_TRUE(g.CanEditCell(2, 2));
  EXPECT_FALSE(g.CanEditCell(1, 2)) << "comment rows";
  g.AllowFirstLanguageEdit = true;
  EXPECT_TRUE(g.CanEditCell(2, 1));
  g.RowItem(3)->SetCaption(ENU, QStringLiteral("!$!Ref!Missing.Item"));
  EXPECT_FALSE(g.CanEditCell(3, 2)) << "reference items";
  g.AllowReferenceItemEdit = true;
  EXPECT_TRUE(g.CanEditCell(3, 2));
  g.BeginUpdate();
  EXPECT_FALSE(g.CanEditCell(2, 2));
  g.EndUpdate();
}

TEST_F(GridTest, AddingAndRenamingItems) {
  TStringGridLng g;
  fill(g);
  TLangItem* added = g.AddItem(QStringLiteral("Form1.New.Caption"), false, 3, true);
  EXPECT_EQ(g.RowItem(4), added);
  EXPECT_EQ(added->DoGetCaption(FRA), QStringLiteral("_empty_"));
  EXPECT_TRUE(g.Modified());
  try {
    g.AddItem(QStringLiteral("FORM1.new.caption"), false, 0, true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ID not unique!"));
  }
  try {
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
  g.DeleteSelectedItems();
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.RowItem(2)->Name(), QStringLiteral("Form1.Save.Caption"));
  EXPECT_EQ(g.Row(), 2);
}

TEST_F(GridTest, ConfirmRevokeAndFindNext) {
  TStringGridLng g;
  fill(g);
  EXPECT_FALSE(g.RowItem(3)->GetCaptionConfirmed(DEU));
  g.SelectCell(0, 3);
  g.SetSelection({0, 3, 3, 3});
  g.ConfirmSelection();
  EXPECT_TRUE(g.RowItem(3)->GetCaptionConfirmed(DEU));
  EXPECT_TRUE(g.RowItem(3)->GetCaptionConfirmed(FRA));
  EXPECT_EQ(g.Row(), 4) << "moves one row down";
  g.SetSelection({2, 2, 2, 2});
  g.RevokeSelection();
  EXPECT_FALSE(g.RowItem(2)->GetCaptionConfirmed(DEU));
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
