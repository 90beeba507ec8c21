/*
 * Shows the items of a language file as rows and its languages as columns, and writes edits of
 * cells back into the items. Cells are not copied: HeldText reads them from the model on demand,
 * except for texts in FTyped, which stand in where the item stored something other than what was
 * typed. FTyped is keyed by row and column numbers, so changes of the shown columns drop it and
 * then clamp the current cell and selection. SetEditText is where cell edits reach the model, with
 * OnBeforeEdit and OnAfterEdit called around a changed text.
 */
#include "grid/stringgridlng.h"

#include "grid/msglist.h"
#include "language/languagesmanager.h"
#include "language/locales.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"
#include "support/userprompt.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <climits>

namespace {

// Delphi's Trim: blanks and control characters at both ends.
QString trimmed(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= ' ') ++b;
  while (e > b && s[e - 1].unicode() <= ' ') --e;
  return s.mid(b, e - b);
}

}  // namespace

bool IsValidItemID(const QString& AName) { return !AName.isEmpty() && !AName.startsWith(QLatin1Char(';')); }

TStringGridLng::TStringGridLng() = default;

TStringGridLng::~TStringGridLng() = default;

// ---------------------------------------------------------------- file

bool TStringGridLng::LoadFromFile(const QString& AFileName) {
  if (!FLng) {
    FLng = std::make_unique<TLanguageEx>();
    FLng->SetMainCaptionUpdate(true);
  }
  if (!AFileName.isEmpty()) {
    // Tested before FFileName changes, so a missing file leaves the old name in place.
    if (!QFileInfo(AFileName).isFile()) return false;
    FFileName = AFileName;
  }
  FLng->LoadFromFile(FFileName);
  if (FLng->LangCount() <= 0) return false;
  FUpdate = 0;
  resetGrid();
  return true;
}

bool TStringGridLng::SaveToFile(const QString& AFileName) {
  if (!AFileName.isEmpty()) FFileName = AFileName;
  if (!FLng) return false;
  if (!FLng->SaveToFile(FFileName)) return false;
  SetModified(false);
  return true;
}

void TStringGridLng::SetLanguage(std::unique_ptr<TLanguage> ALanguage) {
  FLng = std::move(ALanguage);
  resetGrid();
}

// Afterwards no language column is left, so callers must show languages again. SetModified comes
// last because its listener then finds the grid already reset.
void TStringGridLng::resetGrid() {
  FVisibleLng.clear();
  FTyped.clear();
  FRebuildRow = false;
  FLastCellModifiedCol = -1;
  FCol = 0;
  FRow = RowCount() > 1 ? 1 : 0;
  FSelection = {FCol, FRow, FCol, FRow};
  SetModified(false);
}

// The listener is called even when the value stays the same, so it must not take a call for a
// change.
void TStringGridLng::SetModified(bool AValue) {
  FModified = AValue;
  if (OnModifyChange) OnModifyChange();
}

// ---------------------------------------------------------------- languages

QString TStringGridLng::ColumnTitle(const QString& ACode) {
  return QStringLiteral("%1 [%2]\r\n%3").arg(LanguageEnglishName(ACode), ACode, LanguageNativeName(ACode));
}

bool TStringGridLng::HasLanguage(const QString& AName) const { return FLng && FLng->LanguageToIndex(AName) >= 0; }

QString TStringGridLng::ColumnToLanguage(int AColumn) const {
  return AColumn <= 0 || AColumn > FVisibleLng.size() ? QString() : FVisibleLng[AColumn - 1];
}

// A code not shown gives -1 + 1 = 0, so callers read 0 as not shown.
int TStringGridLng::LanguageToColumn(const QString& ALanguage) const { return IndexOfText(FVisibleLng, ALanguage) + 1; }

QString TStringGridLng::AvailableLanguages() const { return FLng ? JoinCommaText(FLng->Languages()) : QString(); }

QString TStringGridLng::VisibleLanguages() const { return JoinCommaText(FVisibleLng); }

void TStringGridLng::ShowLanguage(const QString& ALanguage, int AIndex) {
  const QString code = ALanguage.isEmpty() ? ReferenceLanguage() : ALanguage;
  const int column = LanguageToColumn(code);
  if (!HasLanguage(code)) {
    if (column > 0) HideLanguage(code);
    return;
  }
  if (column == 0) {
    // The column shows the code as the file spells it: caption keys are exact.
    FVisibleLng.append(FLng->GetLanguage(FLng->LanguageToIndex(code)));
    // AIndex is a column number. With three languages shown and AIndex 2, the new code lands at
    // index 3, added is 4, and it moves to index 1, which is column 2. A value of -1 or beyond the
    // end leaves it last.
    const int added = int(FVisibleLng.size());
    if (AIndex >= 1 && AIndex < added) FVisibleLng.move(added - 1, AIndex - 1);
  }
  if (FUpdate == 0) RebuildGrid();
}

void TStringGridLng::ShowLanguages(const QString& ALanguageList) {
  if (ALanguageList.trimmed().isEmpty()) {
    ShowAllLanguages();
    return;
  }
  FVisibleLng.clear();
  QStringList codes = SplitCommaText(ALanguageList);
  ApplyLanguageOrder(codes, LanguagesManager().ValidLanguages());
  // While the update count is up ShowLanguage skips its rebuild, so the grid is rebuilt once at
  // the end.
  BeginUpdate();
  for (const QString& code : codes) ShowLanguage(code, -1);
  EndUpdate();
  RebuildGrid();
}

void TStringGridLng::ShowAllLanguages() {
  if (!FLng) return;
  BeginUpdate();
  const QStringList codes = FLng->Languages();
  for (const QString& code : codes) ShowLanguage(code, -1);
  EndUpdate();
  RebuildGrid();
}

void TStringGridLng::HideLanguage(const QString& ALanguage) {
  const int column = LanguageToColumn(ALanguage);
  if (column <= 0) return;
  FVisibleLng.removeAt(column - 1);
  // Columns right of the hidden one move down by one, so texts held under their old numbers would
  // turn up in the wrong cells.
  FTyped.clear();
  clampCurrent();
}

void TStringGridLng::AddLanguage(const QString& AName) {
  if (!FLng || HasLanguage(AName)) return;
  FLng->AddLanguage(AName);
  SetModified(true);
  for (int i = 0; i < FLng->ItemCount(); ++i) {
    TLangItem* item = FLng->Item(i);
    if (item->IsComment()) continue;
    // The new language starts as a copy of the main-language captions, left unconfirmed so that
    // CellColor can show them as not translated.
    item->SetCaption(AName, item->DoGetCaption(ReferenceLanguage()));
    item->SetCaptionConfirmed(AName, false);
  }
}

void TStringGridLng::DeleteLanguage(const QString& AName) {
  if (!HasLanguage(AName)) return;
  HideLanguage(AName);
  FLng->DeleteLanguage(AName);
  SetModified(true);
}

// ---------------------------------------------------------------- cells

TLangItem* TStringGridLng::RowItem(int ARow) const {
  if (!FLng || ARow < 1 || ARow > FLng->ItemCount()) return nullptr;
  return FLng->Item(ARow - 1);
}

bool TStringGridLng::IsOneLine(int ARow) const {
  const TLangItem* item = RowItem(ARow);
  return item && item->IsComment();
}

QString TStringGridLng::HeldText(int ACol, int ARow) const {
  const auto typed = FTyped.find({ARow, ACol});
  if (typed != FTyped.end()) return typed->second;
  if (ARow == 0) return ACol == 0 ? QStringLiteral("Item") : ColumnTitle(ColumnToLanguage(ACol));
  TLangItem* item = RowItem(ARow);
  if (!item) return QString();
  if (ACol == 0) return item->Name();
  if (item->IsComment()) return QString();
  const QString code = ColumnToLanguage(ACol);
  return code.isEmpty() ? QString() : item->PeekCaption(code, false);
}

QString TStringGridLng::GetCellText(int ARow, int ACol, qsizetype AMaxLength, bool* ACut) const {
  QString text;
  TLangItem* item = RowItem(ARow);
  if (EvaluateRef && ACol > 0 && item) {
    const QString code = ColumnToLanguage(ACol);
    // A reference that throws or evaluates to nothing falls back to its raw caption.
    try {
      text = item->PeekCaption(code, true);
    } catch (const Exception&) {
      text.clear();
    }
    if (text.isEmpty()) text = item->PeekCaption(code, false);
  } else {
    text = HeldText(ACol, ARow);
  }
  const bool cut = AMaxLength >= 0 && text.size() > AMaxLength;
  if (ACut) *ACut = cut;
  if (cut) {
    // A line break or a surrogate pair stays whole.
    qsizetype end = AMaxLength;
    // For "abcd\r\nef" cut at 5, the last character taken would be the CR, so the end drops to 4
    // and "abcd" is left.
    if (end > 0 && (text.at(end - 1).isHighSurrogate() || text.at(end - 1) == QLatin1Char('\r'))) --end;
    text = text.left(end);
  }
  if (ShowCRMarker && ARow >= 1) text.replace(QLatin1String("\r\n"), QStringLiteral("\u00B6\r\n"));
  return text;
}

bool TStringGridLng::PaintsStoredCaptions(int ARow) const {
  const TLangItem* item = RowItem(ARow);
  if (!item) return false;
  if (item->IsComment()) return true;  // language cells of a comment row paint nothing
  // The smallest column finds the row's first held text, or a later row's if it has none: with
  // only (3,2) and (5,1) held, row 4 finds (5,1) and passes.
  const auto typed = FTyped.lower_bound({ARow, std::numeric_limits<int>::min()});
  if (typed != FTyped.end() && typed->first.first == ARow) return false;
  if (!EvaluateRef) return true;
  // GetCellText evaluates a caption only when it is a link (see TLangItem::PeekCaption).
  if (item->Options().Contains(ioReference)) return false;
  // Hidden languages count too, so the answer may be false without need, which only costs the
  // search its shortcut.
  const TCaptionList& captions = item->Captions();
  for (int i = 0; i < captions.Count(); ++i)
    if (IsReferenceTag(captions.At(i)->Caption)) return false;
  return true;
}

TColor TStringGridLng::CellColor(int ACol, int ARow) const {
  if (ARow == 0) return clWindow;
  TLangItem* item = RowItem(ARow);
  if (!item) return clWindow;
  if (item->IsComment()) return FColComment;
  if (ACol == 0) return item->Options().Contains(ioInvalidName) ? FColEmpty : FColItems;
  const QString code = ColumnToLanguage(ACol);
  const TItemCaptionState state = item->PeekCaptionState(code);
  bool present = (state == icValid || state == icFormatChanged) && !HeldText(ACol, ARow).isEmpty();
  const bool tag = present && IsReferenceTag(item->PeekCaption(code, false));
  if (tag) {
    try {
      // A link counts as present only when it leads to some text; one that throws or comes out
      // empty takes the empty colour.
      present = !item->PeekCaption(code, true).isEmpty();
    } catch (const Exception&) {
      present = false;
    }
  }
  if (!present) return FColEmpty;
  if (code == ReferenceLanguage()) return tag ? FColRefItems : FColMainLng;
  if (!item->PeekCaptionConfirmed(code)) return FColNotTranslated;
  if (tag) return FColRefItems;
  return clWindow;
}

bool TStringGridLng::CanEditCell(int ARow, int ACol) const {
  if (FUpdate != 0 || ARow < 1 || ARow >= RowCount() || ACol >= ColCount() || IsOneLine(ARow)) return false;
  // The lock goes by position: column 1 is whatever language is shown first, and column 0 is
  // refused either way.
  if (AllowFirstLanguageEdit ? ACol <= 0 : ACol <= 1) return false;
  if (!AllowReferenceItemEdit) {
    const TLangItem* item = RowItem(ARow);
    if (item && item->Options().Contains(ioReference)) return false;
  }
  return true;
}

void TStringGridLng::RebuildGrid() {
  FTyped.clear();
  FLastCellModifiedCol = -1;
  clampCurrent();
}

void TStringGridLng::ReloadRows(int AFirst, int ALast) {
  if (ALast < AFirst) return;
  // Rows 3 to 5 erase from (3, INT_MIN) up to but not including (6, INT_MIN), which takes in each
  // column of row 5.
  FTyped.erase(FTyped.lower_bound({AFirst, INT_MIN}), FTyped.lower_bound({ALast + 1, INT_MIN}));
}

void TStringGridLng::clampCurrent() {
  FRow = std::clamp(FRow, RowCount() > 1 ? 1 : 0, RowCount() - 1);
  FCol = std::clamp(FCol, 0, ColCount() - 1);
  auto clampRect = [&](TGridRect& r) {
    // Right and Bottom are clamped against the new Left and Top, so a reversed pair collapses:
    // Left 3 with Right 1 gives Right 3.
    r.Left = std::clamp(r.Left, 0, ColCount() - 1);
    r.Right = std::clamp(r.Right, r.Left, ColCount() - 1);
    r.Top = std::clamp(r.Top, 0, RowCount() - 1);
    r.Bottom = std::clamp(r.Bottom, r.Top, RowCount() - 1);
  };
  clampRect(FSelection);
}

// ---------------------------------------------------------------- editing

void TStringGridLng::EditorShown() { FLastText = HeldText(FCol, FRow); }

void TStringGridLng::SetEditText(int ACol, int ARow, const QString& AValue) {
  const QString text = trimmed(AValue);
  const bool changed = text != HeldText(ACol, ARow);
  TLangItem* item = RowItem(ARow);
  const QString code = ColumnToLanguage(ACol);
  if (changed) {
    // The call must come before SetModified: the view opens its undo step here, and a modified
    // mark outside any step makes it clear the undo stack.
    if (OnBeforeEdit) OnBeforeEdit(ACol, ARow);
    SetModified(true);
    if (item && !code.isEmpty()) {
      item->SetCaptionAsOneLine(code, text);
      FRebuildRow = item->AutoModified();
      FLastCellModifiedCol = ACol;
      FLastCellModifiedRow = ARow;
    }
  }
  // The cell keeps the typed text until its row is reloaded.
  if (item && !code.isEmpty() && text != item->PeekCaption(code, false)) FTyped[{ARow, ACol}] = text;
  else FTyped.erase({ARow, ACol});
  if (changed && OnAfterEdit) OnAfterEdit(ACol, ARow);
}

// An edit like any other, so putting back a text already written calls the edit hooks again.
void TStringGridLng::CancelEdit() { SetEditText(FCol, FRow, FLastText); }

bool TStringGridLng::SelectCell(int ACol, int ARow) {
  if (ACol < 0 || ACol >= ColCount() || ARow < 1 || ARow >= RowCount()) return false;
  // FRow is still the row being left, so this must come before it is set.
  if (FRebuildRow) ReloadRow(FRow);
  FRebuildRow = false;
  FLastCellModifiedCol = -1;
  FCol = ACol;
  FRow = ARow;
  FSelection = {ACol, ARow, ACol, ARow};
  return true;
}

void TStringGridLng::SetSelection(const TGridRect& ARect) {
  FSelection = ARect;
  clampCurrent();
}

void TStringGridLng::SetCellText(const QString& AText) { SetEditText(FCol, FRow, AText); }

QString TStringGridLng::CopyText() const { return IsOneLine(FRow) ? HeldText(0, FRow) : HeldText(FCol, FRow); }

bool TStringGridLng::Locate(const TMsgInfo& Msg) {
  if (Msg.Obj != this || Msg.Info1 >= RowCount() || Msg.Info2 >= ColCount() || Msg.Info1 < 0 || Msg.Info2 < 0)
    return false;
  // Row 0 belongs to the grid and gives true, but the current cell stays where it is.
  if (Msg.Info1 > 0) SelectCell(Msg.Info2, Msg.Info1);
  return true;
}
