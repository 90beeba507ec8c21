#include "grid/consistency.h"

#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "language/language.h"
#include "language/linkconfirm.h"
#include "support/exceptions.h"

#include <QFileInfo>
#include <QHash>

namespace {

struct TPlace {
  std::size_t Grid;
  int Row, Col;
  QString Translation;
};

bool evaluated(TLangItem& AItem, const QString& ALanguage, QString& AText) {
  try {
    AText = AItem.PeekCaption(ALanguage, true);
    // A reference that leads nowhere stays a tag: it is no translation (#111 reports it).
    return !IsEmptyCaption(AText) && !IsReferenceTag(AText);
  } catch (const Exception&) {
    return false;
  }
}

QString oneLine(QString AText) {
  AText.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  return AText;
}

}  // namespace

int CheckConsistency(const std::vector<TStringGridLng*>& AGrids, const std::vector<TMsgList*>& ALists) {
  // English text and language -> the places of its confirmed translations, in file order.
  QHash<QString, std::vector<TPlace>> places;
  QStringList order;
  for (std::size_t g = 0; g < AGrids.size(); ++g) {
    TStringGridLng& grid = *AGrids[g];
    if (!grid.Language()) continue;
    for (int row = 1; row < grid.RowCount(); ++row) {
      TLangItem* item = grid.RowItem(row);
      QString english;
      if (!item || item->IsComment() || !evaluated(*item, ReferenceLanguage(), english)) continue;
      for (int col = 1; col < grid.ColCount(); ++col) {
        const QString code = grid.ColumnToLanguage(col);
        QString translation;
        // A tag counts when the items it leads to are confirmed too.
        const TCaptionRecord* record = code.isEmpty() ? nullptr : item->Captions().Find(code);
        if (!record || code == ReferenceLanguage() || !ConfirmedAlongLinks(*item, code) ||
            !evaluated(*item, code, translation))
          continue;
        const QString key = code + QChar(0) + english;
        auto it = places.find(key);
        if (it == places.end()) {
          it = places.insert(key, {});
          order.append(key);
        }
        it->push_back({g, row, col, translation});
      }
    }
  }
  int found = 0;
  for (const QString& key : order) {
    const std::vector<TPlace>& list = places[key];
    const TPlace& first = list.front();
    const TStringGridLng& firstGrid = *AGrids[first.Grid];
    const QString firstFile = QFileInfo(firstGrid.FileName()).fileName();
    for (const TPlace& p : list) {
      if (p.Translation == first.Translation || !ALists[p.Grid]) continue;
      const TStringGridLng& grid = *AGrids[p.Grid];
      const QString code = key.section(QChar(0), 0, 0);
      ALists[p.Grid]->AddMsg(
          QStringLiteral("[Info #320: %1, %2] Translated differently: \"%3\" here, \"%4\" in %5, %6 (row %7)."
                         "\rDouble click this line to locate.")
              .arg(QFileInfo(grid.FileName()).fileName(), code, oneLine(p.Translation), oneLine(first.Translation),
                   firstFile, firstGrid.RowItem(first.Row)->Name())
              .arg(first.Row),
          &grid, p.Row, p.Col, msInfo);
      ++found;
    }
  }
  return found;
}
