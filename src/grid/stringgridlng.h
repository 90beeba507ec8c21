#pragma once
// The editing grid of one language file without its widget: one row per item
// (row 0 is the header), column 0 the item names, column c the language at
// position c-1 of the shown languages. It owns the language file, decides
// what each cell shows, its colour and whether it may be edited, and carries
// out every grid operation on the model. The widget paints what it says; the
// checks, the spreadsheet export, the import and korvex-lng use it directly.

#include "language/language.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TMsgList;
struct TMsgInfo;

// The language file object of a grid: a TLanguage that edits the main
// language's untranslated copies along with it.
class TLanguageEx : public TLanguage {
public:
  explicit TLanguageEx(const QString& ALoadID = QString()) : TLanguage(ALoadID) {}
};

// Copied items between grids (the program-wide items clipboard).
class TGrdLngSelection {
public:
  TGrdLngSelection() : FLng(std::make_unique<TLanguageEx>()) {}
  TLanguage& Lng() { return *FLng; }

private:
  std::unique_ptr<TLanguageEx> FLng;
};

// Colours as 0xRRGGBB.
using TColor = std::uint32_t;
constexpr TColor RGB(int r, int g, int b) { return TColor((r << 16) | (g << 8) | b); }
constexpr TColor clWindow = RGB(255, 255, 255);  // the grid's background colour
constexpr TColor clBtnFace = RGB(240, 240, 240); // fixed (header) cells

// A rectangle of cells, inclusive.
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TStringGridLng {
public:
  TStringGridLng();
  ~TStringGridLng();
  TStringGridLng(const TStringGridLng&) = delete;
  TStringGridLng& operator=(const TStringGridLng&) = delete;

  // ---- the file
  // Loads AFileName (or the current file name when empty); false when the file
  // does not exist or has no language. Format errors of the file's layer pass.
  bool LoadFromFile(const QString& AFileName);
  // Saves to AFileName (becomes the file name) or to the current file; false
  // when writing failed (the old file is intact); throws when it cannot be created.
  bool SaveToFile(const QString& AFileName = QString());
  TLanguage* Language() const { return FLng.get(); }
  // Takes ALanguage as the grid's file and resets the grid.
  void SetLanguage(std::unique_ptr<TLanguage> ALanguage);
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& AFileName) { FFileName = AFileName; }

  // ---- languages (columns)
  void ShowLanguage(const QString& ALanguage, int AIndex = -1);
  void ShowLanguages(const QString& ALanguageList);
  void ShowAllLanguages();
  void HideLanguage(const QString& ALanguage);
  void AddLanguage(const QString& AName);
  void DeleteLanguage(const QString& AName);
  bool HasLanguage(const QString& AName) const;
  QString ColumnToLanguage(int AColumn) const;
  int LanguageToColumn(const QString& ALanguage) const;
  QString AvailableLanguages() const;
  QString VisibleLanguages() const;
  const QStringList& VisibleLng() const { return FVisibleLng; }
  // "English [CODE]\r\nNative", the title of a language column.
  static QString ColumnTitle(const QString& ACode);

  int RowCount() const { return FLng ? FLng->ItemCount() + 1 : 1; }
  int ColCount() const { return int(FVisibleLng.size()) + 1; }

  // ---- cells
  bool IsOneLine(int ARow) const;
  TLangItem* RowItem(int ARow) const;
  // The text the grid holds for a cell: title, item name or raw caption, or
  // the text typed into it until its row is reloaded.
  QString HeldText(int ACol, int ARow) const;
  // The text painted in a cell (evaluated references, "¶" markers). With
  // AMaxLength >= 0 only the text's first AMaxLength characters are taken
  // (before the markers go in), and ACut tells whether more followed: a
  // painter needs no more of a huge caption than can be seen.
  QString GetCellText(int ARow, int ACol, qsizetype AMaxLength = -1, bool* ACut = nullptr) const;
  // Whether every language cell of row ARow paints one of its item's stored
  // captions (or nothing), changed by the "¶" markers only: no typed text is
  // held in the row and no reference is evaluated there. A search may then
  // test the item's captions instead of each painted text.
  bool PaintsStoredCaptions(int ARow) const;
  // The colour of a cell that is neither selected nor fixed.
  TColor CellColor(int ACol, int ARow) const;
  bool CanEditCell(int ARow, int ACol) const;
  bool CanEditCurrent() const { return CanEditCell(FRow, FCol); }
  // Reloads every row from the file (drops typed texts held until then).
  void RebuildGrid();
  void ReloadRow(int ARow) { ReloadRows(ARow, ARow); }
  // Drops the typed texts of rows AFirst to ALast.
  void ReloadRows(int AFirst, int ALast);

  // ---- editing
  // The editor opens on the current cell: remembers its held text.
  void EditorShown();
  // The set-edit-text hook: trims AValue, compares it with the held text and
  // writes a changed text into the model (SetCaptionAsOneLine).
  void SetEditText(int ACol, int ARow, const QString& AValue);
  // Escape in the editor: the text held when the editor opened goes back.
  void CancelEdit();
  // Makes (ACol, ARow) current; the row left is reloaded when an edit there
  // changed other languages too. False when the cell is outside the grid.
  bool SelectCell(int ACol, int ARow);
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  const TGridRect& Selection() const { return FSelection; }
  void SetSelection(const TGridRect& ARect);
  // The editor's text for the current cell put in as if typed.
  void SetCellText(const QString& AText);
  bool CanCopyToClipboard() const { return FRow > 0; }
  bool CanCutToClipboard() const { return CanEditCurrent(); }
  bool CanPasteFromClipboard() const { return CanEditCurrent(); }
  // The text a copy takes from the current cell (raw, without markers).
  QString CopyText() const;

  // ---- items
  TLangItem* AddItem(const QString& AText, bool IsComment, int APos, bool Rebuild);
  TLangItem* InsertItemAtPos(const QString& AText, bool IsComment, bool Rebuild);
  void ChangeCurrentItem(const QString& NewValue);
  void DeleteSelectedItems();
  void MoveCurrentItems(int Offset);
  void FillSelection(TGrdLngSelection& ASel, bool Cut);
  void InsertSelection(TGrdLngSelection& ASel);
  void ConfirmSelection();
  void RevokeSelection();
  // Confirms the caption of cell (ACol, ARow) alone, in any language column
  // but the main language's; false when it was confirmed already or is no
  // caption (names, comments, the main language).
  bool ConfirmCell(int ACol, int ARow);
  bool FindNextToConfirm();
  // Makes the cell a message points at current; false when it belongs elsewhere.
  bool Locate(const TMsgInfo& Msg);

  // ---- checks (grid/checks.cpp)
  bool Verify(TMsgList* AMsgLB, int ARow, int ACol);
  // Gives every caption of the shown languages the state the caption state
  // rule gives it against its item's evaluated source caption, as if each had
  // just been set (loading leaves placeholder and "<link>" faults unnoticed).
  // Only states change: no record is created, no text or counter touched, and
  // the modified flag stays as it is.
  void RecomputeStates();
  bool ReplaceTranslateRefItems(bool Silent);
  int CountUnconfirmed(int AColumn, int& FirstRow) const;

  // ---- state
  bool Modified() const { return FModified; }
  void SetModified(bool AValue);
  std::function<void()> OnModifyChange;
  // Around each changed text SetEditText takes: OnBeforeEdit before the item
  // of ARow changes, OnAfterEdit when the model and the typed text are written
  // (the widget records its undo steps from them).
  std::function<void(int ACol, int ARow)> OnBeforeEdit, OnAfterEdit;
  // While set, the items DeleteSelectedItems removes are appended here in
  // file order instead of being destroyed (an undo step keeps them).
  std::vector<std::unique_ptr<TLangItem>>* RemovedItems = nullptr;
  void BeginUpdate() { ++FUpdate; }
  void EndUpdate() { --FUpdate; }
  bool Updating() const { return FUpdate > 0; }

  bool AllowFirstLanguageEdit = false;
  bool AllowReferenceItemEdit = false;
  bool ShowCRMarker = true;
  bool EvaluateRef = false;

  TColor FColMainLng = RGB(192, 220, 192);
  TColor FColItems = RGB(166, 202, 240);
  TColor FColComment = RGB(255, 251, 240);
  TColor FColEmpty = RGB(255, 0, 0);
  TColor FColSelected = RGB(255, 192, 111);
  TColor FColSelectedText = RGB(0, 0, 0);
  TColor FColNotTranslated = RGB(255, 255, 0);
  TColor FColRefItems = RGB(225, 225, 225);

private:
  void resetGrid();
  void clampCurrent();

  std::unique_ptr<TLanguage> FLng;
  QStringList FVisibleLng;
  QString FFileName;
  bool FModified = false;
  QString FLastText;
  int FUpdate = 0;
  bool FRebuildRow = false;
  int FLastCellModifiedCol = -1;
  int FLastCellModifiedRow = 0;
  int FCol = 0;
  int FRow = 0;
  TGridRect FSelection;
  // Texts typed into cells, held until their row is reloaded: (row, col) -> text.
  std::map<std::pair<int, int>, QString> FTyped;
};

// The name rule of ordinary items: not empty and not beginning with ";".
bool IsValidItemID(const QString& AName);

// The text of a finding as the checks build it: each "%s" or "%d" of
// ATemplate takes the next of AArgs (the file name, the language code, ...),
// then a carriage return and "Double click this line to locate." follow.
QString CheckFindingText(const QString& ATemplate, const QStringList& AArgs);
