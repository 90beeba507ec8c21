/*
 * Turns the misspelt words of a language grid into findings. VerifyGrid runs the grid's own
 * checks, then has the cells walked: TSpelling names the rejected words of a caption, and each
 * distinct one is reported at its cell. Findings are counted even without a list to add them to.
 */
#include "spelling/spellfindings.h"

#include <QFileInfo>

#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "spelling/spelling.h"

const char* const kSpellingFindingTemplate = "[Info #310: %s, %s] Spelling: \"%s\" is not in the dictionary.";

int AddSpellingFindings(TStringGridLng& AGrid, TSpelling& ASpelling, TMsgList* AList, int ARow, int ACol) {
  const QString file = QFileInfo(AGrid.FileName()).fileName();
  const QString templ = QString::fromLatin1(kSpellingFindingTemplate);
  int count = 0;
  // Row 0 and column 0 are not visited, so only a negative ARow or ACol means "all"; 0 gives no
  // findings.
  for (int row = 1; row < AGrid.RowCount(); ++row) {
    if (ARow >= 0 && row != ARow) continue;
    TLangItem* item = AGrid.RowItem(row);
    if (!item || item->IsComment()) continue;
    const bool hotKey = item->Options().Contains(ioHotKey);
    for (int col = 1; col < AGrid.ColCount(); ++col) {
      if (ACol >= 0 && col != ACol) continue;
      const QString lng = AGrid.ColumnToLanguage(col);
      // Copied: the cache may move while findings are added.
      const QVector<TWordSpan> wrong = ASpelling.Misspelt(lng, item->PeekCaption(lng, false), hotKey);
      QStringList named;  // a word met twice in one caption is one finding
      for (const TWordSpan& w : wrong) {
        if (named.contains(w.Word)) continue;
        named.append(w.Word);
        ++count;
        if (AList) AList->AddMsg(CheckFindingText(templ, {file, lng, w.Word}), &AGrid, row, col, msInfo);
      }
    }
  }
  return count;
}

bool VerifyGrid(TStringGridLng& AGrid, TMsgList* AList, TSpelling* ASpelling, int ARow, int ACol) {
  bool clean = AGrid.Verify(AList, ARow, ACol);
  // Spelling runs even when Verify has already failed, so one pass lists both kinds.
  if (ASpelling && AddSpellingFindings(AGrid, *ASpelling, AList, ARow, ACol) > 0) clean = false;
  return clean;
}
