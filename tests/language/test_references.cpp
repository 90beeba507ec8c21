// Reference tags, hot-key removal and the one-line caption form.

#include "testutil.h"

#include "support/exceptions.h"

namespace {

// Checks how a caption that holds a reference tag is replaced by the caption of the item it names,
// and two text helpers beside it: removing hot keys and the one-line form of a caption. A
// reference is looked up in the item's own language first and then in the general language known
// to the languages manager. Reading with true as the second argument of GetCaption follows the
// tags, reading with false gives the stored text.
const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");

class ReferenceTest : public LanguageTest {
protected:
  // Adds an item with an ENU caption. The language keeps the item, so the pointer is not deleted
  // here.
  TLangItem* add(TLanguage& l, const QString& name, const QString& enu) {
    TLangItem* item = l.Add(name, false);
    item->SetCaption(ENU, enu);
    return item;
  }
};

TEST_F(ReferenceTest, RefAndShortRefWithinTheFile) {
  TLanguage l;
  add(l, QStringLiteral("*slngDefAboutCap"), QStringLiteral("&About..."));
  TLangItem* hint = add(l, QStringLiteral("*slngDefAboutHnt"), QStringLiteral("!$!ShRef!*slngDefAboutCap"));
  // Tag and target name are both matched without regard to case. In the next items an unknown tag
  // such as Xyz works like Ref and keeps the "&", while ShRef in any case removes it.
  TLangItem* same = add(l, QStringLiteral("Form1.About.Caption"), QStringLiteral("!$!ref!*SLNGDEFABOUTCAP"));
  TLangItem* other = add(l, QStringLiteral("Form1.About.Hint"), QStringLiteral("!$!Xyz!*slngDefAboutCap"));
  TLangItem* upper = add(l, QStringLiteral("Form2.About.Hint"), QStringLiteral("!$!SHREF!*slngDefAboutCap"));
  EXPECT_EQ(hint->GetCaption(ENU, true), QStringLiteral("About..."));
  EXPECT_EQ(hint->GetCaption(ENU, false), QStringLiteral("!$!ShRef!*slngDefAboutCap"));
  EXPECT_EQ(same->GetCaption(ENU, true), QStringLiteral("&About..."));
  EXPECT_EQ(other->GetCaption(ENU, true), QStringLiteral("&About..."));
  EXPECT_EQ(upper->GetCaption(ENU, true), QStringLiteral("About..."));
  // The option marks references that find no target, as the next test shows; GetCaptionIsRef asks
  // just whether the stored text is a tag.
  EXPECT_TRUE(hint->Options().Contains(ioReference) == false) << "a resolvable source is no reference item";
  EXPECT_TRUE(hint->GetCaptionIsRef(ENU));
}

TEST_F(ReferenceTest, UnresolvableTagsStayAsTheyAre) {
  TLanguage l;
  TLangItem* missing = add(l, QStringLiteral("Form1.A.Caption"), QStringLiteral("!$!Ref!Missing.Item"));
  // Without the "!" after the tag there is no target name to look up, so the text stays whole.
  TLangItem* noBang = add(l, QStringLiteral("Form1.B.Caption"), QStringLiteral("!$!RefMissing"));
  EXPECT_EQ(missing->ReferenceCaption(), QStringLiteral("!$!Ref!Missing.Item"));
  EXPECT_TRUE(missing->Options().Contains(ioReference));
  EXPECT_EQ(noBang->ReferenceCaption(), QStringLiteral("!$!RefMissing"));
}

TEST_F(ReferenceTest, TargetsFallBackToTheGeneralUnit) {
  TLanguage general(QStringLiteral("general"));
  add(general, QStringLiteral("*slngDefOKCap"), QStringLiteral("&OK"));
  general.Item(0)->SetCaption(DEU, QStringLiteral("&OK"));
  LanguagesManager().SetGeneralLanguage(&general);
  TLanguage l;
  // The target exists only in the general language, spelled OKCap there and OkCap here. Each
  // language of the caption has its own tag, so ENU keeps the "&" and DEU drops it.
  TLangItem* btn = add(l, QStringLiteral("Form1.BtnOK.Caption"), QStringLiteral("!$!Ref!*slngDefOkCap"));
  btn->SetCaption(DEU, QStringLiteral("!$!ShRef!*slngDefOkCap"));
  EXPECT_EQ(btn->GetCaption(ENU, true), QStringLiteral("&OK"));
  EXPECT_EQ(btn->GetCaption(DEU, true), QStringLiteral("OK"));
  EXPECT_EQ(btn->GetCaption(QStringLiteral("FRA"), true), QString()) << "a missing language of the target is empty";
}

TEST_F(ReferenceTest, CyclesRaiseAndClearTheGuards) {
  TLanguage l;
  TLangItem* self = l.Add(QStringLiteral("Form1.Self.Caption"), false);
  self->CapItem(ENU)->Caption = QStringLiteral("!$!Ref!Form1.Self.Caption");
  try {
    self->GetCaption(ENU, true);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Recursion detected: Form1.Self.Caption"));
  }
  TLangItem* a = l.Add(QStringLiteral("Form1.A.Caption"), false);
  TLangItem* b = l.Add(QStringLiteral("Form1.B.Caption"), false);
  a->CapItem(ENU)->Caption = QStringLiteral("!$!Ref!Form1.B.Caption");
  b->CapItem(ENU)->Caption = QStringLiteral("!$!Ref!Form1.A.Caption");
  // A leads to B and B back to A, so the second visit to A raises.
  EXPECT_THROW(a->GetCaption(ENU, true), Exception);
  // The guards were cleared on the way out: breaking the cycle resolves again.
  b->CapItem(ENU)->Caption = QStringLiteral("Text");
  // A guard left set on either item would raise here again, although the cycle is gone.
  EXPECT_EQ(a->GetCaption(ENU, true), QStringLiteral("Text"));
}

TEST_F(ReferenceTest, ChainOfAThousandLinksResolves) {
  TLanguage l;
  const int n = 1000;
  for (int i = 0; i < n; ++i) {
    TLangItem* item = l.Add(QStringLiteral("Chain.Item%1").arg(i), false);
    item->CapItem(ENU)->Caption =
        i + 1 < n ? QStringLiteral("!$!Ref!Chain.Item%1").arg(i + 1) : QStringLiteral("&End of chain");
  }
  // The first link becomes a ShRef while the others stay Ref. The "&" at the end of the chain
  // therefore travels through 998 plain links and is removed by the first item.
  l.Item(0)->CapItem(ENU)->Caption = QStringLiteral("!$!ShRef!Chain.Item1");
  EXPECT_EQ(l.Item(0)->ReferenceCaption(), QStringLiteral("End of chain"));
}

TEST_F(ReferenceTest, HotKeyRemoval) {
  // A doubled "&" stands for one real "&", a single one vanishes. With farEast the whole "(&A)"
  // goes, without it just the "&". The last row has a character of two UTF-16 units before the hot
  // key.
  struct Case {
    const char* in;
    bool farEast;
    const char* out;
  } cases[] = {
      {"Save &As...", false, "Save As..."},
      {"Fish && Chips", false, "Fish & Chips"},
      {"&", false, ""},
      {"添加(&A)...", true, "添加..."},
      {"添加(&A)...", false, "添加(A)..."},
      {"(&A)", true, ""},
      {"\xF0\x9F\x98\x80&x", false, "\xF0\x9F\x98\x80x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(RemoveHotKeys(QString::fromUtf8(c.in), c.farEast), QString::fromUtf8(c.out));
  }
}

TEST_F(ReferenceTest, OneLineForm) {
  TLanguage l;
  TLangItem* item = l.Add(QStringLiteral("Form1.Lbl.Caption"), false);
  // The text holds a backslash and an "n", not a line feed. That pair becomes CR LF; with a
  // capital "N" it stays as typed.
  item->SetCaptionAsOneLine(DEU, QStringLiteral("Zeile 1\\nZeile 2"));
  EXPECT_EQ(item->DoGetCaption(DEU), QStringLiteral("Zeile 1\r\nZeile 2"));
  item->SetCaptionAsOneLine(DEU, QStringLiteral("Zeile 1\\NZeile 2"));
  EXPECT_EQ(item->DoGetCaption(DEU), QStringLiteral("Zeile 1\\NZeile 2"));
}

}  // namespace
