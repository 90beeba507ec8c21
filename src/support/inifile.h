#pragma once
// INI files read the way Windows profile functions read them and edited in
// place: everything the program does not change (comments, blank lines, order,
// unknown keys, line ends, BOMs, encoding, bytes that fit no encoding) is
// written back byte for byte.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One INI text held in memory as its lines. Section and key names compare
// without regard to ASCII letter case. A section named twice counts only where
// it first appears; a key named twice in it counts only where it first appears.
// Lines whose first non-blank character is ';' or '#' are comments.
class TIniFile {
public:
  enum TIniEncoding : std::uint8_t {
    ieUtf8,     // UTF-8 without BOM (also plain ASCII); the default for new text
    ieUtf8Bom,  // UTF-8 starting with EF BB BF
    ieUtf16LE,  // UTF-16 little endian with BOM, as Windows writes "Unicode" INI files
    ieUtf16BE,  // UTF-16 big endian with BOM
    ieAnsi      // bytes that are not UTF-8 (an ANSI file, even after a UTF-8 BOM): Windows-1252
  };

  TIniFile() = default;

  // Reads FileName and remembers it for UpdateFile. A missing or unreadable
  // file gives false and leaves an empty text (errorText says why).
  bool LoadFromFile(const QString& FileName, QString* errorText = nullptr);
  // Takes Text as the whole INI text; the file name stays as it was.
  void LoadFromText(const QString& Text);
  // Takes the bytes of a file: detects BOM, UTF-8 or ANSI and the line-end style.
  // Every byte is kept: ToBytes gives Data back until the text is changed.
  void LoadFromBytes(const QByteArray& Data);

  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& FileName) { FFileName = FileName; }
  TIniEncoding Encoding() const { return FEncoding; }
  // Line end given to new lines: that of the text's first line, CR LF when none.
  const QString& LineEnd() const { return FLineEnd; }

  // The value with surrounding blanks removed and one pair of enclosing quotes
  // (double or single) dropped; Default when the section or key is missing.
  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default = QString()) const;
  // Rewrites only the value part of an existing key line; a new key goes to
  // the end of its section (before the section's trailing blank lines), a new
  // section to the end of the text. Line breaks in Value become blanks, since
  // an INI value cannot hold them. False with the reason, and the text as it
  // was, for an empty Section or Ident or a character the file's encoding
  // cannot hold (see makeRoomFor).
  bool WriteString(const QString& Section, const QString& Ident, const QString& Value, QString* errorText = nullptr);
  // Removes every line of Ident in the section; true when one was removed.
  bool DeleteKey(const QString& Section, const QString& Ident);

  bool SectionExists(const QString& Section) const;
  bool ValueExists(const QString& Section, const QString& Ident) const;
  // Key names of the section as written, in file order, each name once.
  QStringList ReadSection(const QString& Section) const;
  // Key and value pairs of the section in file order, each key once (first value).
  QList<QPair<QString, QString>> ReadSectionValues(const QString& Section) const;
  // Section names as written, in file order, each name once.
  QStringList Sections() const;

  // The text with its line ends, without BOM.
  QString ToText() const;
  // The file content: the BOMs the file started with, the text in the file's
  // encoding and a last odd byte of a UTF-16 file.
  QByteArray ToBytes() const;

  // Writes atomically (QSaveFile): on failure the old file is untouched and
  // errorText names the file and the reason.
  bool SaveToFile(const QString& FileName, QString* errorText = nullptr) const;
  // SaveToFile to the file that was loaded (or set with SetFileName).
  bool UpdateFile(QString* errorText = nullptr) const;

private:
  enum TLineKind : std::uint8_t { lkOther, lkSection, lkKey };
  struct TIniLine {
    QString Text;  // without its line end
    QString Eol;   // "\r\n", "\n", "\r", or empty for a last line without one
    TLineKind Kind = lkOther;
    QString Name;      // section name or key name, blanks removed
    int ValuePos = 0;  // key lines: start of the value after '=' and blanks
  };

  static TIniLine parseLine(const QString& Text, const QString& Eol);
  void clear();
  void splitLines(const QString& Text);
  bool makeRoomFor(const QString& NewText, int ChangedLine, QString* errorText);
  bool findSection(const QString& Section, int* Header, int* End) const;
  int findKey(int Header, int End, const QString& Ident) const;
  QString lineValue(const TIniLine& Line) const;
  void ensureLastLineEnded();

  QString FFileName;
  std::vector<TIniLine> FLines;
  TIniEncoding FEncoding = ieUtf8;
  QByteArray FPrefix;  // the BOM, repeated as often as the file repeats it
  QByteArray FSuffix;  // the odd last byte of a UTF-16 file
  QString FLineEnd = QStringLiteral("\r\n");
};

// Longest value the profile-string functions return (their buffer holds 2048
// characters with the terminating zero).
constexpr int kMaxIniStringLength = 2047;

// The value of Ident in Section of the INI file FileName, cut to 2047
// characters; Default (likewise cut) when the file, section or key is missing.
QString ReadIniString(const QString& FileName, const QString& Section, const QString& Ident,
                      const QString& Default);
// Changes one value of the INI file FileName in place, creating the file (CR LF)
// when it is missing; written atomically. False with errorText when the file
// cannot be read or written or cannot hold the value; the old file is then untouched.
bool WriteIniString(const QString& FileName, const QString& Section, const QString& Ident,
                    const QString& Value, QString* errorText = nullptr);
