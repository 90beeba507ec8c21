/*
 * Merges three versions of a language file and lists a file's captions as plain lines. For the
 * merge, each version is indexed by item key, one key order is built from ours and theirs, and
 * each key is looked up in all three versions to decide whether its item is merged, copied or
 * dropped. Captions are then settled one language at a time against the base, with ours kept on a
 * conflict. Language lists are filled in after the items, and item options are refreshed last.
 */
#include "interop/langmerge.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

struct TRecord {
  QString Caption;
  std::uint32_t Counter = 0;
  bool operator==(const TRecord& o) const { return Counter == o.Counter && Caption == o.Caption; }
  // Comparing two TMaybeRecord values with "!=" uses this operator. A missing record equals only
  // another missing one, so adding or deleting a caption counts as a change.
  bool operator!=(const TRecord& o) const { return !(*this == o); }
};
using TMaybeRecord = std::optional<TRecord>;

TMaybeRecord recordOf(const TLangItem* AItem, const QString& ACode) {
  if (!AItem) return std::nullopt;
  const TCaptionRecord* r = AItem->Captions().Find(ACode);
  if (!r) return std::nullopt;
  return TRecord{r->Caption, r->Counter};
}

// The codes an item stores, in the order a file stores them.
QStringList codesOf(const TLangItem* AItem) {
  QStringList codes;
  if (!AItem) return codes;
  for (int k = 0; k < AItem->Captions().Count(); ++k) codes.append(AItem->Captions().At(k)->FID);
  return codes;
}

// Equal counts plus a match for every code of A are enough: a code B lacks gives a missing record,
// which differs. Names are compared with case here, unlike in TItemKeys, so a rename in case alone
// makes the items different.
bool sameItem(const TLangItem* A, const TLangItem* B) {
  if (A->IsComment() != B->IsComment() || A->Name() != B->Name()) return false;
  QStringList codes = codesOf(A);
  if (codes.size() != codesOf(B).size()) return false;
  for (const QString& c : codes)
    if (recordOf(A, c) != recordOf(B, c)) return false;
  return true;
}

// Items are matched by name as the editor looks them up; a name that occurs
// more than once (comment lines often do) is matched by its occurrence.
class TItemKeys {
public:
  explicit TItemKeys(const TLanguage& ALanguage) {
    QHash<QString, int> seen;
    for (int i = 0; i < ALanguage.ItemCount(); ++i) {
      const TLangItem* item = ALanguage.Item(i);
      const QString name = (item->IsComment() ? QStringLiteral("#") : QStringLiteral("=")) + item->Name().toUpper();
      // The number is the occurrence, counted from 0: two comments "Menu" get "#MENU\n0" and
      // "#MENU\n1". The prefix keeps a comment apart from an item of the same name.
      const QString key = name + QLatin1Char('\n') + QString::number(seen[name]++);
      FKeys.append(key);
      FItems.insert(key, item);
    }
  }
  const QStringList& Keys() const { return FKeys; }
  // The pointers belong to the language that was indexed, which must outlive the keys and keep its
  // items while they are in use.
  const TLangItem* Find(const QString& AKey) const { return FItems.value(AKey, nullptr); }

private:
  QStringList FKeys;
  QHash<QString, const TLangItem*> FItems;
};

class TMerger {
public:
  TMerger(const TLanguage& ABase, const TLanguage& AOurs, const TLanguage& ATheirs)
      : FBase(ABase), FOurs(AOurs), FTheirs(ATheirs) {}

  TMergeResult Run() {
    TMergeResult result;
    result.Merged = std::make_unique<TLanguage>();
    TLanguage& out = *result.Merged;
    out.Languages().clear();  // new items then get no "_empty_" captions
    out.SetLngFileID(pick(FBase.LngFileID(), FOurs.LngFileID(), FTheirs.LngFileID()));
    // The casts only give access to Header(); the lines are read, not changed.
    const QStringList& bh = const_cast<TLanguage&>(FBase).Header().Lines;
    const QStringList& oh = const_cast<TLanguage&>(FOurs).Header().Lines;
    const QStringList& th = const_cast<TLanguage&>(FTheirs).Header().Lines;
    // The header is taken whole from one side: theirs when ours left it alone, otherwise ours,
    // without a conflict entry.
    out.Header().Lines = bh == oh ? th : oh;

    for (const QString& key : mergedOrder()) {
      const TLangItem* b = FBaseKeys.Find(key);
      const TLangItem* o = FOursKeys.Find(key);
      const TLangItem* t = FTheirsKeys.Find(key);
      // b may be null here, when both sides added the same key; its records then count as missing.
      if (o && t) {
        mergeItem(out, b, o, t, result.Conflicts);
      } else if (o || t) {
        const TLangItem* kept = o ? o : t;
        if (!b) {
          copyItem(out, kept);  // added on one side
        } else if (!sameItem(b, kept)) {
          // Changed on one side, deleted on the other: ours decides.
          for (const QString& code : changedCodes(b, kept)) result.Conflicts.push_back({kept->Name(), code});
          if (o) copyItem(out, o);
        }
        // Unchanged on one side, deleted on the other: deleted.
      }
    }
    for (const QString& code : FOurs.Languages()) out.AddLanguage(code);
    for (const QString& code : FTheirs.Languages()) out.AddLanguage(code);
    for (int i = 0; i < out.ItemCount(); ++i) out.Item(i)->UpdateOptions();
    return result;
  }

private:
  // When both sides changed the value, ours wins and no conflict is recorded.
  static QString pick(const QString& b, const QString& o, const QString& t) { return b == o ? t : o; }

  // Ours' items in ours' order; the items only theirs has follow the nearest
  // item before them in theirs that ours has (at the start when none), in
  // theirs' order. Linear: files of a hundred thousand items merge at once.
  QStringList mergedOrder() const {
    QSet<QString> ours;
    for (const QString& key : FOursKeys.Keys()) ours.insert(key);
    QHash<QString, QStringList> after;  // anchor in ours ("" for the start) -> theirs' new items
    QString anchor;
    for (const QString& key : FTheirsKeys.Keys()) {
      if (ours.contains(key))
        anchor = key;
      else
        after[anchor].append(key);
    }
    // The anchor is a null string until the first shared key, so this fetches the items to put at
    // the start.
    QStringList order = after.value(QString());
    for (const QString& key : FOursKeys.Keys()) {
      order.append(key);
      order += after.value(key);
    }
    return order;
  }

  static QStringList changedCodes(const TLangItem* ABase, const TLangItem* AItem) {
    QStringList codes = codesOf(ABase);
    for (const QString& c : codesOf(AItem))
      if (!codes.contains(c)) codes.append(c);
    QStringList changed;
    for (const QString& c : codes)
      if (recordOf(ABase, c) != recordOf(AItem, c)) changed.append(c);
    // Keeps the list from being empty, so that the caller's loop over it records at least one
    // conflict.
    if (changed.isEmpty()) changed.append(ReferenceLanguage());  // only the name's case changed
    return changed;
  }

  static TLangItem* addItem(TLanguage& AOut, const TLangItem* AFrom) {
    return AOut.Add(AFrom->Name(), AFrom->IsComment());
  }

  static void setRecord(TLangItem* AItem, const QString& ACode, const TMaybeRecord& ARecord) {
    // A missing record writes nothing, which is how a deleted caption stays deleted in the result.
    if (!ARecord) return;
    TCaptionRecord* r = AItem->CapItem(ACode);
    r->Caption = ARecord->Caption;
    r->Counter = ARecord->Counter;
    r->State = IsEmptyCaption(r->Caption) ? icEmpty : icValid;
  }

  static void copyItem(TLanguage& AOut, const TLangItem* AFrom) {
    TLangItem* item = addItem(AOut, AFrom);
    for (const QString& c : codesOf(AFrom)) setRecord(item, c, recordOf(AFrom, c));
  }

  void mergeItem(TLanguage& AOut, const TLangItem* b, const TLangItem* o, const TLangItem* t,
                 std::vector<TMergeConflict>& AConflicts) const {
    // The item takes the spelling of its name from ours, even when only theirs changed the case.
    TLangItem* item = addItem(AOut, o);
    QStringList codes = codesOf(o);
    for (const QString& c : codesOf(t) + codesOf(b))
      if (!codes.contains(c)) codes.append(c);
    for (const QString& code : codes) {
      const TMaybeRecord br = recordOf(b, code), orr = recordOf(o, code), tr = recordOf(t, code);
      // Covers both sides being equal, two deletions included, and only ours having changed.
      if (orr == tr || br == tr) {
        setRecord(item, code, orr);
      } else if (br == orr) {
        setRecord(item, code, tr);
      } else if (orr && tr && orr->Caption == tr->Caption) {
        // Reached only when both sides differ from the base and from each other, so the counters
        // are unequal here: ours at 4 and theirs at 5 gives theirs.
        setRecord(item, code, orr->Counter >= tr->Counter ? orr : tr);
      } else {
        // Also reached when one side deleted the caption and the other changed it; if ours deleted
        // it, it stays missing.
        AConflicts.push_back({o->Name(), code});
        setRecord(item, code, orr);
      }
    }
  }

  const TLanguage& FBase;
  const TLanguage& FOurs;
  const TLanguage& FTheirs;
  // The key tables are built from the references above, so they must be declared after them:
  // members are initialised in order of declaration.
  TItemKeys FBaseKeys{FBase};
  TItemKeys FOursKeys{FOurs};
  TItemKeys FTheirsKeys{FTheirs};
};

}  // namespace

TMergeResult MergeLanguages(const TLanguage& ABase, const TLanguage& AOurs, const TLanguage& ATheirs) {
  return TMerger(ABase, AOurs, ATheirs).Run();
}

QStringList TextConvLines(const TLanguage& ALanguage) {
  QStringList lines;
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    const TLangItem* item = ALanguage.Item(i);
    if (item->IsComment()) {
      lines.append(QStringLiteral("# ") + item->Name());
      continue;
    }
    std::vector<const TCaptionRecord*> records;
    for (int k = 0; k < item->Captions().Count(); ++k) records.push_back(item->Captions().At(k));
    // Sorted by code, so a different storage order of the same captions gives no difference in the
    // output.
    std::sort(records.begin(), records.end(),
              [](const TCaptionRecord* a, const TCaptionRecord* b) { return a->FID < b->FID; });
    for (const TCaptionRecord* r : records) {
      QString text = r->Caption;
      // The pair is replaced before the single characters, or one line break would show as two.
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
      text.replace(QLatin1Char('\r'), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
      // One arg() call: a name or text holding "%2" must not take a later argument.
      lines.append(QStringLiteral("%1 [%2] (%3) %4").arg(item->Name(), r->FID, QString::number(r->Counter), text));
    }
  }
  return lines;
}
