// The translation checks of a grid: the findings of Verify, the replacement of
// translations that repeat what a reference tag gives, and the count of
// unconfirmed captions. Every read here leaves the file as it is: a language
// an item lacks reads as an empty caption in state icEmpty, as it would after
// the model created the empty record, but no record is created.

#include <QFileInfo>
#include <QStringList>
#include <map>

#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "language/refchains.h"
#include "support/userprompt.h"

namespace {

// Delphi's Format for the check texts: "%s" and "%d" take the next argument
// as it is (arguments are never scanned again), "%%" gives "%".
QString formatText(const QString& AFormat, const QStringList& AArgs) {
  QString out;
  out.reserve(AFormat.size() + 64);
  int next = 0;
  for (qsizetype i = 0; i < AFormat.size(); ++i) {
    const QChar ch = AFormat[i];
    if (ch != QLatin1Char('%') || i + 1 >= AFormat.size()) {
      out += ch;
      continue;
    }
    const QChar conv = AFormat[i + 1];
    if (conv == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
    } else if (conv == QLatin1Char('s') || conv == QLatin1Char('d')) {
      if (next < AArgs.size()) out += AArgs[next];
      ++next;
      ++i;
    } else {
      out += ch;
    }
  }
  return out;
}

// Lines split at CR LF, lone CR and lone LF; a break at the very end adds no line.
int lineCount(const QString& AText) {
  if (AText.isEmpty()) return 0;
  int breaks = 0;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    if (AText[i] == QLatin1Char('\r')) {
      ++breaks;
      if (i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\n')) ++i;
    } else if (AText[i] == QLatin1Char('\n')) {
      ++breaks;
    }
  }
  const QChar last = AText.back();
  const bool endsWithBreak = last == QLatin1Char('\r') || last == QLatin1Char('\n');
  return breaks + 1 - (endsWithBreak ? 1 : 0);
}

// ---- findings

const QString kLocateSuffix = QStringLiteral("\rDouble click this line to locate.");
const QString kNameInvalid = QStringLiteral("[Warning: %s] Field name invalid");
const QString kUnconfirmed = QStringLiteral(
    "[Info #301: %%s, %%s] %d items detected, which are not translated/confirmed yet. <Ctrl+F3> locates next item.");
const QString kRecursion = QStringLiteral("[Error #112: %s, %s] Invalid reference recursion: Tag refers onto itself!");

// A reference cycle met while checking a caption.
struct TCycleFound {};

// What a caption check looks at: the evaluated caption, its state, the column
// and the row's line count of the evaluated "ENU" caption (0 until needed).
struct TCellFacts {
  TLangItem* Item;
  QString Caption;
  TItemCaptionState State;
  int Column;
  int* RefLines;
  TReferenceChains* Sources;  // the evaluated "ENU" captions
};

bool referenceUnknown(TCellFacts& f) { return f.Caption.isEmpty() && f.State == icValid; }
bool captionEmpty(TCellFacts& f) { return f.State == icEmpty; }
bool formatOrderChanged(TCellFacts& f) { return f.State == icFormatChanged; }
bool formatIdentifierWrong(TCellFacts& f) { return f.State == icFormatError; }
bool linkTagWrong(TCellFacts& f) { return f.State == icLinkTagError; }

// The first language column is the reference for the others, never compared itself.
bool lineBreaksDiffer(TCellFacts& f) {
  if (f.State != icValid || f.Column <= 1) return false;
  if (*f.RefLines <= 0) {
    QString source;
    if (!f.Sources->Evaluate(f.Item, source)) throw TCycleFound();
    *f.RefLines = lineCount(source);
  }
  return lineCount(f.Caption) != *f.RefLines;
}

struct TCaptionCheck {
  TMsgType Kind;
  const char* Template;
  bool (*Applies)(TCellFacts&);
};

// Tried in this order; the first that applies is the caption's one finding.
const TCaptionCheck kCaptionChecks[] = {
    {msError, "[Error #111: %s, %s] Invalid Reference Tag: Reference unknown!", referenceUnknown},
    {msError, "[Error #101: %s, %s] Field must not be empty!", captionEmpty},
    {msInfo, "[Info  #302: %s, %s] Format Identifier order changed.", formatOrderChanged},
    {msError, "[Error #102: %s, %s] Format Identifier missing or different to main language!", formatIdentifierWrong},
    {msError, "[Error #103: %s, %s] Hypertext Identifier (<link> tag) missing or different to main language!",
     linkTagWrong},
    {msWarning, "[Warning #201: %s, %s] Number of hard line breaks is different to main language.", lineBreaksDiffer},
};

// One run of Verify: where findings go and whether any was made.
class TVerifyRun {
public:
  TVerifyRun(const TStringGridLng* AGrid, TMsgList* AList)
      : FGrid(AGrid), FList(AList), FFile(QFileInfo(AGrid->FileName()).fileName()) {}

  void add(int ARow, int ACol, const QString& ATemplate, TMsgType AKind, const QString& ALng) {
    FResult = false;
    if (FList) FList->AddMsg(CheckFindingText(ATemplate, {FFile, ALng}), FGrid, ARow, ACol, AKind);
  }

  // The column's #301 line, at its first unconfirmed row.
  void unconfirmed(int ACol) {
    int first = -1;
    const int n = FGrid->CountUnconfirmed(ACol, first);
    if (n > 0) add(first, ACol, formatText(kUnconfirmed, {QString::number(n)}), msInfo, FGrid->ColumnToLanguage(ACol));
  }

  void caption(TLangItem* AItem, int ARow, int ACol, int& ARefLines) {
    const QString lng = FGrid->ColumnToLanguage(ACol);
    const TCaptionCheck* finding = nullptr;
    try {
      QString text;
      if (!chains(lng).Evaluate(AItem, text)) throw TCycleFound();
      TCellFacts facts{AItem, text, AItem->PeekCaptionState(lng), ACol, &ARefLines, &chains(QString())};
      for (const TCaptionCheck& check : kCaptionChecks) {
        if (check.Applies(facts)) {
          finding = &check;
          break;
        }
      }
    } catch (...) {
      // Above all a reference cycle; the other columns are still checked.
      add(ARow, ACol, kRecursion, msError, lng);
      return;
    }
    if (finding) add(ARow, ACol, QString::fromLatin1(finding->Template), finding->Kind, lng);
  }

  bool result() const { return FResult; }

private:
  // One evaluation of the reference tags per language: every link of a chain
  // is followed about once in the whole run, however long the chain.
  TReferenceChains& chains(const QString& ALng) {
    const QString code = ALng.isEmpty() ? ReferenceLanguage() : ALng;
    auto it = FChains.find(code);
    if (it == FChains.end()) it = FChains.emplace(code, TReferenceChains(code)).first;
    return it->second;
  }

  std::map<QString, TReferenceChains> FChains;
  const TStringGridLng* FGrid;
  TMsgList* FList;
  QString FFile;
  bool FResult = true;
};

// The caption in ALng evaluated as if ATag stood there: the tag is put into
// the record for the evaluation, so its kind, the general unit and a cycle
// back to the item count exactly as in the cell. Only the text is swapped
// (counter and state are never touched), and a record made for it goes again.
QString evaluatedAs(TLangItem& AItem, const QString& ALng, const QString& ATag) {
  const bool existed = AItem.Captions().Find(ALng) != nullptr;
  TCaptionRecord* record = AItem.CapItem(ALng);
  const QString saved = record->Caption;
  record->Caption = ATag;
  auto restore = [&] {
    if (existed)
      record->Caption = saved;
    else
      AItem.RemoveLanguage(ALng);
  };
  QString result;
  try {
    result = AItem.PeekCaption(ALng, true);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

// Yes, No, No to all, Yes to all.
TModalResult confirmReplacement(const QString& AEvaluated, const QString& ATag) {
  static const QString question = QStringLiteral(
      "Please confirm replacement of item:\r\r\"%s\"\r\ragainst macro with same evaluated text:\r\r\"%s\"");
  return MessageDialog(formatText(question, {AEvaluated, ATag}), mtConfirmation,
                       btn(mbYes) | btn(mbNo) | btn(mbNoToAll) | btn(mbYesToAll), mbYes);
}

}  // namespace

QString CheckFindingText(const QString& ATemplate, const QStringList& AArgs) {
  return formatText(ATemplate + kLocateSuffix, AArgs);
}

bool TStringGridLng::Verify(TMsgList* AMsgLB, int ARow, int ACol) {
  TVerifyRun run(this, AMsgLB);
  if (AMsgLB) AMsgLB->ClearObj(this);
  // The #301 lines are counted once, at the first item row visited.
  int summaryRow = ARow;
  for (int i = 1; i < RowCount(); ++i) {
    if (ARow >= 0 && i != ARow) continue;
    TLangItem* item = RowItem(i);
    if (!item || item->IsComment()) continue;
    if (summaryRow < 0) summaryRow = i;
    if (item->Options().Contains(ioInvalidName)) run.add(i, 0, kNameInvalid, msWarning, QString());
    int refLines = 0;
    for (int j = 1; j < ColCount(); ++j) {
      if (i == summaryRow) run.unconfirmed(j);
      if (ACol < 0 || ACol == j) run.caption(item, i, j, refLines);
    }
  }
  return run.result();
}

bool TStringGridLng::ReplaceTranslateRefItems(bool Silent) {
  for (int r = 1; r < RowCount(); ++r) {
    TLangItem* item = RowItem(r);
    if (!item || item->IsComment()) continue;
    const QString tag = item->PeekCaption(ReferenceLanguage(), false);
    if (!IsReferenceTag(tag)) continue;
    for (int c = 1; c < ColCount(); ++c) {
      const QString lng = ColumnToLanguage(c);
      if (lng == ReferenceLanguage() || item->PeekCaption(lng, false) == tag) continue;
      const QString evaluated = item->PeekCaption(lng, true);
      if (evaluated != evaluatedAs(*item, lng, tag)) continue;
      if (!Silent) {
        SelectCell(c, r);
        const TModalResult answer = confirmReplacement(evaluated, tag);
        if (answer == mrNo) continue;
        if (answer == mrNoToAll) return false;
        if (answer == mrYesToAll) Silent = true;
      }
      // As typed: the model, the confirmation and the modified flag follow.
      SetEditText(c, r, tag);
    }
  }
  return true;
}

void TStringGridLng::RecomputeStates() {
  if (FLng) RecomputeCaptionStates(*FLng, &FVisibleLng);
}

int TStringGridLng::CountUnconfirmed(int AColumn, int& FirstRow) const {
  FirstRow = -1;
  const QString lng = ColumnToLanguage(AColumn);
  if (lng.isEmpty() || lng == ReferenceLanguage()) return 0;
  int count = 0;
  for (int r = 1; r < RowCount(); ++r) {
    const TLangItem* item = RowItem(r);
    if (!item || item->IsComment() || item->PeekCaptionConfirmed(lng)) continue;
    if (FirstRow < 0) FirstRow = r;
    ++count;
  }
  return count;
}
