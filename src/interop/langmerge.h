#pragma once
// Language files as git sees them: a three-way merge by item and language
// (the merge driver) and a one-line-per-caption text of a file (the textconv
// filter that makes `git diff` readable). GUI-free.

#include <QString>
#include <QStringList>
#include <memory>

#include "language/language.h"

// One caption both sides changed differently, or an item one side deleted
// while the other changed it.
struct TMergeConflict {
  QString Item;
  QString Language;
  QString Text() const { return QStringLiteral("%1 [%2]").arg(Item, Language); }
};

struct TMergeResult {
  std::unique_ptr<TLanguage> Merged;  // ours with theirs' changes; ours where they conflict
  std::vector<TMergeConflict> Conflicts;
};

// Merges the changes from ABase to ATheirs into AOurs, item by item (names
// compared as the editor looks them up) and caption by caption (text and
// counter together). Items added on either side are kept, in ours' order with
// theirs' new items after their predecessor in theirs; an item deleted on one
// side and unchanged on the other is deleted. The same caption changed on
// both sides: equal texts take the higher counter (a confirmation raised on
// one side wins), different texts are a conflict and ours stays. The inputs
// are not changed.
TMergeResult MergeLanguages(const TLanguage& ABase, const TLanguage& AOurs, const TLanguage& ATheirs);

// One line per caption, "Item [LNG] (counter) text", the text in the grid's
// one-line form (line breaks as "\n"); a comment item gives "# text". Items
// in file order, the captions of an item ordered by code as the file stores them.
QStringList TextConvLines(const TLanguage& ALanguage);
