/*
 * Finds a Hunspell dictionary for a language code and wraps it as a spell checker. The code
 * becomes a list of dictionary names, the folders are searched for a matching .aff/.dic pair, and
 * the pair is opened by a checker that holds the Hunspell object and a converter for the
 * dictionary's character set. Words are encoded on their way into Hunspell, and suggestions are
 * decoded on their way back. A checker is handed out only after its encoding proved usable, since
 * encoding and decoding rely on that.
 */
#include "spelling/hunspellchecker.h"

#include <unicode/ucnv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <hunspell.hxx>

#include "language/locales.h"
#include "spelling/spelldata.h"

namespace {

// Converts between the editor's text and the dictionary's 8-bit or UTF-8 encoding.
class TDictEncoding {
public:
  explicit TDictEncoding(const std::string& AName) {
    const QString name = QString::fromStdString(AName).trimmed();
    FUtf8 = name.isEmpty() || name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    if (FUtf8) return;
    UErrorCode status = U_ZERO_ERROR;
    FConverter = ucnv_open(AName.c_str(), &status);
    if (U_FAILURE(status)) {
      FConverter = nullptr;
      return;
    }
    // A character the set lacks makes the word unencodable, never a "?" look-alike.
    ucnv_setFromUCallBack(FConverter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  ~TDictEncoding() {
    if (FConverter) ucnv_close(FConverter);
  }
  TDictEncoding(const TDictEncoding&) = delete;
  TDictEncoding& operator=(const TDictEncoding&) = delete;

  bool Valid() const { return FUtf8 || FConverter; }

  bool Encode(const QString& AText, std::string& AOut) const {
    if (FUtf8) {
      AOut = AText.toStdString();
      return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Four bytes per UTF-16 unit plus 4, so "abc" gets 16; the padding is cut off once the real
    // length is known.
    AOut.assign(std::size_t(AText.size()) * 4 + 4, '\0');
    const int32_t n = ucnv_fromUChars(FConverter, AOut.data(), int32_t(AOut.size()),
                                      reinterpret_cast<const UChar*>(AText.utf16()), int32_t(AText.size()), &status);
    // Reset before the status is looked at, so a word that failed leaves no state behind for the
    // next one.
    ucnv_reset(FConverter);
    if (U_FAILURE(status)) return false;
    AOut.resize(std::size_t(n));
    return true;
  }

  // Gives an empty string when the bytes cannot be converted; Suggest skips those.
  QString Decode(const std::string& AText) const {
    if (FUtf8) return QString::fromStdString(AText);
    UErrorCode status = U_ZERO_ERROR;
    std::u16string out(AText.size() * 2 + 2, u'\0');
    const int32_t n = ucnv_toUChars(FConverter, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), AText.data(),
                                    int32_t(AText.size()), &status);
    ucnv_reset(FConverter);
    if (U_FAILURE(status)) return QString();
    return QString::fromUtf16(out.data(), n);
  }

private:
  bool FUtf8 = true;
  UConverter* FConverter = nullptr;
};

class THunspellChecker : public TSpellChecker {
public:
  THunspellChecker(const QString& AAff, const QString& ADic)
      : FHunspell(QFile::encodeName(AAff).constData(), QFile::encodeName(ADic).constData()),
        FEncoding(FHunspell.get_dict_encoding()) {}

  bool Valid() const { return FEncoding.Valid(); }

  // A word the dictionary's character set cannot express counts as misspelled.
  bool Check(const QString& AWord) override {
    std::string word;
    return FEncoding.Encode(AWord, word) && FHunspell.spell(word);
  }

  QStringList Suggest(const QString& AWord, int AMax) override {
    QStringList result;
    std::string word;
    // A limit of 0 must return here: the loop tests the size only after appending, so it would let
    // one suggestion through.
    if (AMax <= 0 || !FEncoding.Encode(AWord, word)) return result;
    for (const std::string& s : FHunspell.suggest(word)) {
      const QString text = FEncoding.Decode(s);
      if (!text.isEmpty() && !result.contains(text)) result.append(text);
      if (result.size() >= AMax) break;
    }
    return result;
  }

  // The word joins Hunspell's run-time dictionary only, so it is gone with this object; the .dic
  // file stays as it is.
  void AddWord(const QString& AWord) override {
    std::string word;
    if (FEncoding.Encode(AWord, word)) FHunspell.add(word);
  }

private:
  // Must stay declared before FEncoding, whose initializer asks it for the encoding name.
  Hunspell FHunspell;
  TDictEncoding FEncoding;
};

bool hasDictionary(const QDir& AFolder, const QString& AName) {
  return QFileInfo::exists(AFolder.filePath(AName + QStringLiteral(".aff"))) &&
         QFileInfo::exists(AFolder.filePath(AName + QStringLiteral(".dic")));
}

}  // namespace

QStringList DictionaryNamesFor(const QString& ALngCode) {
  const QString tag = LocaleBcp47Tag(LanguageToLocaleID(ALngCode));
  if (tag.isEmpty()) return {};
  // "es-ES-u-co-trad" -> "es", "ES": the language and, when given, the region.
  const QStringList parts = tag.split(QLatin1Char('-'));
  const QString language = parts.first().toLower();
  QString region;
  // Stops at the first one-letter part, so "co" in "es-u-co-trad" is not taken for a region.
  // Longer parts are passed over: "zh-Hant-TW" gives "TW".
  for (int i = 1; i < parts.size() && parts[i].size() != 1; ++i)
    if (parts[i].size() == 2 && parts[i].at(0).isLetter()) {
      region = parts[i].toUpper();
      break;
    }
  QStringList names;
  if (!region.isEmpty()) names.append(language + QLatin1Char('_') + region);
  // The bare language goes last; FindDictionary builds its fallback prefix from the last name.
  names.append(language);
  return names;
}

QStringList DefaultDictionaryFolders() {
  return {SpellingDataFolder() + QStringLiteral("/hunspell"), QStringLiteral("/usr/share/hunspell")};
}

QString FindDictionary(const QString& ALngCode, const QStringList& AFolders) {
  const QStringList names = DictionaryNamesFor(ALngCode);
  if (names.isEmpty()) return QString();
  // Folder order outranks name order: "de" in the first folder wins over "de_DE" in the second.
  for (const QString& folder : AFolders) {
    const QDir dir(folder);
    for (const QString& name : names)
      if (hasDictionary(dir, name)) return dir.filePath(name + QStringLiteral(".aff"));
  }
  // Another country's dictionary of the same language (de_CH for DEU's de_DE is missing).
  const QString prefix = names.last() + QLatin1Char('_');
  for (const QString& folder : AFolders) {
    const QDir dir(folder);
    // Sorted by name, so with several countries present the choice is stable: de_AT comes before
    // de_CH.
    QStringList found = dir.entryList({prefix + QStringLiteral("*.aff")}, QDir::Files, QDir::Name);
    for (const QString& aff : found) {
      const QString name = aff.chopped(4);
      if (hasDictionary(dir, name)) return dir.filePath(aff);
    }
  }
  return QString();
}

std::unique_ptr<TSpellChecker> OpenHunspellChecker(const QString& AAffPath, QString* AError) {
  const QString dic = AAffPath.left(AAffPath.size() - 4) + QStringLiteral(".dic");
  // Both files are opened first because Hunspell's constructor returns no error; this way the
  // caller gets the file name and the reason.
  for (const QString& file : {AAffPath, dic}) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
      if (AError) *AError = QStringLiteral("%1: %2").arg(file, f.errorString());
      return nullptr;
    }
  }
  auto checker = std::make_unique<THunspellChecker>(AAffPath, dic);
  if (!checker->Valid()) {
    if (AError) *AError = QStringLiteral("%1: unknown character set").arg(AAffPath);
    return nullptr;
  }
  return checker;
}

TSpellCheckerFactory HunspellCheckerFactory(const QStringList& AFolders) {
  // The folder list is copied into the function, which may outlive the caller's list. Each call
  // searches again, and gives null when no dictionary is found or it cannot be opened.
  return [AFolders](const QString& ALngCode) -> std::unique_ptr<TSpellChecker> {
    const QString aff = FindDictionary(ALngCode, AFolders);
    return aff.isEmpty() ? nullptr : OpenHunspellChecker(aff);
  };
}
