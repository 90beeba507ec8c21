/*
 * Groups the confirmed translations of the given grids by language and evaluated English text,
 * then reports those that differ from the first of their group. collectPlaces has to run before
 * reportPlaces, which only reads the groups left in TPlaces. The check of a single cell takes the
 * same path, but narrows the gathering to one group and the report to one place.
 */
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
  // Index into AGrids and equally into ALists, so the two vectors must run in parallel.
  std::size_t Grid;
  int Row, Col;
  QString Translation;
};

// AText counts only when this returns true. An exception during evaluation means "no translation",
// so one broken cell does not end the whole check.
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

// English text and language -> the places of its confirmed translations, in file order.
struct TPlaces {
  QHash<QString, std::vector<TPlace>> Places;
  // Each key once, in order of first appearance; QHash has no dependable order of its own, so the
  // report walks this list.
  QStringList Order;
};

// The places of AGrids; of the language AOnlyCode and the English AOnlyEnglish
// alone when AOnlyCode is given.
void collectPlaces(const std::vector<TStringGridLng*>& AGrids, TPlaces& APlaces, const QString& AOnlyCode = QString(),
                   const QString& AOnlyEnglish = QString()) {
  for (std::size_t g = 0; g < AGrids.size(); ++g) {
    TStringGridLng& grid = *AGrids[g];
    if (!grid.Language()) continue;
    QVector<int> cols;
    for (int col = 1; col < grid.ColCount(); ++col) {
      const QString code = grid.ColumnToLanguage(col);
      if (!code.isEmpty() && code != ReferenceLanguage() && (AOnlyCode.isEmpty() || code == AOnlyCode)) cols.append(col);
    }
    if (cols.isEmpty()) continue;
    for (int row = 1; row < grid.RowCount(); ++row) {
      TLangItem* item = grid.RowItem(row);
      QString english;
      if (!item || item->IsComment() || !evaluated(*item, ReferenceLanguage(), english)) continue;
      // Compares the evaluated text, as the key does, so a single-cell check gathers one group at
      // most.
      if (!AOnlyCode.isEmpty() && english != AOnlyEnglish) continue;
      for (const int col : cols) {
        const QString code = grid.ColumnToLanguage(col);
        QString translation;
        // A tag counts when the items it leads to are confirmed too.
        if (!item->Captions().Find(code) || !ConfirmedAlongLinks(*item, code) || !evaluated(*item, code, translation))
          continue;
        // The NUL separates code and text; reportPlaces gets the code back as the part before the
        // first NUL.
        const QString key = code + QChar(0) + english;
        auto it = APlaces.Places.find(key);
        if (it == APlaces.Places.end()) {
          it = APlaces.Places.insert(key, {});
          APlaces.Order.append(key);
        }
        it->push_back({g, row, col, translation});
      }
    }
  }
}

// The findings of the places: each whose translation differs from the first
// place's; of (AGrid, ARow, ACol) alone when AGrid is given.
int reportPlaces(const std::vector<TStringGridLng*>& AGrids, const std::vector<TMsgList*>& ALists,
                 const TPlaces& APlaces, const TStringGridLng* AGrid = nullptr, int ARow = 0, int ACol = 0) {
  int found = 0;
  for (const QString& key : APlaces.Order) {
    // Never empty, because collectPlaces adds a place right after creating a key, so front() is
    // valid. With translations A, B, A, B in this order, the second and fourth are reported
    // against the first.
    const std::vector<TPlace>& list = APlaces.Places[key];
    const TPlace& first = list.front();
    const TStringGridLng& firstGrid = *AGrids[first.Grid];
    const QString firstFile = QFileInfo(firstGrid.FileName()).fileName();
    for (const TPlace& p : list) {
      // A null list mutes its grid, yet the grid's places still count when the first one is
      // chosen.
      if (p.Translation == first.Translation || !ALists[p.Grid]) continue;
      const TStringGridLng& grid = *AGrids[p.Grid];
      if (AGrid && (&grid != AGrid || p.Row != ARow || p.Col != ACol)) continue;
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

}  // namespace

int CheckConsistency(const std::vector<TStringGridLng*>& AGrids, const std::vector<TMsgList*>& ALists) {
  TPlaces places;
  collectPlaces(AGrids, places);
  return reportPlaces(AGrids, ALists, places);
}

bool CheckConsistencyAt(const std::vector<TStringGridLng*>& AGrids, TStringGridLng& AGrid, int ACol, int ARow,
                        TMsgList& AList) {
  const QString code = AGrid.ColumnToLanguage(ACol);
  TLangItem* item = AGrid.RowItem(ARow);
  QString english;
  if (code.isEmpty() || code == ReferenceLanguage() || !item || item->IsComment() ||
      !evaluated(*item, ReferenceLanguage(), english))
    return false;
  TPlaces places;
  collectPlaces(AGrids, places, code, english);
  std::vector<TMsgList*> lists(AGrids.size(), nullptr);
  // The other grids keep a null list: they are searched, since the first place may lie in another
  // file, but get no message.
  for (std::size_t g = 0; g < AGrids.size(); ++g)
    if (AGrids[g] == &AGrid) lists[g] = &AList;
  return reportPlaces(AGrids, lists, places, &AGrid, ARow, ACol) > 0;
}

// The prefix must stay equal to the start of the message built in reportPlaces, or findings are no
// longer recognised.
bool IsConsistencyFinding(const TMsgInfo& AMsg) { return AMsg.Msg.startsWith(QLatin1String("[Info #320: ")); }
