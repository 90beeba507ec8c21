/*
 * Follows a caption from tag to tag and gives up with false at the first caption that is not
 * confirmed.
 */
#include "language/linkconfirm.h"

#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/exceptions.h"

#include <QStringView>

bool ConfirmedAlongLinks(const TLangItem& AItem, const QString& ALanguage) {
  const TLangItem* item = &AItem;
  // A chain longer than this is a circle for the purpose.
  for (int hops = 0; hops < 256; ++hops) {
    if (!item->PeekCaptionConfirmed(ALanguage)) return false;
    const TCaptionRecord* r = item->Captions().Find(ALanguage);
    if (!r || !IsReferenceTag(r->Caption)) return true;
    // The first three characters are skipped; all that follows the next exclamation mark is the
    // target's ID.
    const QStringView rest = QStringView(r->Caption).mid(3);
    const qsizetype bang = rest.indexOf(QLatin1Char('!'));
    if (bang < 0) return true;  // not a link the evaluation follows either
    const QString target = rest.mid(bang + 1).toString();
    const TLangItem* next = item->Language() ? item->Language()->FindItem(target) : nullptr;
    if (!next) {
      // A missing general unit throws here; swallowed, it counts as a target not found.
      try {
        if (TLanguage* general = LanguagesManager().GeneralLanguage()) next = general->FindItem(target);
      } catch (const Exception&) {
      }
    }
    if (!next) return false;
    item = next;
  }
  return false;
}
