// Random editing sessions on generated language files: every operation goes
// through the grid as the editor calls it and, in parallel, through the plain
// reference model of refmodel.h. After each save and reload the file read back
// must equal the one in memory, and every few operations the one in memory
// must equal the reference model.
//
// KORVEX_PROPERTY_OPS=N runs N operations instead of 10,000;
// KORVEX_PROPERTY_SEED=S replays the run a failure reported.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <iostream>
#include <map>
#include <random>

#include "../common/testhelpers.h"
#include "grid/stringgridlng.h"
#include "language/captionformat.h"
#include "language/languagesmanager.h"
#include "refmodel.h"
#include "support/exceptions.h"
#include "support/userprompt.h"

namespace {

using namespace refmodel;

// Six of these ten codes are absent from kValidOrder, so generated files mix languages with a
// configured position and languages without one.
const QStringList kLanguagePool = {"DEU", "FRA", "ITA", "ESP", "PLK", "JPN", "CHS", "RUS", "NLD", "SVE"};
const QString kValidOrder = QStringLiteral("ENU,FRA,DEU,JPN");
// genText strings these together. The list mixes accelerators, format specifiers, markup,
// characters outside the basic plane and line breaks, and holds both Open and OPEN so that some
// texts differ only in case.
const QStringList kFragments = {"Open",
                                "&File",
                                "Save &As...",
                                "Größe",
                                "Ärger",
                                "日本語",
                                "中文",
                                "😀",
                                "𝄞 clef",
                                "Ω",
                                "%d",
                                "%s",
                                "%1:s",
                                "%0:s",
                                "%2:d",
                                "%5.2f",
                                "100%",
                                "%%",
                                "<link>here</link>",
                                "<b>bold</b>",
                                "a & b",
                                "\"quoted\"",
                                "'single'",
                                "<",
                                ">",
                                "\r\n",
                                "Fish && Chips",
                                "!",
                                "x<link>",
                                "OPEN",
                                "\t"};

// Attribute text for the generated file.
QString escaped(const QString& s) {
  QString out;
  for (QChar c : s) {
    switch (c.unicode()) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // XML attribute normalization turns a literal line break or tab into a space, so CR, LF and
      // tab are written as character references to survive parsing.
      case '\r':
        out += "&#13;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\t':
        out += "&#9;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Strips every code unit up to U+0020 from both ends, control characters included, but leaves
// wider Unicode spaces that QString::trimmed would remove. " \tOpen\r\n " becomes "Open"; a text
// of blanks only becomes empty because b runs up to e.
QString trimmedAsEditor(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= ' ') ++b;
  while (e > b && s[e - 1].unicode() <= ' ') --e;
  return s.mid(b, e - b);
}

// Changes a to z only, so "Größe" becomes "GRößE", where toUpper would also change the ö and
// expand the ß. opRename uses it to make a name that differs from an existing one by ASCII case
// alone.
QString asciiUpper(QString s) {
  for (QChar& c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return s;
}

// The match is case-sensitive. Renaming a target gives it a name from freshName, which never
// starts with this prefix, so it stops being a target from then on.
bool isTarget(const QString& name) { return name.startsWith(QStringLiteral("*Ref.")); }

// Shows CR and LF as escapes so that a text with line breaks stays on one line of the log or
// failure message.
QString describe(const QString& s) {
  QString out = s;
  out.replace("\r", "\\r").replace("\n", "\\n");
  return '"' + out + '"';
}

// Differences between a model and the reference, empty when they agree.
QString difference(const TLanguage& l, const File& f) {
  if (l.Languages() != f.langs)
    return QStringLiteral("languages %1, expected %2").arg(l.Languages().join(','), f.langs.join(','));
  if (l.ItemCount() != int(f.items.size()))
    return QStringLiteral("%1 items, expected %2").arg(l.ItemCount()).arg(f.items.size());
  for (int i = 0; i < l.ItemCount(); ++i) {
    const TLangItem* it = l.Item(i);
    const Item& e = f.items[std::size_t(i)];
    const QString where = QStringLiteral("item %1 %2: ").arg(i).arg(describe(e.name));
    if (it->Name() != e.name || it->IsComment() != e.comment)
      return where + QStringLiteral("is %1 (comment %2)").arg(describe(it->Name())).arg(it->IsComment());
    if (it->Captions().Count() != int(e.caps.size()))
      return where + QStringLiteral("%1 captions, expected %2").arg(it->Captions().Count()).arg(e.caps.size());
    if (it->MaxTranslatedCounter() != e.maxT)
      return where + QStringLiteral("max counter %1, expected %2").arg(it->MaxTranslatedCounter()).arg(e.maxT);
    // The caption counts are already known to be equal, so finding each expected code also rules
    // out extra captions, provided the codes within an item are distinct. Captions are looked up
    // by code, so their order within an item is not compared.
    for (const Cap& c : e.caps) {
      const TCaptionRecord* r = it->Captions().Find(c.code);
      if (!r) return where + QStringLiteral("no caption %1").arg(c.code);
      // The two sides have separate state enums that are compared as integers, so their numeric
      // values must stay in step. snapshot relies on the same match.
      if (r->Caption != c.text || r->Counter != c.counter || int(r->State) != int(c.state))
        return where + c.code + " is " + describe(r->Caption) + " #" + QString::number(r->Counter) + " state " +
               QString::number(int(r->State)) + ", expected " + describe(c.text) + " #" + QString::number(c.counter) +
               " state " + QString::number(int(c.state));
    }
  }
  return QString();
}

// The reference form of a model, to compare a model with the one read back.
File snapshot(const TLanguage& l) {
  // maxT is not filled in here. opReload passes the result through asLoaded before difference
  // looks at that field.
  File f;
  f.langs = l.Languages();
  for (int i = 0; i < l.ItemCount(); ++i) {
    const TLangItem* it = l.Item(i);
    Item e;
    e.name = it->Name();
    e.comment = it->IsComment();
    for (int k = 0; k < it->Captions().Count(); ++k) {
      const TCaptionRecord* r = it->Captions().At(k);
      e.caps.push_back({r->ID(), r->Caption, r->Counter, State(int(r->State))});
    }
    f.items.push_back(e);
  }
  return f;
}

// Drives the grid and the reference File side by side. An operation draws its parameters, logs
// them, acts on the grid and then applies the expected effect to FRef and the F fields below. All
// choices come from the one generator, so adding, removing or reordering a single draw changes
// everything after it for a given seed. The standard distributions and shuffle may also differ
// between library implementations.
class PropertyRun {
public:
  PropertyRun(std::uint64_t ASeed, const QString& ADir) : FRng(ASeed), FPath(ADir + "/property.lng") {}

  // Runs AOps operations; false with FFailure set at the first disagreement.
  bool run(long AOps);
  QString failure() const { return FFailure; }
  QStringList recentLog() const { return QStringList(FLog.begin(), FLog.end()); }
  long saves = 0, reloads = 0;

private:
  // Returns 0 to n - 1 and needs n of at least 1. Callers that pick a row rely on the file having
  // at least one item, which opDelete preserves.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRng); }
  bool chance(int percent) { return pick(100) < percent; }
  // Row 0 is the header, so the item at index i sits in row i + 1. Column 0 is likewise no
  // language, and column c shows langs[c - 1].
  int rows() const { return int(FRef.items.size()) + 1; }
  int cols() const { return int(FRef.langs.size()) + 1; }
  void log(const QString& s) {
    // Only the last 60 entries are kept, enough to show what led up to a failure without storing
    // the whole run.
    FLog.push_back(QStringLiteral("#%1 %2").arg(FOpIndex).arg(s));
    if (FLog.size() > 60) FLog.pop_front();
  }
  // Returns false so that an operation can stop the run with a single return statement.
  bool fail(const QString& what) {
    FFailure = QStringLiteral("operation #%1: %2").arg(FOpIndex).arg(what);
    return false;
  }

  QString genText(bool mayTag);
  QString freshName();
  void generateFile();
  bool openGrid();
  bool check();

  // Reference side of the grid's own state: typed texts held by cells and the
  // row to reload when the current cell moves on.
  void refSelect(int ACol, int ARow);
  void refClamp();
  void refEdit(int ACol, int ARow, const QString& AValue);
  int nonCommentRow();

  bool opEdit();
  bool opConfirm(bool AConfirm);
  bool opInsert();
  bool opDelete();
  bool opMove();
  bool opRename();
  bool opAddLanguage();
  bool opDeleteLanguage();
  bool opSave();
  bool opReload();

  std::mt19937_64 FRng;
  QString FPath;
  std::unique_ptr<TStringGridLng> FGrid;
  File FRef;
  bool FModified = false;
  // Keyed by row, then column. It holds an entry only where the typed text differs from the stored
  // caption, and operations that shift rows or columns clear it because the keys would then point
  // at other cells.
  std::map<std::pair<int, int>, QString> FTyped;
  // The cell the grid is expected to have as current; check compares both values with the grid.
  int FRow = 0, FCol = 0;
  bool FRebuildRow = false;
  int FNameCounter = 0;
  long FOpIndex = 0;
  std::deque<QString> FLog;
  QString FFailure;
};

QString PropertyRun::genText(bool mayTag) {
  // One roll picks the kind of text: 0-4 is empty, 5-9 an empty marker in either case, 10-15 a
  // reference tag, and the rest fragments. Without mayTag, rolls 10-15 fall through to fragments.
  const int kind = pick(100);
  if (kind < 5) return QString();
  if (kind < 8) return QStringLiteral("_empty_");
  if (kind < 10) return QStringLiteral("_EMPTY_");
  if (mayTag && kind < 16) {
    // Roll 15 points at an item that does not exist. The others name one of the three targets in
    // lower case, as in "!$!Ref!*ref.1" for the item "*Ref.1", so resolving them needs a lookup
    // that ignores case.
    const QString target = kind == 15 ? QStringLiteral("Missing.Item") : QStringLiteral("*ref.%1").arg(pick(3));
    return QStringLiteral("!$!%1!%2").arg(chance(50) ? "Ref" : "ShRef", target);
  }
  QStringList parts;
  for (int n = 1 + pick(5); n > 0; --n) parts << kFragments[pick(int(kFragments.size()))];
  // Joining without spaces lets neighbours form new sequences: "100%" followed by "%d" gives
  // "100%%d".
  return parts.join(chance(70) ? " " : "");
}

QString PropertyRun::freshName() {
  // The counter only grows and is part of every name built here, so a fresh name cannot collide
  // with an earlier one, even after that item was renamed or deleted.
  const int n = ++FNameCounter;
  switch (pick(4)) {
    case 0:
      return QStringLiteral("*sConst%1").arg(n);
    case 1:
      return QStringLiteral("Form%1.Btn%2.Hint").arg(pick(3)).arg(n);
    case 2:
      return QStringLiteral("Form1.Größe%1.Caption").arg(n);
    default:
      return QStringLiteral("Form%1.Item%2.Caption").arg(pick(3)).arg(n);
  }
}

// A file of 3 reference targets and a few dozen items over ENU and 2-5 more
// languages, records in random order, some missing, counters confirmed or not.
void PropertyRun::generateFile() {
  QStringList codes = kLanguagePool;
  std::shuffle(codes.begin(), codes.end(), FRng);
  codes = QStringList{kENU} + codes.mid(0, 2 + pick(4));
  FRef = File();
  const int count = 20 + pick(25);
  for (int i = 0; i < count; ++i) {
    Item it;
    // The first three items are never comments, because they are the targets that the tags from
    // genText refer to.
    it.comment = i >= 3 && chance(15);
    if (i < 3)
      it.name = QStringLiteral("*Ref.%1").arg(i);
    else if (it.comment)
      it.name = chance(50) ? QStringLiteral("-") : QStringLiteral(";Section %1 \"é\"").arg(i);
    else
      it.name = freshName();
    if (!it.comment) {
      // The ENU counter is sometimes the largest 32-bit value, to exercise the upper end of the
      // range.
      const std::uint32_t enu = chance(5) ? 4294967295u : std::uint32_t(pick(5));
      for (const QString& code : codes) {
        // ENU is never left out; another language is missing from about one item in twelve.
        if (code != kENU && chance(8)) continue;
        // The ENU text of a target is never a tag, so a reference to it ends at plain text instead
        // of leading on to another target. opEdit keeps the same rule.
        Cap c{code, genText(code != kENU || !isTarget(it.name))};
        const int k = pick(100);
        // Of the other languages, 60% match the ENU counter, 25% are one behind and the rest get 0
        // to 6. The subtraction is unsigned, so one behind an ENU counter of 0 wraps to
        // 4294967295.
        c.counter = code == kENU ? enu : k < 60 ? enu : k < 85 ? enu - 1u : std::uint32_t(pick(7));
        it.caps.push_back(c);
      }
      std::shuffle(it.caps.begin(), it.caps.end(), FRng);
    }
    FRef.items.push_back(it);
  }
  QStringList lines;
  for (const Item& it : FRef.items) {
    if (it.comment) {
      lines << QStringLiteral("<Item Name=\"%1\"/>").arg(escaped(it.name));
      continue;
    }
    lines << QStringLiteral("<Item Name=\"%1\">").arg(escaped(it.name)) << QStringLiteral("<Values>");
    for (const Cap& c : it.caps)
      lines
          << QStringLiteral("<Val Lng=\"%1\" Cnt=\"%2\" Cap=\"%3\"/>").arg(c.code).arg(c.counter).arg(escaped(c.text));
    lines << QStringLiteral("</Values>") << QStringLiteral("</Item>");
  }
  QFile out(FPath);
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  out.write(LngText(lines, QStringLiteral("property")));
  out.close();
  // Up to here FRef holds exactly what was written. It is converted to the form expected after
  // loading only once the lines are built, since the file has to contain the raw records.
  FRef.asLoaded(false, kValidOrder.split(','));
}

bool PropertyRun::openGrid() {
  auto grid = std::make_unique<TStringGridLng>();
  // opEdit draws from all language columns and all items that are not comments, and counts a cell
  // that refuses editing as a failure, so both permissions are needed.
  grid->AllowFirstLanguageEdit = true;
  grid->AllowReferenceItemEdit = true;
  if (!grid->LoadFromFile(FPath)) return fail(QStringLiteral("the saved file does not load"));
  grid->ShowAllLanguages();
  // The member is replaced only after loading succeeded; the expected state is then reset to that
  // of a freshly loaded grid, with column 0 of the first item row as the current cell.
  FGrid = std::move(grid);
  FModified = false;
  FTyped.clear();
  FRebuildRow = false;
  FCol = 0;
  FRow = rows() > 1 ? 1 : 0;
  return true;
}

// Compares the content first, then the modified flag, the shown languages and the current cell. It
// only reads, so it can run between any two operations.
bool PropertyRun::check() {
  const QString diff = difference(*FGrid->Language(), FRef);
  if (!diff.isEmpty()) return fail(QStringLiteral("model and reference differ: ") + diff);
  if (FGrid->Modified() != FModified) return fail(QStringLiteral("modified flag is %1").arg(FGrid->Modified()));
  if (FGrid->VisibleLanguages() != FRef.langs.join(','))
    return fail(QStringLiteral("shown languages %1").arg(FGrid->VisibleLanguages()));
  if (FGrid->Row() != FRow || FGrid->Col() != FCol)
    return fail(
        QStringLiteral("current cell %1,%2, expected %3,%4").arg(FGrid->Col()).arg(FGrid->Row()).arg(FCol).arg(FRow));
  return true;
}

void PropertyRun::refClamp() {
  // With items present the header row is excluded. Without them both bounds are 0, which keeps the
  // range valid for std::clamp.
  FRow = std::clamp(FRow, rows() > 1 ? 1 : 0, rows() - 1);
  FCol = std::clamp(FCol, 0, cols() - 1);
}

void PropertyRun::refSelect(int ACol, int ARow) {
  // A cell outside the grid, or in the header row, leaves the current cell and the pending reload
  // as they were.
  if (ACol < 0 || ACol >= cols() || ARow < 1 || ARow >= rows()) return;
  // The typed texts dropped are those of the row being left, so this has to happen before FRow
  // changes. Selecting another cell in the same row drops them too.
  if (FRebuildRow)
    for (auto it = FTyped.begin(); it != FTyped.end();) it = it->first.first == FRow ? FTyped.erase(it) : std::next(it);
  FRebuildRow = false;
  FCol = ACol;
  FRow = ARow;
}

void PropertyRun::refEdit(int ACol, int ARow, const QString& AValue) {
  Item& it = FRef.items[std::size_t(ARow - 1)];
  const QString code = FRef.langs[ACol - 1];
  const QString text = trimmedAsEditor(AValue);
  const auto typed = FTyped.find({ARow, ACol});
  // The new text is compared with what the cell displays, which is the typed text if there is one
  // and the stored caption otherwise. Entering the same text again therefore does not mark the
  // file as modified.
  const QString held = typed != FTyped.end() ? typed->second : it.text(code);
  if (text != held) {
    FModified = true;
    // A typed backslash and n are stored as CR LF. The result of setCaption decides whether the
    // row is reloaded when the current cell next moves.
    FRebuildRow = FRef.setCaption(it, code, QString(text).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")));
  }
  // Checked against the caption just stored. Typing "a\nb" with a literal backslash stores a real
  // line break, so the two differ and the cell keeps the typed form; "Open" is stored unchanged
  // and needs no entry.
  if (text != it.text(code))
    FTyped[{ARow, ACol}] = text;
  else
    FTyped.erase({ARow, ACol});
}

// Returns 0, the header row, when there are only comments; callers treat that as no row found.
int PropertyRun::nonCommentRow() {
  std::vector<int> candidates;
  for (int r = 1; r < rows(); ++r)
    if (!FRef.items[std::size_t(r - 1)].comment) candidates.push_back(r);
  return candidates.empty() ? 0 : candidates[std::size_t(pick(int(candidates.size())))];
}

bool PropertyRun::opEdit() {
  const int row = nonCommentRow(), col = 1 + pick(cols() - 1);
  if (row == 0) return true;
  Item& it = FRef.items[std::size_t(row - 1)];
  const QString code = FRef.langs[col - 1];
  const bool targetSource = code == kENU && isTarget(it.name);
  QString value;
  // Rolls 0-11 copy a caption from the same item, 12-16 use the ENU text in upper case, 17-21
  // re-enter the cell's own text, and the rest are generated.
  const int kind = pick(100);
  if (kind < 12 && !it.caps.empty())
    value = it.caps[std::size_t(pick(int(it.caps.size())))].text;
  else if (kind < 17)
    value = it.text(kENU).toUpper();
  else if (kind < 22)
    value = it.text(code);
  else
    value = genText(!targetSource);
  if (kind >= 22 && chance(12)) {
    int at = pick(int(value.size()) + 1);
    // The editor's caret never stands inside a surrogate pair or a CR LF.
    if (at > 0 && at < value.size() && (value[at].isLowSurrogate() || value[at] == QLatin1Char('\n'))) --at;
    value.insert(at, QStringLiteral("\\n"));
  }
  // The added blanks should vanish again, since refEdit trims the value before using it.
  if (chance(10)) value = QStringLiteral(" \t") + value + QStringLiteral("\r\n ");
  // Done last, because a caption copied from another language may be a tag even though genText was
  // told not to make one. The test uses the trimmed text, as that is what gets stored.
  if (targetSource && isTag(trimmedAsEditor(value))) value = QStringLiteral("Plain");
  const bool escape = chance(8);
  log(QStringLiteral("edit col %1 row %2 (%3 %4) %5%6")
          .arg(col)
          .arg(row)
          .arg(code, describe(it.name), describe(value), escape ? " then Escape" : ""));
  if (!FGrid->SelectCell(col, row)) return fail(QStringLiteral("cannot select the cell"));
  refSelect(col, row);
  if (!FGrid->CanEditCurrent()) return fail(QStringLiteral("the cell may not be edited"));
  FGrid->EditorShown();
  const auto typed = FTyped.find({row, col});
  // Taken before the new text is set, because Escape is expected to bring back what the cell
  // showed when the editor opened.
  const QString shown = typed != FTyped.end() ? typed->second : it.text(code);
  FGrid->SetEditText(col, row, value);
  refEdit(col, row, value);
  if (escape) {
    FGrid->CancelEdit();
    // Escape is modelled as a second edit back to the earlier text, so the modified flag stays set
    // if the first edit changed something.
    refEdit(col, row, shown);
  }
  return true;
}

bool PropertyRun::opConfirm(bool AConfirm) {
  const int top = 1 + pick(rows() - 1), bottom = std::min(rows() - 1, top + pick(4));
  const int left = pick(cols()), right = left + pick(cols() - left);
  const int col = pick(cols());
  log(QStringLiteral("%1 rows %2-%3 cols %4-%5, current col %6")
          .arg(AConfirm ? "confirm" : "revoke")
          .arg(top)
          .arg(bottom)
          .arg(left)
          .arg(right)
          .arg(col));
  FGrid->SelectCell(col, top);
  refSelect(col, top);
  FGrid->SetSelection({left, top, right, bottom});
  AConfirm ? FGrid->ConfirmSelection() : FGrid->RevokeSelection();
  for (int r = top; r <= bottom; ++r) {
    Item& it = FRef.items[std::size_t(r - 1)];
    if (it.comment) continue;
    // Column 0 is no language and the first language is not confirmed, so a selection of columns 0
    // to 3 affects only columns 2 and 3, that is langs[1] and langs[2].
    for (int c = std::max(left, 2); c <= right; ++c) {
      const QString code = FRef.langs[c - 1];
      // A caption already in the wanted state is skipped, so confirming it again does not set the
      // modified flag.
      if (FRef.confirmed(it, code) == AConfirm) continue;
      FRef.setConfirmed(it, code, AConfirm);
      FModified = true;
    }
  }
  // Confirming moves the current cell down one row from the top of the selection, unless it is on
  // the last row; revoking leaves it there. Going through refSelect also carries out a pending row
  // reload.
  if (AConfirm && FRow < rows() - 1) refSelect(FCol, FRow + 1);
  return true;
}

bool PropertyRun::opInsert() {
  const int row = 1 + pick(rows() - 1);
  const int kind = pick(100);
  const bool comment = kind < 12;
  QString name = comment ? QStringLiteral(";Inserted %1").arg(++FNameCounter) : freshName();
  QString error;
  if (kind >= 82 && kind < 92) {
    const int other = nonCommentRow();
    // The lower-case copy of an existing name must be refused, which checks that names are
    // compared without regard to case.
    if (other > 0) name = FRef.items[std::size_t(other - 1)].name.toLower(), error = QStringLiteral("ID not unique!");
  } else if (kind >= 92) {
    name = chance(50) ? QString() : QStringLiteral(";Form1.X.Caption");
    error = QStringLiteral("Invalid ID!");
  }
  log(QStringLiteral("insert %1 %2 at row %3").arg(comment ? "comment" : "item", describe(name)).arg(row));
  const int col = pick(cols());
  FGrid->SelectCell(col, row);
  refSelect(col, row);
  try {
    FGrid->InsertItemAtPos(name, comment, true);
    if (!error.isEmpty()) return fail(QStringLiteral("no error raised"));
  } catch (const Exception& e) {
    // After a refused insert the reference items and the modified flag stay as they were; only the
    // selection made beforehand counts.
    if (e.Message() != error) return fail(QStringLiteral("raised %1").arg(e.Message()));
    return true;
  }
  // The new item goes directly below the current row. With row 3 current, that item has index 2,
  // so the new one gets index 3 and appears in row 4, while the current cell stays put.
  const int pos = FRow <= 0 || FRow >= rows() ? int(FRef.items.size()) : FRow;
  FRef.items.insert(FRef.items.begin() + pos, FRef.newItem(name, comment));
  FModified = true;
  FTyped.clear();
  refClamp();
  return true;
}

bool PropertyRun::opDelete() {
  const int top = 1 + pick(rows() - 1), bottom = std::min(rows() - 1, top + pick(3));
  int remaining = 0;
  // Counts the items outside the range that are not comments.
  for (int r = 1; r < rows(); ++r) remaining += (r < top || r > bottom) && !FRef.items[std::size_t(r - 1)].comment;
  if (remaining == 0) return true;  // a file without items has no languages when read back
  log(QStringLiteral("delete rows %1-%2").arg(top).arg(bottom));
  const int col = pick(cols());
  FGrid->SelectCell(col, top);
  refSelect(col, top);
  FGrid->SetSelection({col, top, col, bottom});
  FGrid->DeleteSelectedItems();
  FRef.items.erase(FRef.items.begin() + (top - 1), FRef.items.begin() + bottom);
  FModified = true;
  FTyped.clear();
  // The current cell ends on the row that moved up into the gap, or on the last row if the end was
  // deleted. With 10 items, deleting rows 9-10 leaves 8 items, so row 8 becomes current.
  FRow = top < rows() ? top : rows() - 1;
  refClamp();
  return true;
}

bool PropertyRun::opMove() {
  const int top = 1 + pick(rows() - 1), bottom = std::min(rows() - 1, top + pick(4));
  // Only the sign matters: an offset of -3 or 2 is expected to move the block by a single row,
  // just like -1 or 1.
  const int offset = std::vector<int>{-3, -1, -1, 0, 1, 1, 2}[std::size_t(pick(7))];
  log(QStringLiteral("move rows %1-%2 by %3").arg(top).arg(bottom).arg(offset));
  const int col = pick(cols()), current = top + pick(bottom - top + 1);
  FGrid->SelectCell(col, current);
  refSelect(col, current);
  FGrid->SetSelection({0, top, cols() - 1, bottom});
  FGrid->MoveCurrentItems(offset);
  const int sign = offset < 0 ? -1 : offset > 0 ? 1 : 0;
  // The row of the neighbour that the block trades places with. If it is the header or past the
  // end, nothing moves and the file does not count as modified.
  const int target = (sign < 0 ? top : bottom) + sign;
  if (sign == 0 || rows() < 2 || target < 1 || target > rows() - 1) return true;
  auto first = FRef.items.begin() + (top - 1), last = FRef.items.begin() + bottom;
  // Moving rows 3-5 up puts the item from row 2 behind them: B C D E becomes C D E B. The current
  // cell then moves along with its item.
  if (sign < 0)
    std::rotate(first - 1, first, last);
  else
    std::rotate(first, last, last + 1);
  FModified = true;
  FTyped.clear();
  FRow += sign;
  return true;
}

bool PropertyRun::opRename() {
  const int row = 1 + pick(rows() - 1);
  Item& it = FRef.items[std::size_t(row - 1)];
  QString name = it.comment ? QStringLiteral(";Renamed %1").arg(++FNameCounter) : freshName();
  QString error;
  const int kind = pick(100);
  if (!it.comment && kind < 15) {
    // This may pick the row being renamed. The error is expected even then, when the new name is
    // the item's own in upper case.
    const int other = nonCommentRow();
    name = asciiUpper(FRef.items[std::size_t(other - 1)].name), error = QStringLiteral("ID not unique!");
  } else if (!it.comment && kind < 25) {
    name = QStringLiteral(";Form1.X.Caption"), error = QStringLiteral("Invalid ID!");
  }
  log(QStringLiteral("rename row %1 %2 to %3").arg(row).arg(describe(it.name), describe(name)));
  const int col = pick(cols());
  FGrid->SelectCell(col, row);
  refSelect(col, row);
  try {
    FGrid->ChangeCurrentItem(name);
    if (!error.isEmpty()) return fail(QStringLiteral("no error raised"));
  } catch (const Exception& e) {
    if (e.Message() != error) return fail(QStringLiteral("raised %1").arg(e.Message()));
    return true;
  }
  it.name = name;
  FModified = true;
  FTyped.clear();
  refClamp();
  return true;
}

bool PropertyRun::opAddLanguage() {
  QString code = kLanguagePool[pick(int(kLanguagePool.size()))];
  if (chance(20)) code = code.toLower();
  // Limits the file to seven languages, while a code that is already present may still be added
  // again to test that this changes nothing.
  if (FRef.langs.size() >= 7 && FRef.langIndex(code) < 0) return true;
  log(QStringLiteral("add language %1").arg(code));
  FGrid->AddLanguage(code);
  FGrid->ShowAllLanguages();
  // Cleared before the check for a known language, because all languages are shown again in either
  // case.
  FTyped.clear();
  if (FRef.langIndex(code) >= 0) return true;
  FRef.langs.append(code);
  FModified = true;
  for (Item& it : FRef.items) {
    if (it.comment) continue;
    // A new language starts as an unconfirmed copy of the ENU text in every item that is not a
    // comment.
    FRef.setCaption(it, code, it.rec(kENU).text);
    FRef.setConfirmed(it, code, false);
  }
  return true;
}

bool PropertyRun::opDeleteLanguage() {
  // At least two languages are kept and ENU is never chosen, so the loop below always has
  // something to find.
  if (FRef.langs.size() <= 2) return true;
  QString code;
  while (code.isEmpty() || code == kENU) code = FRef.langs[pick(int(FRef.langs.size()))];
  log(QStringLiteral("delete language %1").arg(code));
  FGrid->DeleteLanguage(code);
  FRef.langs.removeAt(FRef.langIndex(code));
  for (Item& it : FRef.items)
    it.caps.erase(std::remove_if(it.caps.begin(), it.caps.end(), [&](const Cap& c) { return c.code == code; }),
                  it.caps.end());
  FModified = true;
  FTyped.clear();
  refClamp();
  return true;
}

bool PropertyRun::opSave() {
  log(QStringLiteral("save"));
  if (!FGrid->SaveToFile(chance(50) ? FPath : QString())) return fail(QStringLiteral("saving failed"));
  // Only the modified flag changes; typed texts, the current cell and a pending row reload outlast
  // a save.
  FModified = false;
  ++saves;
  return true;
}

bool PropertyRun::opReload() {
  // The check comes first so that any difference found after reloading comes from saving or
  // loading, not from an earlier operation.
  if (!check() || !opSave()) return false;
  log(QStringLiteral("reload"));
  File memory = snapshot(*FGrid->Language());
  memory.asLoaded(true, kValidOrder.split(','));
  // The old grid stays alive until this method returns, while openGrid builds a separate one from
  // the file.
  auto old = std::move(FGrid);
  if (!openGrid()) return false;
  const QString diff = difference(*FGrid->Language(), memory);
  if (!diff.isEmpty()) return fail(QStringLiteral("the file read back differs from the one saved: ") + diff);
  // The reference goes through the same conversion as the snapshot, so the closing check can
  // compare it with the new grid.
  FRef.asLoaded(true, kValidOrder.split(','));
  ++reloads;
  return check();
}

bool PropertyRun::run(long AOps) {
  generateFile();
  if (!openGrid() || !check()) return false;
  for (FOpIndex = 1; FOpIndex <= AOps; ++FOpIndex) {
    // Out of 100 operations about 32 are edits, 15 confirm or revoke, 35 insert, delete, move or
    // rename rows, 8 add or delete a language, 5 save and 5 reload.
    const int k = pick(100);
    bool ok;
    if (k < 32)
      ok = opEdit();
    else if (k < 40)
      ok = opConfirm(true);
    else if (k < 47)
      ok = opConfirm(false);
    else if (k < 56)
      ok = opInsert();
    else if (k < 63)
      ok = opDelete();
    else if (k < 75)
      ok = opMove();
    else if (k < 82)
      ok = opRename();
    else if (k < 86)
      ok = opAddLanguage();
    else if (k < 90)
      ok = opDeleteLanguage();
    else if (k < 95)
      ok = opSave();
    else
      ok = opReload();
    if (ok && FOpIndex % 20 == 0) ok = check();
    if (!ok) return false;
  }
  // Ends with a reload so that changes made after the last one are also read back.
  return opReload();
}

TEST(GridProperty, RandomEditingSessionsSurviveSaveAndReload) {
  ResetLanguagesManager();
  LanguagesManager().SetValidLanguageList(kValidOrder);
  SetFarEastLocaleOverride(0);
  TRecordingPrompt prompt;
  SetUserPrompt(&prompt);
  // Text that is not a number converts to 0, which leaves only the generated file and the final
  // reload.
  const long ops = qEnvironmentVariableIsSet("KORVEX_PROPERTY_OPS") ? qgetenv("KORVEX_PROPERTY_OPS").toLong() : 10000;
  const std::uint64_t seed =
      qEnvironmentVariableIsSet("KORVEX_PROPERTY_SEED") ? qgetenv("KORVEX_PROPERTY_SEED").toULongLong() : 20240611u;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  PropertyRun run(seed, dir.path());
  const bool ok = run.run(ops);
  EXPECT_TRUE(ok) << "KORVEX_PROPERTY_SEED=" << seed << " KORVEX_PROPERTY_OPS=" << ops << "\n"
                  << run.failure().toStdString() << "\nlast operations:\n"
                  << run.recentLog().join('\n').toStdString();
  std::cout << "seed " << seed << ": " << ops << " operations, " << run.saves << " saves, " << run.reloads
            << " reloads\n";
  // None of the operations is expected to show the user a message.
  EXPECT_TRUE(prompt.Messages.isEmpty()) << prompt.Messages.join('\n').toStdString();
  // About 5% of operations reload, so 10,000 should give around 500 against a limit of 250. A run
  // that stops early usually fails here as well.
  EXPECT_GT(run.reloads, ops / 40) << "the mix reloads the file now and then";
  // The prompt is a local object, so the global pointer to it has to be cleared before the test
  // returns.
  SetUserPrompt(nullptr);
  ResetLanguagesManager();
}

}  // namespace
