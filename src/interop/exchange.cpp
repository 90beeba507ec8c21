/*
 * Carries one language of a language file out into exchange units and back into the ordinary
 * import. On export, a unit's state comes from comparing the counters of the target and English
 * records. On import, the file name's extension picks the format, the format reads the units, and
 * these are rebuilt as a TLanguage whose counters are taken or derived from the open file. That
 * way an unchanged caption compares equal to the open one. The session receives the result as a
 * review page, or a skip message when reading fails or the language differs.
 */
#include "interop/exchange.h"

#include <QFile>
#include <QFileInfo>

#include "grid/importlng.h"
#include "language/locales.h"

namespace {

// Larger files are refused before they are read: a language file of a
// hundred thousand items gives an exchange file of a few dozen megabytes.
constexpr qint64 kMaxExchangeFileSize = 256 * 1024 * 1024;

const TCaptionRecord* recordOf(const TLangItem* AItem, const QString& ACode) {
  return AItem ? AItem->Captions().Find(ACode) : nullptr;
}

// Swaps the code for the language's own entry when it has one; an unlisted code (negative index)
// goes through unchanged.
QString spelledIn(const TLanguage& ALanguage, const QString& ACode) {
  const int i = ALanguage.LanguageToIndex(ACode);
  return i < 0 ? ACode : ALanguage.GetLanguage(i);
}

// Language tag without encoding or modifier, with "-" between its parts.
QString normalTag(QString ATag) {
  // "de_DE.UTF-8@euro" is cut at the dot and becomes "de-DE"; the separate cut at "@" serves names
  // with a modifier but no encoding, such as "ca_ES@valencia".
  ATag = ATag.trimmed();
  if (const qsizetype dot = ATag.indexOf(QLatin1Char('.')); dot >= 0) ATag.truncate(dot);
  if (const qsizetype at = ATag.indexOf(QLatin1Char('@')); at >= 0) ATag.truncate(at);
  return ATag.replace(QLatin1Char('_'), QLatin1Char('-'));
}

// "de-DE-x" -> "de-de": language and region, lower-cased.
QString languageAndRegion(const QString& ATag, int AParts) {
  return ATag.toLower().split(QLatin1Char('-')).mid(0, AParts).join(QLatin1Char('-'));
}

// The record a unit's caption gets: the open file's own when nothing changed.
struct TImportedCaption {
  bool Keep = false;  // copy the open file's record (or its absence)
  QString Caption;
  std::uint32_t Counter = 0;
};
TImportedCaption keep() { return {true, QString(), 0}; }

// A caption counts as confirmed when its counter equals that of the English record, so the outcome
// is expressed by the counter chosen here. A missing record is treated as an empty text with
// counter 0.
TImportedCaption importedCaption(const TExchangeUnit& AUnit, const TCaptionRecord* ATarget,
                                 const TCaptionRecord* ASourceRef) {
  const std::uint32_t e = ASourceRef ? ASourceRef->Counter : 0u;
  const QString current = ATarget ? ATarget->Caption : QString();
  const bool sourceCurrent = !ASourceRef || ASourceRef->Caption == AUnit.Source;
  const bool confirmedNow = (ATarget ? ATarget->Counter : 0u) == e;
  // A counter that is sure to differ from e: the present one if it already does, otherwise one
  // less. With e = 5 a target at 3 keeps 3 and a target at 5 gets 4; with e = 0 the unsigned
  // subtraction wraps to 4294967295, which still differs.
  const std::uint32_t unconfirmed = ATarget && ATarget->Counter != e ? ATarget->Counter : e - 1u;
  const bool sameText = AUnit.Target == current;
  switch (AUnit.State) {
    case xsEmpty:
      if (IsEmptyCaption(current)) return keep();
      return {false, QString(), ATarget ? ATarget->Counter : 0u};
    case xsConfirmed:
      if (sourceCurrent) {
        // The same text with another counter is no reason to keep the record: it goes on to the
        // next line and gets e, which is how a confirmation made in the tool arrives.
        if (sameText && confirmedNow) return keep();
        return {false, AUnit.Target, e};
      }
      if (sameText) return keep();
      return {false, AUnit.Target, unconfirmed};
    case xsUnconfirmed:
      // The same text that is confirmed in the open file does not stop here but loses its
      // confirmation: at e = 5 its counter goes from 5 to 4.
      if (sameText && !confirmedNow) return keep();
      return {false, AUnit.Target, unconfirmed};
    case xsUnknown:
      if (sameText) return keep();
      return {false, AUnit.Target, sourceCurrent ? e : unconfirmed};
  }
  return keep();
}

}  // namespace

const TExchangeFormat* ExchangeFormatFor(const QString& AFileName) {
  const QString suffix = QFileInfo(AFileName).suffix().toLower();
  if (suffix == QLatin1String("xlf") || suffix == QLatin1String("xliff")) return &XliffFormat();
  if (suffix == QLatin1String("po")) return &PoFormat();
  return nullptr;
}

TExchangeFile ExchangeFileOf(const TLanguage& ALanguage, const QString& ACode) {
  TExchangeFile file;
  file.Unit = ALanguage.LngFileID();
  const QString code = spelledIn(ALanguage, ACode);
  file.Language = code;
  QStringList notes;
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    const TLangItem* item = ALanguage.Item(i);
    if (item->IsComment()) {
      notes.append(item->Name());
      continue;
    }
    TExchangeUnit unit;
    unit.Name = item->Name();
    const TCaptionRecord* source = recordOf(item, ReferenceLanguage());
    const TCaptionRecord* target = recordOf(item, code);
    unit.Source = source ? source->Caption : QString();
    unit.Target = target ? target->Caption : QString();
    // The else branch reads target without a null check. That relies on IsEmptyCaption being true
    // for a null string, which is what a missing record leaves in Target.
    if (IsEmptyCaption(unit.Target)) {
      unit.Target.clear();
      unit.State = xsEmpty;
    } else {
      unit.State = (target->Counter == (source ? source->Counter : 0u)) ? xsConfirmed : xsUnconfirmed;
    }
    unit.Reference = IsReferenceTag(unit.Source);
    unit.HotKeys = item->Options().Contains(ioHotKey);
    unit.Notes = notes;
    notes.clear();
    file.Units.push_back(std::move(unit));
  }
  if (!notes.isEmpty() && !file.Units.empty()) file.Units.back().Notes += notes;
  return file;
}

QString LanguageTagOf(const QString& ACode) {
  const QString tag = LocaleBcp47Tag(LanguageToLocaleID(ACode));
  return tag.isEmpty() ? ACode : tag;
}

// Runs from strict to loose, each pass over the whole list, so an exact code late in the list wins
// over a loose match early in it. Within a pass the first code wins.
QString MatchLanguage(const QString& ATag, const TLanguage& ALanguage) {
  const QString tag = normalTag(ATag);
  if (tag.isEmpty()) return QString();
  const QStringList& codes = ALanguage.Languages();
  for (const QString& code : codes)
    if (code.compare(tag, Qt::CaseInsensitive) == 0) return code;
  for (const QString& code : codes)
    if (LanguageTagOf(code).compare(tag, Qt::CaseInsensitive) == 0) return code;
  // A tool may write only language and region ("es_ES" for "es-ES-u-co-trad"),
  // or the language alone.
  const int parts = tag.contains(QLatin1Char('-')) ? 2 : 1;
  // Codes without a locale are left out, since LanguageTagOf returns the bare code for them and it
  // would be compared as if it were a tag. "es-ES" has two parts and matches "es-ES-u-co-trad" cut
  // to "es-es"; "de" has one and takes the first code whose tag starts with that language.
  for (const QString& code : codes)
    if (LocaleBcp47Tag(LanguageToLocaleID(code)).size() > 0 &&
        languageAndRegion(LanguageTagOf(code), parts) == languageAndRegion(tag, parts))
      return code;
  return QString();
}

std::unique_ptr<TLanguage> ImportSourceOf(const TExchangeFile& AFile, const QString& ACode, TLanguage* ATarget) {
  auto source = std::make_unique<TLanguage>(AFile.Unit);
  // No languages while the items are added, so they get no "_empty_" captions.
  source->Languages().clear();
  const QString code = ATarget ? spelledIn(*ATarget, ACode) : ACode;
  for (const TExchangeUnit& unit : AFile.Units) {
    // When a name occurs twice in the exchange file, the first unit with a translation wins.
    if (!unit.HasTarget || source->HasItem(unit.Name)) continue;
    TLangItem* t = ATarget ? ATarget->FindItem(unit.Name) : nullptr;
    if (t && t->IsComment()) continue;
    const TCaptionRecord* ref = recordOf(t, ReferenceLanguage());
    const TCaptionRecord* current = recordOf(t, code);
    TLangItem* s = source->Add(unit.Name, false);
    TCaptionRecord* english = s->CapItem(ReferenceLanguage());
    english->Caption = unit.Source;
    // The open file's counter, not one from the exchange file, because importedCaption measures
    // confirmation against the same value.
    english->Counter = ref ? ref->Counter : 0u;
    const TImportedCaption imported = importedCaption(unit, current, ref);
    // Nothing to import and no record to copy: the item stays with its English record alone.
    if (imported.Keep && !current) continue;
    TCaptionRecord* r = s->CapItem(code);
    if (imported.Keep) {
      r->Assign(*current);
    } else {
      r->Caption = imported.Caption;
      r->Counter = imported.Counter;
      r->State = IsEmptyCaption(r->Caption) ? icEmpty : icValid;
    }
  }
  source->Languages() = QStringList{ReferenceLanguage(), code};
  return source;
}

// The checks run from cheap to costly, and the first that fails sets the reason; the content is
// loaded only after the extension, existence and size have passed.
bool ReadExchangeFile(const QString& AFileName, std::vector<TExchangeFile>& AFiles, QString& AError) {
  const TExchangeFormat* format = ExchangeFormatFor(AFileName);
  QFile file(AFileName);
  QString reason;
  if (!format)
    reason = QStringLiteral("not an exchange file (.xlf, .xliff or .po)");
  else if (!QFileInfo(AFileName).isFile())
    reason = QStringLiteral("file not found");
  else if (file.size() > kMaxExchangeFileSize)
    reason = QStringLiteral("the file is larger than %1 MiB").arg(kMaxExchangeFileSize / (1024 * 1024));
  else if (!file.open(QIODevice::ReadOnly))
    reason = file.errorString();
  else if (format->Read(file.readAll(), AFiles, reason)) {
    // A PO file that does not name its unit is named after it.
    for (TExchangeFile& f : AFiles)
      if (f.Unit.isEmpty()) f.Unit = QFileInfo(AFileName).completeBaseName();
    return true;
  }
  // AddExchangeReviewPages cuts this prefix off again by its length, file name plus two
  // characters, so the form "FILE: reason" must stay in step with it.
  AError = QStringLiteral("%1: %2").arg(AFileName, reason);
  return false;
}

int AddExchangeReviewPages(TImportSession& ASession, const QString& AFileName) {
  std::vector<TExchangeFile> files;
  QString error;
  if (!ReadExchangeFile(AFileName, files, error)) {
    ASession.Skip(AFileName, isError, error.mid(AFileName.size() + 2));
    return 0;
  }
  int added = 0;
  for (const TExchangeFile& f : files) {
    TStringGridLng* target = ASession.FindTargetUnit(f.Unit);
    TLanguage* language = target ? target->Language() : nullptr;
    // Without an open unit or a named language there is nothing to compare, and the translations
    // are taken to be in the session's language.
    if (language && !f.Language.isEmpty()) {
      const QString code = MatchLanguage(f.Language, *language);
      if (code.compare(ASession.Lang(), Qt::CaseInsensitive) != 0) {
        ASession.Skip(AFileName, isSourceNoLanguage,
                      QStringLiteral("the translations of \"%1\" are in language %2, not %3")
                          .arg(f.Unit, f.Language, ASession.Lang()));
        continue;
      }
    }
    if (ASession.AddReviewSource(AFileName, ImportSourceOf(f, ASession.Lang(), language))) ++added;
  }
  return added;
}
