/*
 * Locates and maintains the personal word lists, one text file per language code. Paths are built
 * on a process-wide data folder that can be overridden, so the override must be set before a path
 * is asked for. Reading merges a file into the caller's set; adding rereads the file, appends the
 * word and swaps the new content in through QSaveFile.
 */
#include "spelling/spelldata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace {

QString& dataFolderOverride() {
  static QString folder;
  return folder;
}

}  // namespace

QString SpellingDataFolder() {
  const QString& folder = dataFolderOverride();
  return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
}

void SetSpellingDataFolder(const QString& AFolder) { dataFolderOverride() = AFolder; }

QString PersonalWordListPath(const QString& ALngCode, const QString& AFolder) {
  const QString folder = AFolder.isEmpty() ? SpellingDataFolder() : AFolder;
  return folder + QStringLiteral("/spelling/") + ALngCode.toUpper() + QStringLiteral(".txt");
}

bool ReadPersonalWords(const QString& APath, QSet<QString>& AWords, QString* AError) {
  QFile file(APath);
  // A list that was not created yet is no error. AWords is added to, not cleared.
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    if (AError) *AError = QStringLiteral("%1: %2").arg(APath, file.errorString());
    return false;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    // Trimming also drops the "\r" of CR LF files; blank lines are skipped.
    const QString word = line.trimmed();
    if (!word.isEmpty()) AWords.insert(word);
  }
  return true;
}

bool AddPersonalWord(const QString& APath, const QString& AWord, QString* AError) {
  const auto fail = [&](const QString& AReason) {
    if (AError) *AError = QStringLiteral("%1: %2").arg(APath, AReason);
    return false;
  };
  const QString word = AWord.trimmed();
  // A line break inside the word would turn it into two entries.
  if (word.isEmpty() || word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r')))
    return fail(QStringLiteral("not a word"));
  QByteArray old;
  QFile existing(APath);
  if (existing.exists()) {
    if (!existing.open(QIODevice::ReadOnly)) return fail(existing.errorString());
    old = existing.readAll();
    existing.close();
  }
  if (QString::fromUtf8(old).split(QLatin1Char('\n')).contains(word)) return true;
  if (!QDir().mkpath(QFileInfo(APath).absolutePath())) return fail(QStringLiteral("the folder cannot be created"));
  QSaveFile out(APath);
  if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
  // Without this, adding "bar" to a file that ends in "foo" would store "foobar".
  if (!old.isEmpty() && !old.endsWith('\n')) old.append('\n');
  old.append(word.toUtf8()).append('\n');
  if (out.write(old) != old.size() || !out.commit()) return fail(out.errorString());
  return true;
}
