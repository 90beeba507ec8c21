#include "support/savefile.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>

namespace {

// A short write sets no errno, so Qt may have no text of its own for it.
QString reasonOf(const QFileDevice& AFile, const QString& AFallback) {
  const QString text = AFile.errorString();
  return text.isEmpty() || text == QLatin1String("Unknown error") ? AFallback : text;
}

}  // namespace

TSaveResult SaveFileAtomically(const QString& AFileName, QByteArrayView ABytes, QString& AReason) {
  QSaveFile file(AFileName);
  // Unbuffered: every byte reaches the temporary file inside write(), where a
  // failure shows. QSaveFile::commit() ignores a failed final flush of its
  // buffer and renames the cut-short copy over the file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    AReason = reasonOf(file, QStringLiteral("the file cannot be created"));
    return srNotCreated;
  }
  const QString shortWrite = QStringLiteral("not all data could be written");
  for (qsizetype done = 0; done < ABytes.size();) {
    const qint64 n = file.write(ABytes.data() + done, ABytes.size() - done);
    if (n <= 0) {
      AReason = reasonOf(file, shortWrite);
      return srNotWritten;  // the destructor removes the temporary file
    }
    done += qsizetype(n);
  }
  // A full disk may show only when the data goes out (delayed allocation);
  // commit() syncs as well but ignores the result.
  if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
    AReason = qt_error_string(errno);
    return srNotWritten;
  }
  if (!file.commit()) {
    // Qt gives no text of its own when the finished copy cannot be renamed over the file.
    AReason = file.error() == QFileDevice::RenameError ? QStringLiteral("the new content could not replace the file")
                                                       : reasonOf(file, shortWrite);
    return srNotWritten;
  }
  return srSaved;
}

// QFile creates the file with the user's usual permissions (unlike QTemporaryFile).
bool CreateTempFileBeside(const QString& ATarget, QString& ATempName, QString& AReason) {
  const QFileInfo info(ATarget);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString tag = QString::number(QRandomGenerator::global()->generate(), 16);
    ATempName =
        info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') + tag + QStringLiteral(".tmp"));
    QFile file(ATempName);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
    if (!file.exists()) {
      AReason = file.errorString();
      return false;
    }
  }
  AReason = QStringLiteral("no free temporary file name");
  return false;
}

bool ReplaceFileWith(const QString& ATempName, const QString& ATarget, QString& AReason) {
  if (QFile::exists(ATarget)) QFile::setPermissions(ATempName, QFile::permissions(ATarget));
  // rename() replaces the target in one step (POSIX); QFile::rename refuses an existing target.
  if (std::rename(QFile::encodeName(ATempName).constData(), QFile::encodeName(ATarget).constData()) == 0) return true;
  AReason = qt_error_string(errno);
  QFile::remove(ATempName);
  return false;
}
