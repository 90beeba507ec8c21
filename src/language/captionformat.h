#pragma once
// Caption checks that need no item: format signatures, the caption state rule
// and hot-key removal.

#include <QString>
#include <QVarLengthArray>
#include <cstdint>
#include <string>

enum TItemCaptionState : std::uint8_t {
  icValid,          // keeps the reference's signature (or not evaluated since loading)
  icEmpty,          // empty or "_empty_"
  icFormatChanged,  // placeholders reordered with matching explicit indices; counts as valid
  icFormatError,    // a placeholder is missing, extra or different
  icLinkTagError    // the number of "<link>" tags differs
};

// One placeholder ("%d", "%1:s"), lower-cased ASCII.
struct TSignatureEntry {
  std::string Text;
  int Index = -1;  // argument index written before ":", -1 when none
};

// The placeholders of a caption in order, followed by one link entry
// ("<link>=N", N the number of "<link>" tags); entry i of the whole list is
// Entries[i] below Entries.size() and the link entry at Entries.size().
struct TFormatSignature {
  QVarLengthArray<TSignatureEntry, 6> Entries;
  int Links = 0;
  // Number of entries, the link entry included.
  std::size_t size() const { return std::size_t(Entries.size()) + 1; }
  // The text of entry i ("<link>=N" for the last).
  QString EntryText(std::size_t i) const;
};

// The marker caption of new items; counts as empty.
inline const QString& EmptyMarker() {
  static const QString marker = QStringLiteral("_empty_");
  return marker;
}
bool IsEmptyCaption(const QString& ACaption);

TFormatSignature FormatSignature(const QString& ACaption);
// Length of the placeholder that starts at APos ("%s", "%1:d", or "%%"), read
// as the format signature reads it; 0 when none starts there.
qsizetype PlaceholderLengthAt(const QString& AText, qsizetype APos);
// State of caption C of another language against the reference signature R.
TItemCaptionState CaptionState(const QString& C, const TFormatSignature& R);

// Removes hot-key markers: "&x" keeps x, "&&" gives "&"; on a Far East
// system "(&x)" is removed entirely.
QString RemoveHotKeys(const QString& AText);
QString RemoveHotKeys(const QString& AText, bool AFarEast);
// Whether the user's locale is a double-byte (Far East) one: ja, zh, ko.
bool IsFarEastLocale();
void SetFarEastLocaleOverride(int AValue);  // -1: from the environment, 0/1: forced

// True when the text begins with the reference-tag prefix "!$!" (any case).
bool IsReferenceTag(const QString& ACaption);
