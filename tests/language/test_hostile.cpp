// Files shaped to hurt: reference chains as long as the file (and going on in
// the general unit), cycles at their end, and items of very many codes.

#include "testutil.h"

#include "language/refchains.h"
#include "support/exceptions.h"

#include <functional>

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");

QString linkName(const QString& APrefix, int AIndex) { return QStringLiteral("%1.Item%2").arg(APrefix).arg(AIndex); }

// Items APrefix.Item0 .. Item(ACount-1) in a language, each ENU caption
// "!$!Ref!" the next item, the last one ALast.
void addChain(TLanguage& ALanguage, const QString& APrefix, int ACount, const QString& ALast) {
  for (int i = 0; i < ACount; ++i) {
    TLangItem* item = ALanguage.Add(linkName(APrefix, i), false);
    item->CapItem(ENU)->Caption =
        i + 1 < ACount ? QStringLiteral("!$!Ref!") + linkName(APrefix, i + 1) : ALast;
  }
}

// The same chain as a file: item i refers to item i+1 (AForward) or i-1.
QByteArray chainFile(int ACount, bool AForward) {
  QStringList items;
  for (int i = 0; i < ACount; ++i) {
    const int target = AForward ? i + 1 : i - 1;
    const QString cap = target < 0 || target >= ACount ? QStringLiteral("Fish &amp;&amp; Chips")
                                                       : QStringLiteral("!$!Ref!") + linkName(QStringLiteral("C"), target);
    items.append(QStringLiteral("<Item Name=\"%1\"><Values><Val Lng=\"ENU\" Cap=\"%2\"/></Values></Item>")
                     .arg(linkName(QStringLiteral("C"), i), cap));
  }
  return LngText(items);
}

QString recursionMessage(const std::function<void()>& AEvaluate) {
  try {
    AEvaluate();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

class HostileTest : public LanguageTest {};

constexpr int kLongChain = 40000;

// Before: one stack frame per link, and 40,000 links overflowed the stack.
TEST_F(HostileTest, LongChainsResolveInOneFileAndThroughTheGeneralUnit) {
  TLanguage general(QStringLiteral("general"));
  addChain(general, QStringLiteral("G"), kLongChain / 2, QStringLiteral("&&General &end"));
  LanguagesManager().SetGeneralLanguage(&general);
  TLanguage l;
  addChain(l, QStringLiteral("L"), kLongChain / 2, QStringLiteral("!$!ShRef!") + linkName(QStringLiteral("G"), 0));
  addChain(l, QStringLiteral("Own"), kLongChain, QStringLiteral("Own end"));
  TLangItem* first = l.Item(0);
  EXPECT_EQ(first->PeekCaption(ENU, true), QStringLiteral("&General end")) << "one SHRef link: hot keys removed once";
  first->CapItem(ENU)->Caption = QStringLiteral("!$!SHRef!") + linkName(QStringLiteral("L"), 1);
  EXPECT_EQ(first->PeekCaption(ENU, true), QStringLiteral("General end")) << "two SHRef links: twice";
  EXPECT_EQ(l.FindItem(QStringLiteral("Own.Item0"))->ReferenceCaption(), QStringLiteral("Own end"));
  // Peeking creates no record, getting does on every item it passes (as before).
  EXPECT_EQ(first->PeekCaption(QStringLiteral("FRA"), true), QString());
  EXPECT_EQ(first->Captions().Find(QStringLiteral("FRA")), nullptr);
  for (int i = 0; i < l.ItemCount(); ++i) l.Item(i)->CapItem(DEU)->Caption = l.Item(i)->PeekCaption(ENU, false);
  EXPECT_EQ(first->PeekCaption(DEU, true), QString()) << "the general unit's items have no DEU caption";
  EXPECT_EQ(general.Item(0)->Captions().Find(DEU), nullptr);
  EXPECT_EQ(first->GetCaption(DEU, true), QString());
  EXPECT_NE(general.Item(0)->Captions().Find(DEU), nullptr);
  EXPECT_EQ(general.Item(1)->Captions().Find(DEU), nullptr) << "an empty caption links nowhere";
}

TEST_F(HostileTest, ACycleAtTheEndOfALongChainNamesTheItemMetTwice) {
  TLanguage l;
  addChain(l, QStringLiteral("Tail"), kLongChain, QStringLiteral("!$!Ref!Loop.A"));
  l.Add(QStringLiteral("Loop.A"), false)->CapItem(ENU)->Caption = QStringLiteral("!$!Ref!Loop.B");
  l.Add(QStringLiteral("Loop.B"), false)->CapItem(ENU)->Caption = QStringLiteral("!$!Ref!Loop.A");
  TLangItem* head = l.Item(0);
  EXPECT_EQ(recursionMessage([&] { head->PeekCaption(ENU, true); }), QStringLiteral("Recursion detected: Loop.A"));
  EXPECT_EQ(recursionMessage([&] { l.FindItem(QStringLiteral("Loop.B"))->GetCaption(ENU, true); }),
            QStringLiteral("Recursion detected: Loop.B"));
  // Every guard was cleared: the chain resolves once the cycle is broken.
  l.FindItem(QStringLiteral("Loop.B"))->CapItem(ENU)->Caption = QStringLiteral("Out");
  EXPECT_EQ(head->PeekCaption(ENU, true), QStringLiteral("Out"));
}

// The batch evaluation (loading, states, checks) gives what PeekCaption
// gives, item by item, on a file of many small shapes.
TEST_F(HostileTest, BatchEvaluationAgreesWithPeekCaption) {
  TLanguage general(QStringLiteral("general"));
  auto put = [](TLanguage& ALanguage, const QString& AName, const QString& ACode, const QString& AText) {
    TLangItem* item = ALanguage.FindItem(AName);
    if (!item) item = ALanguage.Add(AName, false);
    item->CapItem(ACode)->Caption = AText;
    item->UpdateOptions();
  };
  put(general, QStringLiteral("Gen.Ok"), ENU, QStringLiteral("&&&&O&K"));
  put(general, QStringLiteral("Gen.Link"), ENU, QStringLiteral("!$!SHRef!Gen.Ok"));
  put(general, QStringLiteral("Gen.Self"), ENU, QStringLiteral("!$!Ref!Gen.Self"));
  put(general, QStringLiteral("Shared"), ENU, QStringLiteral("from general"));
  LanguagesManager().SetGeneralLanguage(&general);
  TLanguage l;
  const std::pair<const char*, const char*> items[] = {
      {"A.Text", "&Plain"},
      {"A.Ref", "!$!Ref!A.Text"},
      {"A.Short", "!$!SHRef!A.Ref"},
      {"A.Short2", "!$!shref!A.Short"},
      {"A.Missing", "!$!Ref!Nowhere"},
      {"A.NoBang", "!$!RefNowhere"},
      {"A.ToComment", "!$!SHRef!Comment"},
      {"A.ToGeneral", "!$!SHRef!Gen.Link"},
      {"A.ToGeneralSelf", "!$!Ref!Gen.Self"},
      {"A.Shared", "!$!Ref!Shared"},
      {"A.Cycle1", "!$!Ref!A.Cycle2"},
      {"A.Cycle2", "!$!SHRef!A.Cycle1"},
      {"A.IntoCycle", "!$!Ref!A.Cycle1"},
      {"A.Quirk", "Hello!A.Text"},  // followed only while the item counts as a reference
  };
  for (const auto& [name, enu] : items) put(l, QString::fromLatin1(name), ENU, QString::fromLatin1(enu));
  l.Add(QStringLiteral("Comment"), true);
  put(l, QStringLiteral("A.Quirk"), DEU, QStringLiteral("!$!Ref!A.Missing"));
  put(l, QStringLiteral("A.Missing"), DEU, QStringLiteral("Hallo!A.Short"));
  put(l, QStringLiteral("A.Short"), DEU, QStringLiteral("!$!SHRef!A.Ref"));
  for (const QString& code : {ENU, DEU}) {
    TReferenceChains chains(code);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first remembered
      for (int i = 0; i < l.ItemCount(); ++i) {
        TLangItem* item = l.Item(i);
        SCOPED_TRACE((code + QLatin1Char(' ') + item->Name()).toStdString());
        QString expected;
        bool cycle = false;
        try {
          expected = item->PeekCaption(code, true);
        } catch (const Exception&) {
          cycle = true;
        }
        QString text = QStringLiteral("untouched");
        EXPECT_EQ(chains.Evaluate(item, text), !cycle);
        EXPECT_EQ(text, cycle ? QStringLiteral("untouched") : expected);
      }
    }
  }
}

// The options of an item are computed when it is read, against the items
// read before it: a forward link counts as unresolved. Loading keeps the
// chains it followed, so these must equal the options of the file built item
// by item.
TEST_F(HostileTest, OptionsAfterLoadingAreThoseOfTheItemsReadSoFar) {
  TLanguage general(QStringLiteral("general"));
  general.Add(QStringLiteral("Late"), false)->SetCaption(ENU, QStringLiteral("general text"));
  LanguagesManager().SetGeneralLanguage(&general);
  struct Case {
    const char* name;
    const char* enu;
    bool reference;
  } cases[] = {
      {"B.Text", "text", false},
      {"B.Back", "!$!Ref!B.Text", false},
      {"B.Back2", "!$!SHRef!B.Back", false},
      {"F.Fwd", "!$!Ref!F.End", true},  // F.End is not read yet
      {"F.End", "forward end", false},
      {"F.Later", "!$!Ref!F.Fwd", false},  // by now F.Fwd leads to F.End
      {"C.One", "!$!Ref!C.Two", true},
      {"C.Two", "!$!Ref!C.One", true},  // a cycle
      {"C.Into", "!$!Ref!C.One", true},
      {"M.Missing", "!$!Ref!Nowhere", true},
      {"M.ToMissing", "!$!Ref!M.Missing", true},
      {"L.Early", "!$!Ref!Late", false},  // not in the file yet: the general unit's
      {"Late", "!$!Ref!Nowhere", true},
      {"L.Now", "!$!Ref!Late", true},  // now the file's own
      {"L.Again", "!$!Ref!L.Early", true},
  };
  QStringList lines;
  for (const Case& c : cases)
    lines.append(QStringLiteral("<Item Name=\"%1\"><Values><Val Lng=\"ENU\" Cap=\"%2\"/></Values></Item>")
                     .arg(QLatin1String(c.name), QLatin1String(c.enu)));
  TLanguage loaded;
  ASSERT_TRUE(loaded.LoadFromFile(writeFile(QStringLiteral("options.lng"), LngText(lines))));
  ASSERT_EQ(loaded.ItemCount(), int(std::size(cases)));
  for (int i = 0; i < loaded.ItemCount(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(loaded.Item(i)->Options().Contains(ioReference), cases[i].reference);
  }
  // The same for long chains in both directions, against a file built item by item.
  for (const bool forward : {false, true}) {
    SCOPED_TRACE(forward ? "forward chain" : "backward chain");
    TLanguage file;
    ASSERT_TRUE(file.LoadFromFile(writeFile(QStringLiteral("chain.lng"), chainFile(2000, forward))));
    TLanguage built;
    for (int i = 0; i < file.ItemCount(); ++i) {
      TLangItem* item = built.Add(file.Item(i)->Name(), false);
      item->CapItem(ENU)->Caption = file.Item(i)->PeekCaption(ENU, false);
      item->UpdateOptions();
    }
    int references = 0;
    for (int i = 0; i < file.ItemCount(); ++i) {
      ASSERT_EQ(file.Item(i)->Options(), built.Item(i)->Options()) << i;
      references += file.Item(i)->Options().Contains(ioReference) ? 1 : 0;
    }
    EXPECT_EQ(references, forward ? 1999 : 0);
  }
}

// Codes are looked up through an index above a few dozen per item; what a
// look-up finds, and a second record of one code, must not depend on it.
TEST_F(HostileTest, ManyCodesInOneItemReadAsFewDo) {
  for (const int codes : {5, 20000}) {
    SCOPED_TRACE(codes);
    QString values;
    for (int i = 0; i < codes; ++i) values += QStringLiteral("<Val Lng=\"X%1\" Cap=\"c%1\"/>").arg(i);
    // "x1" differs from "X1" in case only: a record of its own, not a new language.
    values += QStringLiteral("<Val Lng=\"x1\" Cap=\"lower\"/>");
    const QString item = QStringLiteral("<Item Name=\"A.Many\"><Values>%1</Values></Item>");
    const QString second = QStringLiteral("<Item Name=\"A.Next\"><Values><Val Lng=\"X3\" Cap=\"n\"/></Values></Item>");
    TLanguage l;
    ASSERT_TRUE(l.LoadFromFile(writeFile(QStringLiteral("many.lng"), LngText({item.arg(values), second}))));
    EXPECT_EQ(l.LoadError(), QString());
    ASSERT_EQ(l.ItemCount(), 2);
    TLangItem* many = l.Item(0);
    EXPECT_EQ(many->Captions().Count(), codes + 1);
    EXPECT_EQ(l.LangCount(), codes + 1) << "ENU first, then every code once";
    EXPECT_EQ(many->PeekCaption(QStringLiteral("X%1").arg(codes - 1), false), QStringLiteral("c%1").arg(codes - 1));
    EXPECT_EQ(many->PeekCaption(QStringLiteral("x1"), false), QStringLiteral("lower"));
    EXPECT_EQ(many->Captions().Find(QStringLiteral("X3")), many->Captions().Find(QStringLiteral("X3")));
    EXPECT_EQ(many->Captions().Find(ENU), nullptr);
    // Renaming and removing keep the look-ups right.
    many->RenameLanguage(QStringLiteral("X2"), QStringLiteral("Y2"));
    EXPECT_EQ(many->Captions().Find(QStringLiteral("X2")), nullptr);
    EXPECT_EQ(many->PeekCaption(QStringLiteral("Y2"), false), QStringLiteral("c2"));
    EXPECT_EQ(many->Captions().Count(), codes + 1);

    // A second record of one code stops the reading there.
    const QString dup = values + QStringLiteral("<Val Lng=\"X%1\" Cap=\"again\"/>").arg(codes - 1);
    TLanguage d;
    ASSERT_TRUE(d.LoadFromFile(writeFile(QStringLiteral("dup.lng"), LngText({item.arg(dup), second}))));
    EXPECT_TRUE(d.LoadError().contains(QStringLiteral("Duplicates not allowed"))) << d.LoadError().toStdString();
    ASSERT_EQ(d.ItemCount(), 1);
    EXPECT_EQ(d.Item(0)->Captions().Count(), codes + 1);
    EXPECT_EQ(d.Item(0)->PeekCaption(QStringLiteral("X%1").arg(codes - 1), false), QStringLiteral("c%1").arg(codes - 1));
  }
}

}  // namespace
