/*
 * Converts translation memory pairs to and from TMX, the XML exchange format for translation
 * memories. Export walks the store, builds the whole document in memory and then writes it in one
 * go; reading parses a whole file and appends pairs to the caller's vector, without touching a
 * store. Both directions share the mapping between the program's language codes and TMX tags, and
 * two private prop types carry unit and item through a round trip. Failures come back as false
 * with a message in AError.
 */
#include "memory/tmx.h"

#include "language/language.h"
#include "language/locales.h"
#include "support/savefile.h"
#include "support/version.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>
#include <sstream>

// A language without a BCP 47 tag gets a private-use one: code XYZ becomes x-XYZ, which
// CodeOfTmxTag turns back into XYZ.
QString TmxLanguageTag(const QString& ACode) {
  const QString tag = LocaleBcp47Tag(LanguageToLocaleID(ACode));
  return tag.isEmpty() ? QStringLiteral("x-") + ACode : tag;
}

// Returns an empty string when no language fits; ReadTmx relies on that to spot variants it cannot
// use. Private-use tags are tried first, then an exact match among the installed locales, then the
// language alone.
QString CodeOfTmxTag(const QString& ATag) {
  if (ATag.startsWith(QLatin1String("x-"), Qt::CaseInsensitive)) return ATag.mid(2).toUpper();
  for (const TLocaleInfo& l : InstalledLocales())
    if (l.Bcp47.compare(ATag, Qt::CaseInsensitive) == 0) return l.Abbrev;
  // A bare language ("de") or an unlisted country: the language's most likely locale.
  const QString primary = ATag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
  const QString code = LocaleIDToLanguage(PosixLocaleToLocaleID(ATag));
  // The mapped code counts only if its own tag has the same primary language as ATag. For pt_BR
  // the primary is pt, so a result tagged pt-PT would pass, while one tagged en-US would be
  // rejected instead of filing the text under a wrong language.
  const QString found = LocaleBcp47Tag(LanguageToLocaleID(code));
  if (found.section(QLatin1Char('-'), 0, 0).compare(primary, Qt::CaseInsensitive) == 0) return code;
  return QString();
}

namespace {

// XML 1.0 cannot hold most control characters, not even as references.
std::string xmlText(const QString& AText) {
  QString t;
  t.reserve(AText.size());
  for (const QChar c : AText)
    if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) t += c;
  return t.toStdString();
}

QString tmxDate(qint64 ASeconds) {
  return QDateTime::fromSecsSinceEpoch(ASeconds, Qt::UTC).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Returns 0 for a missing or malformed date, which lets ReadTmx try the next attribute.
qint64 secondsOfTmxDate(const char* ADate) {
  const QDateTime t = QDateTime::fromString(QString::fromUtf8(ADate), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  if (!t.isValid()) return 0;
  QDateTime utc = t;
  // The quoted Z is matched as a plain letter, so the parsed value counts as local time. This
  // relabels it as UTC without moving the clock: 120000Z stays 12:00, where a conversion would
  // shift it by the local offset.
  utc.setTimeSpec(Qt::UTC);
  return utc.toSecsSinceEpoch();
}

void addVariant(pugi::xml_node ATu, const QString& ATag, const QString& AText) {
  pugi::xml_node tuv = ATu.append_child("tuv");
  tuv.append_attribute("xml:lang") = ATag.toStdString().c_str();
  tuv.append_child("seg").append_child(pugi::node_pcdata).set_value(xmlText(AText).c_str());
}

// All text of a segment, inline elements included; line breaks as the language files keep them.
QString segmentText(pugi::xml_node ASeg) {
  std::string text;
  for (pugi::xml_node n = ASeg.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
    else if (n.type() == pugi::node_element) text += segmentText(n).toStdString();
  }
  // The order matters: folding CRLF first keeps it from becoming two breaks, and text from nested
  // elements, already CRLF from the recursive call, is not doubled. So "a\r\nb\rc" passes through
  // "a\nb\nc" and ends as "a\r\nb\r\nc".
  QString t = QString::fromStdString(text);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

}  // namespace

bool ExportTmx(TMemoryStore& AStore, const QString& AFileName, const QStringList& ALanguages, int& ACount,
               QString& AError) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node tmx = doc.append_child("tmx");
  tmx.append_attribute("version") = "1.4";
  pugi::xml_node header = tmx.append_child("header");
  const std::string source = TmxLanguageTag(ReferenceLanguage()).toStdString();
  header.append_attribute("creationtool") = GetProductName().toStdString().c_str();
  header.append_attribute("creationtoolversion") = VersionText(false).toStdString().c_str();
  header.append_attribute("segtype") = "sentence";
  header.append_attribute("o-tmf") = "Korvex translation memory";
  header.append_attribute("adminlang") = source.c_str();
  header.append_attribute("srclang") = source.c_str();
  header.append_attribute("datatype") = "plaintext";
  pugi::xml_node body = tmx.append_child("body");
  ACount = 0;
  const QString sourceTag = QString::fromStdString(source);
  const bool read = AStore.ForEachPair(ALanguages, [&](const TMemoryPair& p) {
    pugi::xml_node tu = body.append_child("tu");
    tu.append_attribute("usagecount") = p.Uses;
    // A time of zero or less means no known date, so the attribute is left out.
    if (p.Time > 0) tu.append_attribute("lastusagedate") = tmxDate(p.Time).toStdString().c_str();
    pugi::xml_node unit = tu.append_child("prop");
    unit.append_attribute("type") = "x-korvex-unit";
    unit.append_child(pugi::node_pcdata).set_value(xmlText(p.Unit).c_str());
    pugi::xml_node item = tu.append_child("prop");
    item.append_attribute("type") = "x-korvex-item";
    item.append_child(pugi::node_pcdata).set_value(xmlText(p.Item).c_str());
    addVariant(tu, sourceTag, p.Source);
    addVariant(tu, TmxLanguageTag(p.Language), p.Translation);
    ++ACount;
  });
  // The file is written only after the store was read to the end, so a failed read leaves an
  // existing file as it was.
  if (!read) {
    AError = AStore.Error();
    return false;
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  const std::string bytes = out.str();
  QString reason;
  if (SaveFileAtomically(AFileName, QByteArrayView(bytes.data(), qsizetype(bytes.size())), reason) != srSaved) {
    AError = QStringLiteral("%1: could not be written: %2").arg(AFileName, reason);
    return false;
  }
  return true;
}

// Pairs are appended to whatever APairs already holds. ASkipped is reset only once the file has
// parsed and a body was found, so it means nothing after a false return.
bool ReadTmx(const QString& AFileName, std::vector<TMemoryPair>& APairs, int& ASkipped, QString& AError) {
  QFile file(AFileName);
  if (!file.exists()) {
    AError = QStringLiteral("%1: file not found").arg(AFileName);
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    AError = QStringLiteral("%1: %2").arg(AFileName, file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  pugi::xml_document doc;
  // The encoding is detected from the bytes, so the file need not be UTF-8.
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), std::size_t(bytes.size()));
  if (!parsed) {
    AError = QStringLiteral("%1: not a TMX file: %2 at byte %3")
                 .arg(AFileName, QString::fromUtf8(parsed.description()))
                 .arg(qlonglong(parsed.offset));
    return false;
  }
  const pugi::xml_node body = doc.child("tmx").child("body");
  if (!body) {
    AError = QStringLiteral("%1: not a TMX file: no tmx body").arg(AFileName);
    return false;
  }
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  ASkipped = 0;
  for (pugi::xml_node tu = body.child("tu"); tu; tu = tu.next_sibling("tu")) {
    QString source, unit, item;
    bool haveSource = false, unknown = false;
    std::vector<std::pair<QString, QString>> targets;
    for (pugi::xml_node prop = tu.child("prop"); prop; prop = prop.next_sibling("prop")) {
      if (std::string(prop.attribute("type").value()) == "x-korvex-unit") unit = QString::fromUtf8(prop.text().get());
      if (std::string(prop.attribute("type").value()) == "x-korvex-item") item = QString::fromUtf8(prop.text().get());
    }
    for (pugi::xml_node tuv = tu.child("tuv"); tuv; tuv = tuv.next_sibling("tuv")) {
      pugi::xml_attribute lang = tuv.attribute("xml:lang");
      // The first variant in the reference language is the source; further ones are ignored. Every
      // other known language becomes a target, repeats included.
      if (!lang) lang = tuv.attribute("lang");  // TMX 1.1
      const QString code = CodeOfTmxTag(QString::fromUtf8(lang.value()));
      const QString text = segmentText(tuv.child("seg"));
      if (code.isEmpty()) unknown = true;
      else if (code == ReferenceLanguage() && !haveSource) {
        source = text;
        haveSource = true;
      } else if (code != ReferenceLanguage())
        targets.emplace_back(code, text);
    }
    // An unknown language alone counts the unit as skipped but does not drop it: with English as
    // reference, a unit of English, German and an unknown tag raises ASkipped by one and still
    // yields the German pair. Without a source text or a target the unit yields nothing.
    if (!haveSource || source.isEmpty() || targets.empty() || unknown) {
      ++ASkipped;
      if (!haveSource || source.isEmpty() || targets.empty()) continue;
    }
    // The most telling date wins: last use, then change, then creation, then the time of this
    // import, taken once so that all undated units share it.
    qint64 time = secondsOfTmxDate(tu.attribute("lastusagedate").value());
    if (!time) time = secondsOfTmxDate(tu.attribute("changedate").value());
    if (!time) time = secondsOfTmxDate(tu.attribute("creationdate").value());
    if (!time) time = now;
    // A missing, zero or negative count becomes 1.
    const int uses = std::max(1, tu.attribute("usagecount").as_int(1));
    // Units from other tools lack the private prop, so the file's name stands in for the unit.
    if (unit.isEmpty()) unit = QFileInfo(AFileName).fileName();
    // One unit gives a pair per target language, all sharing source, time and count; an empty
    // translation adds none.
    for (const auto& [code, text] : targets)
      if (!text.isEmpty()) APairs.push_back({source, code, text, unit, item, time, uses});
  }
  return true;
}
