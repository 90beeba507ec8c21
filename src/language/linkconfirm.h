#pragma once
// Whether a translation is confirmed along its reference tags: a caption
// that is a tag is confirmed as a tag, which says nothing of the text it
// stands for; each item the chain passes must have its translation confirmed.

#include <QString>

class TLangItem;

// True when the caption of ALanguage of AItem is confirmed and, while it is a
// reference tag, so is the caption of each item it leads to (in the item's
// file, else in the general unit). False for a tag that leads nowhere or in a circle.
bool ConfirmedAlongLinks(const TLangItem& AItem, const QString& ALanguage);
