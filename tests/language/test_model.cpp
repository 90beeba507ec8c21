// The language model: counters and confirmation, propagation of source
// edits, caption states, options, item and language operations.

#include "testutil.h"

#include <QBuffer>

#include "support/exceptions.h"

namespace {

// The source language, against which the other captions are measured. It stands first in the
// language list even when a test adds only another code.
const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");

class ModelTest : public LanguageTest {};

// In these steps a translation is confirmed while its counter equals the source's. ENU and DEU
// both reach 1; the source edit takes ENU to 2 and leaves DEU at 1, unconfirmed. Confirming lifts
// DEU to 2, and revoking puts it back to 1.
TEST_F(ModelTest, CountersFollowSourceAndTranslationEdits) {
  TLanguage l;
  TLangItem* item = l.Add(QStringLiteral("Form1.Caption"), false);
  item->CapItem(ENU);
  item->CapItem(DEU);
  item->SetCaption(ENU, QStringLiteral("Open"));
  EXPECT_EQ(item->GetCounter(ENU), 1u);
  item->SetCaption(DEU, QStringLiteral("Öffnen"));
  EXPECT_EQ(item->GetCounter(DEU), 1u);
  EXPECT_TRUE(item->GetCaptionConfirmed(DEU));
  item->SetCaption(ENU, QStringLiteral("Open file"));
  EXPECT_EQ(item->GetCounter(ENU), 2u);
  EXPECT_FALSE(item->GetCaptionConfirmed(DEU));
  // DEU is still at 1, so no translation has caught up with revision 2 yet, and a further edit
  // stays within that revision.
  item->SetCaption(ENU, QStringLiteral("Open a file"));
  EXPECT_EQ(item->GetCounter(ENU), 2u) << "source edits in a row count as one revision";
  item->SetCaptionConfirmed(DEU, true);
  EXPECT_EQ(item->GetCounter(DEU), 2u);
  item->SetCaptionConfirmed(DEU, false);
  EXPECT_EQ(item->GetCounter(DEU), 1u);
}

// Counters are unsigned 32-bit numbers, so revoking at 0 wraps to 4294967295. This huge value must
// neither pass for confirmed nor keep the next source edit from taking ENU from 0 to 1.
TEST_F(ModelTest, RevokingAtCounterZeroWrapsAndNextSourceEditStillCounts) {
  TLanguage l;
  TLangItem* item = l.Add(QStringLiteral("Form1.Caption"), false);
  item->SetCaptionConfirmed(DEU, false);
  EXPECT_EQ(item->GetCounter(DEU), 4294967295u);
  EXPECT_EQ(item->MaxTranslatedCounter(), 4294967295u);
  EXPECT_FALSE(item->GetCaptionConfirmed(DEU));
  item->SetCaption(ENU, QStringLiteral("Open"));
  EXPECT_EQ(item->GetCounter(ENU), 1u);
}

TEST_F(ModelTest, SourceEditPropagatesToUntranslatedCopiesOnlyWhenAsked) {
  // The same edit runs with propagation on and off; only the text in DEU and the AutoModified flag
  // may differ between the rounds.
  for (bool update : {true, false}) {
    SCOPED_TRACE(update);
    TLanguage l;
    l.AddLanguage(DEU);
    l.AddLanguage(FRA);
    l.SetMainCaptionUpdate(update);
    TLangItem* item = l.InsertItem(QStringLiteral("Form1.BtnOpen.Caption"), false, 0);
    // InsertItem fills a listed language with this placeholder, which marks the caption as not
    // translated.
    EXPECT_EQ(item->DoGetCaption(DEU), QStringLiteral("_empty_"));
    item->SetCaption(ENU, QStringLiteral("Open"));
    EXPECT_EQ(item->AutoModified(), update);
    EXPECT_EQ(item->DoGetCaption(DEU), update ? QStringLiteral("Open") : QStringLiteral("_empty_"));
    EXPECT_EQ(item->GetCounter(ENU), 1u);
    // Propagated text is no translation: DEU keeps counter 0 while the source goes to 1, so the
    // caption stays unconfirmed.
    EXPECT_EQ(item->GetCounter(DEU), 0u);
    EXPECT_FALSE(item->GetCaptionConfirmed(DEU));
  }
}

TEST_F(ModelTest, PropagationIsCaseSensitive) {
  TLanguage l;
  l.SetMainCaptionUpdate(true);
  TLangItem* item = l.Add(QStringLiteral("Form1.Caption"), false);
  item->SetCaption(ENU, QStringLiteral("Open"));
  item->SetCaption(DEU, QStringLiteral("OPEN"));
  item->SetCaption(FRA, QStringLiteral("Open"));
  // A translation follows the source only while it holds exactly the old source text. FRA has
  // "Open" and becomes "Close"; "OPEN" in DEU differs in case, counts as a translation of its own
  // and stays.
  item->SetCaption(ENU, QStringLiteral("Close"));
  EXPECT_EQ(item->DoGetCaption(DEU), QStringLiteral("OPEN"));
  EXPECT_EQ(item->DoGetCaption(FRA), QStringLiteral("Close"));
}

TEST_F(ModelTest, CaptionStatesAgainstReference) {
  // Entries with an index may change places, which gives icFormatChanged; plain %s and %d take
  // their arguments in order, so swapping them is an error. The surplus %s gives icLinkTagError
  // because the reference has its link count as third entry, where the translation has %s. The
  // letter case of the placeholder, the tags and "_empty_" does not matter.
  struct Case {
    const char* reference;
    const char* translation;
    TItemCaptionState state;
  } cases[] = {
      {"Copy %d files to %s", "%d Dateien nach %s kopieren", icValid},
      {"Copy %d files to %s", "Kopieren nach %s", icFormatError},
      {"Copy %d files to %s", "", icEmpty},
      {"Copy %d files to %s", "_EMPTY_", icEmpty},
      {"Copy %d files to %s", "%d Dateien nach %s <link>kopieren</link>", icLinkTagError},
      {"Copy %d files to %s", "%d Dateien nach %s kopieren %s", icLinkTagError},
      {"%0:s of %1:s", "%1:s von %0:s", icFormatChanged},
      {"%0:s of %1:s", "%1:s von %1:s", icFormatChanged},  // each entry matches its own index
      {"%0:s of %1:s", "%1:s von %2:s", icFormatError},
      {"%s of %d", "%d von %s", icFormatError},
      {"Read <link>more</link>", "Mehr <LINK>lesen</link>", icValid},
      {"100%% sure", "100%% sicher", icValid},
      {"Value: %5.2f", "Wert: %5.2F", icValid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.translation);
    TLanguage l;
    TLangItem* item = l.Add(QStringLiteral("Form1.Lbl.Caption"), false);
    item->SetCaption(ENU, QString::fromUtf8(c.reference));
    item->SetCaption(DEU, QString::fromUtf8(c.translation));
    EXPECT_EQ(item->GetCaptionState(DEU), c.state);
    // Indexed entries in another order still receive the right arguments, so icFormatChanged
    // counts as valid.
    EXPECT_EQ(item->GetCaptionValid(DEU), c.state == icValid || c.state == icFormatChanged);
  }
}

TEST_F(ModelTest, SourceEditRecomputesEveryOtherState) {
  TLanguage l;
  TLangItem* item = l.Add(QStringLiteral("Form1.Lbl.Caption"), false);
  item->SetCaption(ENU, QStringLiteral("Saved"));
  item->SetCaption(DEU, QStringLiteral("Gespeichert"));
  EXPECT_EQ(item->GetCaptionState(DEU), icValid);
  // The German text does not change, but the source now has a %d it lacks, so its state must be
  // worked out again. The source itself is not measured against anything: it is valid unless
  // empty.
  item->SetCaption(ENU, QStringLiteral("Saved %d files"));
  EXPECT_EQ(item->GetCaptionState(DEU), icFormatError);
  EXPECT_EQ(item->GetCaptionState(ENU), icValid);
  item->SetCaption(ENU, QStringLiteral("_empty_"));
  EXPECT_EQ(item->GetCaptionState(ENU), icEmpty);
}

// A signature lists the placeholders in the order of the text and ends with one entry for the link
// tags, which is there even when the count is 0. That is why two placeholders give three entries.
TEST_F(ModelTest, FormatSignatureEntries) {
  const TFormatSignature a = FormatSignature(QStringLiteral("Copy %d files to %s"));
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a.EntryText(0), QStringLiteral("%d"));
  EXPECT_EQ(a.EntryText(1), QStringLiteral("%s"));
  EXPECT_EQ(a.EntryText(2), QStringLiteral("<link>=0"));
  const TFormatSignature b = FormatSignature(QStringLiteral("%1:s of %0:S <link>x</link> <LINK>y</Link>"));
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b.EntryText(0), QStringLiteral("%1:s"));
  // Index is the argument number written before the colon, which need not be the position of the
  // entry.
  EXPECT_EQ(b.Entries[0].Index, 1);
  // The type letter is lowered: the text has %0:S.
  EXPECT_EQ(b.EntryText(1), QStringLiteral("%0:s"));
  EXPECT_EQ(b.Entries[1].Index, 0);
  EXPECT_EQ(b.EntryText(2), QStringLiteral("<link>=2"));
  // Neither percent sign starts a placeholder here, so only the link entry is left.
  EXPECT_EQ(FormatSignature(QStringLiteral("50% off, %")).size(), 1u);
  EXPECT_EQ(FormatSignature(QStringLiteral("%%d %x:s")).EntryText(0), QStringLiteral("%x")) << "%% yields nothing";
  // -1 means that no index was given; it is not read from the "-10", which is alignment and width.
  EXPECT_EQ(FormatSignature(QStringLiteral("%-10.2f")).Entries[0].Index, -1);
}

TEST_F(ModelTest, ReadingAMissingLanguageCreatesAnEmptyRecord) {
  TLanguage l;
  TLangItem* item = l.Add(QStringLiteral("Form1.Caption"), false);
  EXPECT_EQ(item->Captions().Count(), 0);
  // These three getters have a side effect: each adds a record for the language asked, which makes
  // the count 3 below. Use PeekCaption where the item must not change.
  EXPECT_EQ(item->GetCounter(DEU), 0u);
  EXPECT_EQ(item->GetCaptionState(FRA), icEmpty);
  EXPECT_EQ(item->DoGetCaption(QStringLiteral("ITA")), QString());
  EXPECT_EQ(item->Captions().Count(), 3);
  EXPECT_EQ(item->PeekCaption(QStringLiteral("ESP"), false), QString());
  EXPECT_EQ(item->Captions().Count(), 3) << "peeking creates nothing";
}

// Two rules meet here. The records of an item are keyed by the exact code, so "deu" and DEU are
// separate records. The language list ignores case, so adding "deu" after DEU adds nothing.
TEST_F(ModelTest, CaptionKeysAreExactWhileLanguageListIgnoresCase) {
  TLanguage l;
  TLangItem* item = l.Add(QStringLiteral("Form1.Caption"), false);
  EXPECT_NE(item->CapItem(QStringLiteral("deu")), item->CapItem(DEU));
  l.AddLanguage(DEU);
  EXPECT_EQ(l.LanguageToIndex(QStringLiteral("deu")), 1);
  l.AddLanguage(QStringLiteral("deu"));
  EXPECT_EQ(l.Languages(), (QStringList{ENU, DEU}));
}

TEST_F(ModelTest, DeleteLanguageRemovesListEntryAndCaptions) {
  TLanguage l;
  l.AddLanguage(DEU);
  l.AddLanguage(FRA);
  TLangItem* item = l.Add(QStringLiteral("Form1.Caption"), false);
  l.DeleteLanguage(DEU);
  EXPECT_EQ(l.LanguageToIndex(DEU), -1);
  EXPECT_EQ(item->Captions().Find(DEU), nullptr);
  // The test never wrote a caption for FRA, so its record came with the item; the missing DEU
  // record is therefore the work of the deletion.
  EXPECT_NE(item->Captions().Find(FRA), nullptr);
}

TEST_F(ModelTest, RenameLanguageMovesCaptionsAndAppendsMissingCode) {
  TLanguage l;
  l.AddLanguage(QStringLiteral("SRB"));
  TLangItem* item = l.Add(QStringLiteral("Form1.Caption"), false);
  item->SetCaption(ENU, QStringLiteral("Open"));
  item->SetCaption(QStringLiteral("SRB"), QStringLiteral("Отвори"));
  l.RenameLanguage(QStringLiteral("SRB"), QStringLiteral("SRP"));
  EXPECT_EQ(l.Languages(), (QStringList{ENU, QStringLiteral("SRP")}));
  EXPECT_EQ(item->Captions().Find(QStringLiteral("SRB")), nullptr);
  EXPECT_EQ(item->DoGetCaption(QStringLiteral("SRP")), QStringLiteral("Отвори"));
  // The counter moves along with the text; otherwise a rename would leave finished translations
  // unconfirmed.
  EXPECT_TRUE(item->GetCaptionConfirmed(QStringLiteral("SRP")));
  // XXX is not in the list, so there is nothing to move. The call is not refused but adds the new
  // code at the end.
  l.RenameLanguage(QStringLiteral("XXX"), QStringLiteral("YYY"));
  EXPECT_EQ(l.Languages().last(), QStringLiteral("YYY"));
}

// A code asked in another letter case than the file spells it names the same
// language: its captions go (or move) with the list entry and do not come
// back with the next load.
TEST_F(ModelTest, DeleteAndRenameTakeTheCaptionsOfACodeSpelledInAnotherCase) {
  // The pieces form a single item. DEU stands before ENU in it, yet the list expected after the
  // reload starts with ENU.
  const QByteArray text = LngText({QStringLiteral("<Item Name=\"Form1.Caption\"><Values>"),
                                   QStringLiteral("<Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Datei\"/>"),
                                   QStringLiteral("<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"File\"/>"),
                                   QStringLiteral("<Val Lng=\"FRA\" Cnt=\"1\" Cap=\"Fichier\"/>"),
                                   QStringLiteral("</Values></Item>")});
  for (const bool rename : {false, true}) {
    SCOPED_TRACE(rename ? "rename" : "delete");
    TLanguage l;
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(l.LoadFromStream(&in)) << l.LoadError().toStdString();
    if (rename) l.RenameLanguage(QStringLiteral("deu"), QStringLiteral("DES"));
    else l.DeleteLanguage(QStringLiteral("deu"));
    // A caption left behind under DEU would be written here, and the second load would list the
    // language again. Checking only the list in memory would miss that.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(l.SaveToStream(&out));
    TLanguage again;
    QBuffer back;
    // The first buffer is open for writing only, so the bytes go to a second one. The data must be
    // set before that one is opened, as QBuffer ignores setData while open.
    back.setData(out.data());
    back.open(QIODevice::ReadOnly);
    ASSERT_TRUE(again.LoadFromStream(&back));
    const QStringList expected = rename ? QStringList{ENU, QStringLiteral("DES"), FRA} : QStringList{ENU, FRA};
    EXPECT_EQ(again.Languages(), expected);
    if (rename) {
      EXPECT_EQ(again.Item(0)->DoGetCaption(QStringLiteral("DES")), QStringLiteral("Datei"));
    }
  }
}

// A valid name has either a dot or a leading star: "Caption" has neither and "*Form1.Caption" has
// both, so these two are invalid. Names ending in "Hint", in any letter case, get no hot key; an
// invalid name can still have one.
TEST_F(ModelTest, OptionsFromNames) {
  struct Case {
    const char* name;
    bool hotKey;
    bool invalid;
  } cases[] = {
      {"Form1.Btn.Hint", false, false}, {"*slngDefOkCap", true, false}, {"Form1.Caption", true, false},
      {"Caption", true, true},          {"*Form1.Caption", true, true}, {"Form1.BtnHINT", false, false},
  };
  TLanguage l;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLangItem item(&l);
    item.SetName(QString::fromUtf8(c.name));
    EXPECT_EQ(item.Options().Contains(ioHotKey), c.hotKey);
    EXPECT_EQ(item.Options().Contains(ioInvalidName), c.invalid);
    // An inserted item has its options at once, as a renamed one.
    const TLangItem* inserted = l.Add(QString::fromUtf8(c.name), false);
    EXPECT_EQ(inserted->Options().Contains(ioHotKey), c.hotKey);
    EXPECT_EQ(inserted->Options().Contains(ioInvalidName), c.invalid);
  }
}

TEST_F(ModelTest, InsertItemAssignAndCopy) {
  TLanguage l;
  l.AddLanguage(DEU);
  TLangItem* source = l.Add(QStringLiteral("Form1.Caption"), false);
  source->SetCaption(ENU, QStringLiteral("Open"));
  source->SetCaption(DEU, QStringLiteral("Öffnen"));
  source->SetCaption(ENU, QStringLiteral("Open file"));  // DEU now unconfirmed
  // The copy gets its texts set anew and does not take over the counters. The original has ENU at
  // 2 and DEU behind at 1; the copy starts with ENU at 1 and DEU confirmed, so the pending state
  // of DEU is not carried over.
  TLangItem* copy = l.AddCopy(*source);
  EXPECT_EQ(l.ItemCount(), 2);
  EXPECT_EQ(copy->DoGetCaption(DEU), QStringLiteral("Öffnen"));
  EXPECT_EQ(copy->GetCounter(ENU), 1u);
  EXPECT_TRUE(copy->GetCaptionConfirmed(DEU)) << "copies arise from SetCaption, so they are confirmed";
  // A negative index throws and adds nothing. An index past the end appends instead: 99 in a list
  // of two puts the comment at 2.
  EXPECT_THROW(l.InsertItem(QStringLiteral("X.Y"), false, -1), EListError);
  TLangItem* comment = l.InsertItem(QStringLiteral("Comment"), true, 99);
  EXPECT_EQ(comment, l.Item(2));
  // A comment gets no caption records, although the model has languages listed.
  EXPECT_EQ(l.Item(2)->Captions().Count(), 0);
}

TEST_F(ModelTest, NameLookupIgnoresAsciiCaseLinearAndSorted) {
  TLanguage l;
  for (const char* n : {"Form1.Caption", "*slngB", "Form1.Btn.Hint", "*slngA"}) l.Add(QString::fromUtf8(n), false);
  EXPECT_TRUE(l.HasItem(QStringLiteral("form1.caption")));
  EXPECT_EQ(l.IndexOf(QStringLiteral("*SLNGA")), 3);
  // Sorting moves the items, so from here on the result is checked by the name found and not by a
  // fixed index.
  l.Items().SortByName();
  EXPECT_EQ(l.Item(l.IndexOf(QStringLiteral("*SLNGA")))->Name(), QStringLiteral("*slngA"));
  EXPECT_EQ(l.IndexOf(QStringLiteral("missing")), -1);
  // 14 is the length of "Form1.Btn.Hint", the longest of the four names.
  EXPECT_EQ(l.GetMaxLenIndent(), 14);
}

// Every change to the list is followed at once by a lookup, so a position remembered from before
// the change would show up as a wrong index.
TEST_F(ModelTest, NameLookupFollowsRenamesInsertsAndRemovals) {
  TLanguage l;
  l.Add(QStringLiteral("A.Same"), false);
  l.Add(QStringLiteral("B.Other"), false);
  l.Add(QStringLiteral("a.same"), false);
  EXPECT_EQ(l.IndexOf(QStringLiteral("A.SAME")), 0) << "the first of equal names wins";
  l.RemoveItem(0);
  // With the first of the two equal names gone, the list is B.Other, a.same, and the second one
  // must now be found.
  EXPECT_EQ(l.IndexOf(QStringLiteral("A.SAME")), 1);
  l.InsertItem(QStringLiteral("Z.First"), false, 0);
  EXPECT_EQ(l.IndexOf(QStringLiteral("b.other")), 1);
  l.Item(1)->SetName(QStringLiteral("C.Renamed"));
  EXPECT_EQ(l.IndexOf(QStringLiteral("B.Other")), -1);
  EXPECT_EQ(l.IndexOf(QStringLiteral("c.renamed")), 1);
  // The list goes from Z.First, C.Renamed, a.same to a.same, Z.First, C.Renamed.
  l.Items().Move(2, 0);
  EXPECT_EQ(l.IndexOf(QStringLiteral("a.same")), 0);
  l.Add(QStringLiteral("D.Appended"), false);
  EXPECT_EQ(l.IndexOf(QStringLiteral("d.appended")), 3);
}

TEST_F(ModelTest, ApplyLanguageOrder) {
  QStringList list = {ENU, FRA, DEU, QStringLiteral("ITA")};
  // Codes named in the order come first, matched without case but keeping the list's own spelling,
  // so "enu" places ENU. XXX is not in the list and is passed over. FRA and ITA, which the order
  // does not name, follow in their old sequence.
  ApplyLanguageOrder(list, {DEU, QStringLiteral("enu"), QStringLiteral("XXX")});
  EXPECT_EQ(list, (QStringList{DEU, ENU, FRA, QStringLiteral("ITA")}));
  TLanguage empty;
  empty.AddLanguage(DEU);
  EXPECT_EQ(empty.Languages(), (QStringList{ENU, DEU}));
}

// A code a damaged project lists twice is placed once, where it first
// stands: English stays in front.
TEST_F(ModelTest, ApplyLanguageOrderPlacesACodeListedTwiceOnce) {
  QStringList list = {FRA, DEU, ENU};
  // If each repeat moved the code again, the later "enu" and ENU would push English behind DEU.
  ApplyLanguageOrder(list, {ENU, DEU, QStringLiteral("enu"), ENU});
  EXPECT_EQ(list, (QStringList{ENU, DEU, FRA}));
}

}  // namespace
