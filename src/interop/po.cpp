// PO (gettext): one entry per item with msgctxt the item name, msgid the
// English caption, msgstr the translation, "fuzzy" for an unconfirmed one;
// comment items become extracted comments ("#.") of the next entry. The
// header names the unit and the language. A PO file holds one language file.

#include <QDateTime>
#include <QHash>
#include <QUrl>

#include "interop/exchange.h"
#include "interop/inlinecodes.h"

namespace {

// Read() looks both names up in lower case, because headerFields() lower-cases its keys.
const QString kUnitField = QStringLiteral("X-Korvex-Unit");
const QString kLanguageField = QStringLiteral("X-Korvex-Language");
constexpr qsizetype kMaxLine = 16 * 1024 * 1024;

// The counterpart of unquote(): each escape written here is one that unquote() turns back, so a
// string survives writing and reading.
QString quoted(const QString& AText) {
  QString out = QStringLiteral("\"");
  for (const QChar c : AText) {
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '"':
        out += QStringLiteral("\\\"");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      default:
        out += c;
    }
  }
  return out + QLatin1Char('"');
}

// A keyword and its string, split after each line break as gettext writes it.
// AText as it is: a caption's CR LF is made LF by the caller.
void writeString(QString& AOut, const QString& AKeyword, const QString& AText) {
  // "a\nb" is written as an empty string on the keyword's line, then "a\n" and "b" on lines of
  // their own. "a\n" leaves an empty last part, which is dropped, and so fits on the keyword's
  // line.
  QStringList lines = AText.split(QLatin1Char('\n'));
  for (int i = 0; i + 1 < lines.size(); ++i) lines[i] += QLatin1Char('\n');
  if (lines.last().isEmpty()) lines.removeLast();
  if (lines.size() <= 1) {
    // Uses AText rather than lines[0], because an empty text has left the list empty; it still
    // writes the keyword with "".
    AOut += AKeyword + QLatin1Char(' ') + quoted(AText) + QLatin1Char('\n');
    return;
  }
  AOut += AKeyword + QStringLiteral(" \"\"\n");
  for (const QString& l : lines) AOut += quoted(l) + QLatin1Char('\n');
}

// Write() and Read() share this text: reading it back sets the Reference flag. With a changed
// wording, the line in files written earlier would be read as an ordinary note.
const QString& referenceNote() {
  static const QString note = QStringLiteral("Reference tag: keep it as it is.");
  return note;
}

// A location names one file on one line; blanks separate locations, so they,
// line breaks and the escape character are written as translate-toolkit
// writes them ("%20").
QString locationOf(const QString& AName) {
  QString text;
  for (const QChar c : AName) {
    // "%" itself must be encoded because Read() percent-decodes the location: "50% off" becomes
    // "50%25%20off". The last test adds the control characters that do not count as space.
    if (c == QLatin1Char('%') || c.isSpace() || c.unicode() < 0x20)
      text += QString::fromLatin1(QString(c).toUtf8().toPercentEncoding());
    else
      text += c;
  }
  return text;
}

// The time of the export as gettext writes it: "2027-01-04 14:13+0000".
QString revisionDate() {
  // The fixed "+0000" is right only because the time is taken in UTC.
  return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("+0000");
}

class TPo : public TExchangeFormat {
public:
  QByteArray Write(const std::vector<TExchangeFile>& AFiles, const QString& ACode) const override {
    QString out;
    for (const TExchangeFile& f : AFiles) {
      QString tag = LanguageTagOf(ACode);
      // gettext names a language as ll_CC; the rest of a tag ("-u-co-trad") stays in our own field.
      const QStringList parts = tag.split(QLatin1Char('-'));
      // "es-ES-u-co-trad" becomes "es_ES", and a tag of one part stays as it is.
      tag = parts.size() >= 2 ? parts[0] + QLatin1Char('_') + parts[1] : parts[0];
      out += QStringLiteral("msgid \"\"\nmsgstr \"\"\n");
      for (const QString& line :
           {QStringLiteral("Project-Id-Version: %1").arg(f.Unit),
            QStringLiteral("PO-Revision-Date: %1").arg(revisionDate()), QStringLiteral("Last-Translator: "),
            QStringLiteral("Language-Team: "), QStringLiteral("MIME-Version: 1.0"),
            QStringLiteral("Content-Type: text/plain; charset=UTF-8"),
            QStringLiteral("Content-Transfer-Encoding: 8bit"), QStringLiteral("Language: %1").arg(tag),
            QStringLiteral("%1: %2").arg(kUnitField, f.Unit), QStringLiteral("%1: %2").arg(kLanguageField, ACode)})
        out += quoted(line + QLatin1Char('\n')) + QLatin1Char('\n');
      for (const TExchangeUnit& u : f.Units) {
        out += QLatin1Char('\n');
        // A note with line breaks takes one "#." line for each of its lines, and reading gives
        // each of them back as a separate note.
        for (const QString& n : u.Notes)
          for (const QString& l : ToExchangeBreaks(n).split(QLatin1Char('\n')))
            out += QStringLiteral("#. ") + l + QLatin1Char('\n');
        if (u.Reference) out += QStringLiteral("#. ") + referenceNote() + QLatin1Char('\n');
        // The item also as the location: po2xliff keeps locations, not msgctxt.
        out += QStringLiteral("#: ") + locationOf(u.Name) + QLatin1Char('\n');
        QStringList flags;
        // Only the unconfirmed state needs a flag: an empty msgstr shows the empty one, and a text
        // without "fuzzy" reads as confirmed.
        if (u.State == xsUnconfirmed) flags.append(QStringLiteral("fuzzy"));
        // Delphi placeholders ("%1:s") are no C format: say so, so that tools
        // do not check them as such.
        if (u.Source.contains(QLatin1Char('%')) || u.Target.contains(QLatin1Char('%')))
          flags.append(QStringLiteral("no-c-format"));
        if (!flags.isEmpty()) out += QStringLiteral("#, ") + flags.join(QStringLiteral(", ")) + QLatin1Char('\n');
        writeString(out, QStringLiteral("msgctxt"), u.Name);
        writeString(out, QStringLiteral("msgid"), ToExchangeBreaks(u.Source));
        writeString(out, QStringLiteral("msgstr"), ToExchangeBreaks(u.Target));
      }
    }
    return out.toUtf8();
  }

  bool Read(const QByteArray& ABytes, std::vector<TExchangeFile>& AFiles, QString& AReason) const override;
};

struct TPoEntry {
  QStringList Notes;
  QStringList Flags;
  QStringList Locations;
  QString Context, Id, Str;
  // The Has flags tell a keyword that is absent from one with an empty string: without msgstr a
  // unit has no translation to import, while msgstr "" is an empty translation.
  bool HasContext = false, HasId = false, HasStr = false, Plural = false;
};

// Reads one quoted string starting at APos; false when it is not one.
bool unquote(const QString& ALine, qsizetype APos, QString& AText) {
  qsizetype i = APos;
  while (i < ALine.size() && ALine[i].isSpace()) ++i;
  if (i >= ALine.size() || ALine[i] != QLatin1Char('"')) return false;
  for (++i; i < ALine.size(); ++i) {
    const QChar c = ALine[i];
    if (c == QLatin1Char('"')) {
      // Only blanks may follow the closing quote; other text makes the line invalid.
      for (++i; i < ALine.size(); ++i)
        if (!ALine[i].isSpace()) return false;
      return true;
    }
    if (c != QLatin1Char('\\')) {
      AText += c;
      continue;
    }
    if (++i >= ALine.size()) return false;
    switch (ALine[i].unicode()) {
      case 'n':
        AText += QLatin1Char('\n');
        break;
      case 't':
        AText += QLatin1Char('\t');
        break;
      case 'r':
        AText += QLatin1Char('\r');
        break;
      case '\\':
        AText += QLatin1Char('\\');
        break;
      case '"':
        AText += QLatin1Char('"');
        break;
      case 'a':
        AText += QChar(7);
        break;
      case 'b':
        AText += QChar(8);
        break;
      case 'f':
        AText += QChar(12);
        break;
      case 'v':
        AText += QChar(11);
        break;
      default:
        // Numeric escapes such as "\x41" or "\101" end here too and make the line invalid.
        return false;
    }
  }
  return false;
}

// Goes line by line and gathers one entry in e. Keywords open a string, current points to it so
// that following quoted lines extend it, and finish() stores the entry and starts a new one. The
// first invalid line ends the parse with its number, counted from 1.
bool parseEntries(const QString& AText, std::vector<TPoEntry>& AEntries, QString& AReason) {
  TPoEntry e;
  QString* current = nullptr;
  bool any = false;
  const auto finish = [&] {
    // A block of comments without msgid or msgstr is dropped, not stored as an entry.
    if (any && (e.HasId || e.HasStr)) AEntries.push_back(e);
    e = TPoEntry();
    current = nullptr;
    any = false;
  };
  const QStringList lines = AText.split(QLatin1Char('\n'));
  for (int n = 0; n < lines.size(); ++n) {
    QString line = lines[n];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.size() > kMaxLine) {
      AReason = QStringLiteral("line %1 is longer than %2 MiB").arg(n + 1).arg(kMaxLine / (1024 * 1024));
      return false;
    }
    const QString t = line.trimmed();
    const auto bad = [&] {
      AReason = QStringLiteral("line %1 is not valid PO: %2").arg(n + 1).arg(t.left(60));
      return false;
    };
    if (t.isEmpty()) {
      finish();
      continue;
    }
    // Must come before the general "#" test, which would take such a line as the start of a new
    // entry.
    if (t.startsWith(QLatin1String("#~"))) continue;  // obsolete entry
    if (t.startsWith(QLatin1Char('#'))) {
      // Comments stand before their entry, so one that follows a msgid or msgstr belongs to the
      // next entry, even without a blank line between them. Kinds other than the three below are
      // read but not kept.
      if (e.HasId || e.HasStr) finish();
      any = true;
      if (t.startsWith(QLatin1String("#,")))
        for (const QString& f : t.mid(2).split(QLatin1Char(','))) e.Flags.append(f.trimmed());
      else if (t.startsWith(QLatin1String("#.")))
        e.Notes.append(t.mid(2).trimmed());
      else if (t.startsWith(QLatin1String("#:")))
        e.Locations += t.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      continue;
    }
    QString value;
    if (t.startsWith(QLatin1Char('"'))) {
      // A quoted line on its own continues the string opened last; with none open it is an error.
      if (!current || !unquote(t, 0, value)) return bad();
      *current += value;
      continue;
    }
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QString keyword = t.left(space);
    if (space < 0 || !unquote(t, space, value)) return bad();
    if (keyword == QLatin1String("msgctxt")) {
      // Starts a new entry where the blank line is missing. After comments alone there is no msgid
      // yet, so they stay with this entry.
      if (e.HasId || e.HasStr) finish();
      e.HasContext = true;
      e.Context = value;
      current = &e.Context;
    } else if (keyword == QLatin1String("msgid")) {
      // A second msgid can only belong to another entry, this one without a msgctxt.
      if (e.HasId) finish();
      e.HasId = true;
      e.Id = value;
      current = &e.Id;
    } else if (keyword == QLatin1String("msgid_plural")) {
      e.Plural = true;
      current = nullptr;
    } else if (keyword == QLatin1String("msgstr") || keyword == QLatin1String("msgstr[0]")) {
      // A translation before its msgid is refused, as there is no entry it could belong to.
      if (!e.HasId) return bad();
      e.HasStr = true;
      e.Str = value;
      current = &e.Str;
    } else if (keyword.startsWith(QLatin1String("msgstr["))) {
      current = nullptr;  // further plural forms: our captions have none
    } else {
      return bad();
    }
    any = true;
  }
  // The last entry may have no blank line after it to close it.
  finish();
  return true;
}

QHash<QString, QString> headerFields(const QString& AHeader) {
  QHash<QString, QString> fields;
  for (const QString& line : AHeader.split(QLatin1Char('\n'))) {
    // Only the first colon separates, so the time in "PO-Revision-Date: 2027-01-04 14:13+0000"
    // stays whole. A field given twice keeps its last value.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon > 0) fields.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
  }
  return fields;
}

bool TPo::Read(const QByteArray& ABytes, std::vector<TExchangeFile>& AFiles, QString& AReason) const {
  std::vector<TPoEntry> entries;
  if (!parseEntries(QString::fromUtf8(ABytes), entries, AReason)) return false;
  TExchangeFile file;
  std::size_t first = 0;
  // An empty msgid marks the header only without a msgctxt: an item with an empty English caption
  // has an empty msgid too, but Write() gives it a context.
  if (!entries.empty() && !entries[0].HasContext && entries[0].Id.isEmpty()) {
    const QHash<QString, QString> fields = headerFields(entries[0].Str);
    const QString type = fields.value(QStringLiteral("content-type"));
    if (const qsizetype at = type.indexOf(QLatin1String("charset=")); at >= 0) {
      const QString charset = type.mid(at + 8).trimmed();
      // "CHARSET" is the placeholder gettext leaves in a header not yet filled in, and is let
      // through like UTF-8. A header without a charset passes as well.
      if (charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0 &&
          charset.compare(QLatin1String("CHARSET"), Qt::CaseInsensitive) != 0) {
        AReason = QStringLiteral("the file is in %1; only UTF-8 is read").arg(charset);
        return false;
      }
    }
    file.Unit = fields.value(kUnitField.toLower());
    // Our own field holds the exact code and is preferred; the gettext field serves files from
    // which a tool dropped it.
    file.Language = fields.value(kLanguageField.toLower(), fields.value(QStringLiteral("language")));
    first = 1;
  }
  for (std::size_t i = first; i < entries.size(); ++i) {
    const TPoEntry& e = entries[i];
    if (e.Plural) continue;  // captions have no plural forms
    TExchangeUnit unit;
    if (e.HasContext)
      unit.Name = e.Context;
    else if (e.Locations.size() == 1)
      // What xliff2po makes of a unit's id, with "%2A" for "*".
      unit.Name = QUrl::fromPercentEncoding(e.Locations.first().toUtf8());
    else {
      AReason = QStringLiteral("the entry \"%1\" has no msgctxt naming its item").arg(e.Id.left(60));
      return false;
    }
    unit.Source = FromExchangeBreaks(e.Id);
    unit.Target = FromExchangeBreaks(e.Str);
    unit.HasTarget = e.HasStr;
    // The empty test comes first, so a fuzzy entry without text is empty, not unconfirmed. PO has
    // no way to leave the state open, so xsUnknown is not used here.
    unit.State = unit.Target.isEmpty()                       ? xsEmpty
                 : e.Flags.contains(QStringLiteral("fuzzy")) ? xsUnconfirmed
                                                             : xsConfirmed;
    for (const QString& n : e.Notes) {
      if (n == referenceNote())
        unit.Reference = true;
      else
        unit.Notes.append(n);
    }
    file.Units.push_back(std::move(unit));
  }
  // Added only once every entry has been accepted, so a refused file leaves AFiles untouched.
  AFiles.push_back(std::move(file));
  return true;
}

}  // namespace

const TExchangeFormat& PoFormat() {
  // Created at the first call and shared by all callers, which works because TPo holds no data of
  // its own.
  static const TPo po;
  return po;
}
