#pragma once
// The parts of a caption that a translation tool must leave as they are:
// placeholders ("%s", "%1:d"), "<link>" tags, hot-key markers ("&") and a
// whole reference tag. The exchange formats write them as inline codes.

#include <QString>
#include <vector>

enum TInlineKind : std::uint8_t { ikText, ikPlaceholder, ikLink, ikHotKey, ikReference };

struct TInlinePiece {
  TInlineKind Kind = ikText;
  QString Text;  // the raw caption text of the piece
};

// The caption cut into text and codes; joining the texts gives it back.
// AHotKeys: the item may carry hot keys (it is no hint).
std::vector<TInlinePiece> InlinePieces(const QString& ACaption, bool AHotKeys);

// The name of a kind as the formats write it ("x-korvex-placeholder").
const char* InlineKindName(TInlineKind AKind);

// Line breaks of a caption (CR LF) as the formats write them (LF), and back.
QString ToExchangeBreaks(const QString& ACaption);
QString FromExchangeBreaks(const QString& AText);
