// Caption evaluation over a small in-memory file whose item names and captions
// come from the input: reference tags ("!$!Ref!Name", "!$!SHRef!Name") within
// the file and into a general unit, the one-line form, format signatures and
// caption states, hot-key removal.
//
// Input: the first byte holds switches (bit 0 Far East hot keys, bit 1 main
// caption update, bit 2 odd items go to a general unit); the rest are lines,
// four per item: name, ENU caption, DEU caption in the one-line form ("\n"
// written as backslash and n), JPN caption. Every text also goes through the
// spelling's word splitter.

#include "fuzzsupport.h"

#include "language/language.h"
#include "language/languagesmanager.h"
#include "spelling/wordsplit.h"
#include "support/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString JPN = QStringLiteral("JPN");
constexpr int kMaxItems = 16;

struct TItemInput {
  QString Name;
  QString Enu;
  QString DeuOneLine;
  QString Jpn;
};

std::vector<TItemInput> splitInput(const QByteArray& AText) {
  const QList<QByteArray> lines = AText.split('\n');
  std::vector<TItemInput> items;
  for (qsizetype i = 0; i + 3 < lines.size() && int(items.size()) < kMaxItems; i += 4)
    items.push_back({QString::fromUtf8(lines[i]), QString::fromUtf8(lines[i + 1]), QString::fromUtf8(lines[i + 2]),
                     QString::fromUtf8(lines[i + 3])});
  return items;
}

// Signature, state and hot-key rules that hold for any text.
void checkText(const QString& AText) {
  const TFormatSignature sig = FormatSignature(AText);
  for (std::size_t i = 0; i < sig.size(); ++i) sig.EntryText(i);
  FuzzCheck(sig.EntryText(sig.size() - 1) == QStringLiteral("<link>=%1").arg(sig.Links), "the last entry counts the links");
  const TItemCaptionState own = CaptionState(AText, sig);
  FuzzCheck(own == (IsEmptyCaption(AText) ? icEmpty : icValid), "a caption keeps its own signature", Visible(AText));
  for (const bool farEast : {false, true}) {
    const QString plain = RemoveHotKeys(AText, farEast);
    FuzzCheck(plain.size() <= AText.size(), "removing hot keys never lengthens a text", Visible(AText));
    if (!AText.contains(QLatin1Char('&')))
      FuzzCheck(plain == AText, "a text without '&' has no hot key", Visible(AText) + QStringLiteral(" -> ") + Visible(plain));
  }
  RemoveHotKeys(AText);
  IsReferenceTag(AText);
  // The words a spell checker sees: in order, inside the text, each its span
  // less the hot-key markers.
  for (const bool hotKey : {false, true}) {
    int end = 0;
    for (const TWordSpan& w : SpellableWords(AText, hotKey)) {
      FuzzCheck(w.Start >= end && w.Length > 0 && w.Start + w.Length <= AText.size(), "words lie in order in the text",
                Visible(AText));
      QString span = AText.mid(w.Start, w.Length);
      if (hotKey) span.remove(QLatin1Char('&'));
      FuzzCheck(!w.Word.isEmpty() && w.Word == span, "a word is its span without hot-key markers", Visible(AText));
      end = w.Start + w.Length;
    }
  }
}

// Each caption against every other caption's signature.
void crossStates(const std::vector<QString>& ATexts) {
  std::vector<TFormatSignature> sigs;
  for (const QString& t : ATexts) sigs.push_back(FormatSignature(t));
  for (const QString& t : ATexts)
    for (const TFormatSignature& s : sigs) CaptionState(t, s);
}

template <typename F>
void guarded(F&& AStep) {
  try {
    AStep();
  } catch (const Exception&) {
    // A reference cycle is reported as an exception; the model stays usable.
  }
}

QString oneLineText(const QString& AValue) {
  QString text = AValue;
  return text.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
}

// What was set is what is stored, whatever the references say.
// (All sources are set before any translation, so the main caption update
// copies nothing over them.)
void checkStored(TLangItem& AItem, const TItemInput& AInput) {
  const QString where = Visible(AItem.Name());
  FuzzCheck(AItem.GetCaption(ENU, false) == AInput.Enu, "the source caption is stored as set", where);
  FuzzCheck(AItem.GetCaption(DEU, false) == oneLineText(AInput.DeuOneLine), "the one-line form is stored with CR LF",
            where + QLatin1Char(' ') + Visible(AItem.GetCaption(DEU, false)));
  FuzzCheck(AItem.GetCaption(JPN, false) == AInput.Jpn, "a translation is stored as set", where);
}

void readCaptions(TLangItem& AItem) {
  for (const QString& code : {QString(), ENU, DEU, JPN, QStringLiteral("FRA")}) {
    const QString plain = AItem.GetCaption(code, false);
    guarded([&] {
      const QString solved = AItem.GetCaption(code, true);
      if (!AItem.Options().Contains(ioReference) && !IsReferenceTag(plain))
        FuzzCheck(solved == plain, "a caption without a reference tag resolves to itself", Visible(plain));
      checkText(solved);
    });
    AItem.GetCaptionValid(code);
    AItem.GetCaptionConfirmed(code);
    AItem.GetCaptionIsRef(code);
  }
}

// States set by SetCaption equal recomputed states wherever the source
// caption needs no reference to be evaluated.
std::vector<TItemCaptionState> states(TLangItem& AItem) {
  std::vector<TItemCaptionState> out;
  for (int k = 0; k < AItem.Captions().Count(); ++k) out.push_back(AItem.Captions().At(k)->State);
  return out;
}

void run(unsigned ASwitches, const std::vector<TItemInput>& AInputs) {
  SetFarEastLocaleOverride(ASwitches & 1 ? 1 : 0);
  const bool mainUpdate = ASwitches & 2;
  TLanguage main(QStringLiteral("fuzz"));
  std::unique_ptr<TLanguage> general;
  if (ASwitches & 4) {
    general = std::make_unique<TLanguage>(QStringLiteral("general"));
    LanguagesManager().SetGeneralLanguage(general.get());
  }
  std::vector<TLangItem*> items;
  for (std::size_t i = 0; i < AInputs.size(); ++i) {
    TLanguage& unit = general && i % 2 == 1 ? *general : main;
    unit.SetMainCaptionUpdate(mainUpdate);
    items.push_back(unit.Add(AInputs[i].Name, false));
  }
  // Sources first, so the translations are set against their final sources.
  for (std::size_t i = 0; i < items.size(); ++i) guarded([&] { items[i]->SetCaption(ENU, AInputs[i].Enu); });
  for (std::size_t i = 0; i < items.size(); ++i) {
    guarded([&] { items[i]->SetCaptionAsOneLine(DEU, AInputs[i].DeuOneLine); });
    guarded([&] { items[i]->SetCaption(JPN, AInputs[i].Jpn); });
  }
  std::vector<QString> texts;
  for (std::size_t i = 0; i < items.size(); ++i) {
    checkStored(*items[i], AInputs[i]);
    readCaptions(*items[i]);
    for (const QString& t : {AInputs[i].Name, AInputs[i].Enu, AInputs[i].DeuOneLine, AInputs[i].Jpn}) {
      checkText(t);
      texts.push_back(t);
    }
  }
  crossStates(texts);

  std::vector<std::vector<TItemCaptionState>> set;
  for (TLangItem* item : items) set.push_back(states(*item));
  RecomputeCaptionStates(main);
  if (general) RecomputeCaptionStates(*general);
  for (std::size_t i = 0; i < items.size(); ++i) {
    TLangItem& item = *items[i];
    if (item.Options().Contains(ioReference) || IsReferenceTag(item.GetCaption(ENU, false))) continue;
    FuzzCheck(states(item) == set[i], "recomputed states equal the states set by editing", Visible(item.Name()));
  }
  if (general) LanguagesManager().SetGeneralLanguage(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 1) return 0;
  InstallQuietPrompt();
  const QByteArray rest(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
  run(Data[0], splitInput(rest));
  return 0;
}
