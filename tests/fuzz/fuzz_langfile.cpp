// Language files from arbitrary bytes. Loading never crashes; every caption of
// every item and language can be read, plain and with references resolved;
// what a load gave comes back unchanged after save -> load (names, text per
// language, counter, state after the states are recomputed), and saving the
// second load gives the bytes of the first save (save date aside); reading the
// item list in runs gives the same as reading the whole document.
//
// References are resolved once per pass over a file, for all its items at
// once (TReferenceChains, as the checks do): resolving each item's chain on
// its own would cost the square of a long chain's length, and such inputs
// would time out. The items' own resolution is compared with it on the
// first items of each file.

#include "fuzzsupport.h"

#include "language/language.h"
#include "language/refchains.h"
#include "support/exceptions.h"

#include <QBuffer>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace {

struct TCaptionSnap {
  QString ID;
  QString Caption;
  QString Resolved;
  std::uint32_t Counter = 0;
  TItemCaptionState State = icEmpty;
};

struct TItemSnap {
  QString Name;
  bool IsComment = false;
  std::vector<TCaptionSnap> Captions;  // in code order, as the file holds them
};

struct TFileSnap {
  QString UnitID;
  QStringList Header;
  std::vector<TItemSnap> Items;
};

// How many items of a file also resolve their references on their own: each
// may follow a chain as long as the file.
constexpr int kOwnResolutions = 32;

// The captions of a file with references resolved, one language at a time,
// every chain followed about once for the whole file.
class TResolver {
public:
  // The caption with references resolved, or a marker for a reference cycle.
  QString Resolved(TLangItem& AItem, const QString& LngID) {
    const QString code = LngID.isEmpty() ? ReferenceLanguage() : LngID;
    auto it = FChains.find(code);
    if (it == FChains.end()) it = FChains.emplace(code, TReferenceChains(code)).first;
    QString text;
    if (!it->second.Evaluate(&AItem, text)) return QStringLiteral("<cycle>");
    return text;
  }

private:
  std::map<QString, TReferenceChains> FChains;
};

// The caption as the item resolves it on its own, with the same cycle marker.
QString ownResolution(TLangItem& AItem, const QString& LngID) {
  try {
    return AItem.GetCaption(LngID, true);
  } catch (const Exception&) {
    return QStringLiteral("<cycle>");
  }
}

// Reads every caption of every item in every language of the file, both
// ways, as the grid and the checks do; this creates the missing records.
void readEverything(TLanguage& ALanguage) {
  QStringList codes = ALanguage.Languages();
  codes.prepend(QString());
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    TLangItem* item = ALanguage.Item(i);
    for (const QString& code : codes) {
      item->GetCaption(code, false);
      // On a comment line these would add a record the file never holds.
      if (!item->IsComment()) {
        item->GetCaptionIsRef(code);
        item->GetCaptionConfirmed(code);
      }
    }
  }
  // The records are all there now: the captions stay as they are while resolved.
  TResolver resolver;
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    TLangItem* item = ALanguage.Item(i);
    for (const QString& code : codes) {
      const QString plain = item->PeekCaption(code, false);
      const QString solved = resolver.Resolved(*item, code);
      if (solved != QStringLiteral("<cycle>") && !item->Options().Contains(ioReference) && !IsReferenceTag(plain))
        FuzzCheck(solved == plain, "a caption without a reference tag resolves to itself",
                  item->Name() + QLatin1Char('/') + code + QLatin1Char(' ') + Visible(plain) + QStringLiteral(" -> ") +
                      Visible(solved));
      if (i < kOwnResolutions) {
        const QString own = ownResolution(*item, code);
        FuzzCheck(own == solved, "an item resolves its references as the whole file's pass does",
                  item->Name() + QLatin1Char('/') + code + QLatin1Char(' ') + Visible(own) + QStringLiteral(" vs ") +
                      Visible(solved));
      }
    }
  }
}

TFileSnap snapshot(TLanguage& ALanguage) {
  TResolver resolver;
  TFileSnap snap;
  snap.UnitID = ALanguage.LngFileID();
  snap.Header = ALanguage.Header().Lines;
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    TLangItem* item = ALanguage.Item(i);
    TItemSnap s;
    s.Name = item->Name();
    s.IsComment = item->IsComment();
    for (int k = 0; k < item->Captions().Count(); ++k) {
      const TCaptionRecord* r = item->Captions().At(k);
      s.Captions.push_back({r->ID(), r->Caption, resolver.Resolved(*item, r->ID()), r->Counter, r->State});
    }
    std::sort(s.Captions.begin(), s.Captions.end(),
              [](const TCaptionSnap& a, const TCaptionSnap& b) { return a.ID < b.ID; });
    snap.Items.push_back(std::move(s));
  }
  return snap;
}

QString describe(const TCaptionSnap& c) {
  return QStringLiteral("%1 cnt=%2 state=%3 cap=%4 resolved=%5")
      .arg(Visible(c.ID))
      .arg(c.Counter)
      .arg(int(c.State))
      .arg(Visible(c.Caption), Visible(c.Resolved));
}

void compareItems(const TItemSnap& a, const TItemSnap& b, int Index) {
  const QString where = QStringLiteral("item %1 %2").arg(Index).arg(Visible(a.Name));
  FuzzCheck(a.Name == b.Name, "round trip keeps item names", where + QStringLiteral(" became ") + Visible(b.Name));
  FuzzCheck(a.IsComment == b.IsComment, "round trip keeps comment lines", where);
  FuzzCheck(a.Captions.size() == b.Captions.size(), "round trip keeps the caption records",
            where + QStringLiteral(": %1 records became %2").arg(a.Captions.size()).arg(b.Captions.size()));
  for (std::size_t k = 0; k < a.Captions.size(); ++k) {
    const TCaptionSnap& x = a.Captions[k];
    const TCaptionSnap& y = b.Captions[k];
    const bool same = x.ID == y.ID && x.Caption == y.Caption && x.Resolved == y.Resolved &&
                      x.Counter == y.Counter && x.State == y.State;
    FuzzCheck(same, "round trip keeps code, caption, counter and state",
              where + QStringLiteral("\n  before: ") + describe(x) + QStringLiteral("\n  after:  ") + describe(y));
  }
}

void compareFiles(const TFileSnap& a, const TFileSnap& b) {
  FuzzCheck(a.UnitID == b.UnitID, "round trip keeps the unit ID", Visible(a.UnitID) + QStringLiteral(" became ") + Visible(b.UnitID));
  FuzzCheck(a.Header == b.Header, "round trip keeps the header lines",
            Visible(a.Header.join(QLatin1Char('|'))) + QStringLiteral(" became ") + Visible(b.Header.join(QLatin1Char('|'))));
  FuzzCheck(a.Items.size() == b.Items.size(), "round trip keeps the number of items",
            QStringLiteral("%1 became %2").arg(a.Items.size()).arg(b.Items.size()));
  for (std::size_t i = 0; i < a.Items.size(); ++i) compareItems(a.Items[i], b.Items[i], int(i));
}

QByteArray save(TLanguage& ALanguage) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  FuzzCheck(ALanguage.SaveToStream(&out), "a loaded file can be saved", ALanguage.SaveError());
  return out.data();
}

// The saved bytes without the save date, which differs between two saves.
QByteArray withoutSaveDate(QByteArray AText) {
  const qsizetype from = AText.indexOf("<SaveDate>");
  const qsizetype to = AText.indexOf("</SaveDate>", from);
  if (from >= 0 && to > from) AText.remove(from, to - from);
  return AText;
}

bool load(TLanguage& ALanguage, const QByteArray& ABytes) {
  QBuffer in;
  in.setData(ABytes);
  in.open(QIODevice::ReadOnly);
  return ALanguage.LoadFromStream(&in);
}

// Reading the item list in runs (as large files are read) gives what reading
// the whole document gives: the same result, load error and model.
void compareRuns(const QByteArray& AInput) {
  auto loadWith = [&](TLanguage& ALanguage, std::size_t AFrom, std::size_t APerRun) {
    QBuffer in;
    in.setData(AInput);
    in.open(QIODevice::ReadOnly);
    return ALanguage.LoadFromStream(&in, AFrom, APerRun);
  };
  TLanguage whole;
  const bool loaded = loadWith(whole, 0, 0);
  for (const std::size_t perRun : {std::size_t(1), std::size_t(3)}) {
    TLanguage runs;
    const bool runsLoaded = loadWith(runs, 1, perRun);
    FuzzCheck(runsLoaded == loaded, "read in runs, the file loads as when read whole",
              QStringLiteral("%1 items per run: loaded %2 (%3), read whole %4 (%5)")
                  .arg(perRun)
                  .arg(runsLoaded)
                  .arg(Visible(runs.LoadError()))
                  .arg(loaded)
                  .arg(Visible(whole.LoadError())));
    FuzzCheck(runs.LoadError() == whole.LoadError(), "read in runs, the load error is the same",
              Visible(runs.LoadError()) + QStringLiteral(" instead of ") + Visible(whole.LoadError()));
    if (loaded) compareFiles(snapshot(whole), snapshot(runs));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  InstallQuietPrompt();
  const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(Data), qsizetype(Size));

  compareRuns(input);

  QByteArray first;
  TFileSnap before;
  {
    TLanguage lang;
    if (!load(lang, input)) return 0;
    readEverything(lang);
    RecomputeCaptionStates(lang);
    before = snapshot(lang);
    first = save(lang);
  }

  TLanguage back;
  FuzzCheck(load(back, first), "a saved file loads again", back.LoadError() + QLatin1Char('\n') + QString::fromUtf8(first));
  FuzzCheck(back.LoadError().isEmpty(), "a saved file loads without error", back.LoadError());
  RecomputeCaptionStates(back);
  compareFiles(before, snapshot(back));

  const QByteArray second = save(back);
  FuzzCheck(withoutSaveDate(first) == withoutSaveDate(second), "saving the loaded file again gives the same bytes",
            QString::fromUtf8(first) + QStringLiteral("\n----- became -----\n") + QString::fromUtf8(second));
  return 0;
}
