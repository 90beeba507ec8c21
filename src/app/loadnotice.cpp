/*
 * Turns a grid's count of invalid UTF-8 into one warning; a grid without a language counts as
 * zero, and a message already at its header cell ends the call.
 */
#include "app/loadnotice.h"

#include <QFileInfo>

#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "language/language.h"
#include "language/languagefiles.h"

void AddLoadNotice(TMsgList& AList, TStringGridLng& AGrid) {
  const TLanguage* language = AGrid.Language();
  const std::size_t count = language ? language->InvalidUtf8Count() : 0;
  if (count == 0 || AList.FindMsg(&AGrid, 0, 0)) return;
  AList.AddMsg(QStringLiteral("[Warning: %1] %2").arg(QFileInfo(AGrid.FileName()).fileName(), InvalidUtf8Text(count)),
               &AGrid, 0, 0, msWarning);
}
