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
  TAtomicFile file(AFileName);
  if (!file.Open(AReason)) return srNotCreated;
  if (!file.Write(ABytes.data(), ABytes.size())) {
    AReason = file.Reason();
    return srNotWritten;  // the destructor removes the temporary file
  }
  return file.Commit(AReason);
}

bool TAtomicFile::Open(QString& AReason) {
  // Unbuffered: every byte reaches the temporary file inside write(), where a
  // failure shows. QSaveFile::commit() ignores a failed final flush of its
  // buffer and renames the cut-short copy over the file.
  if (FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
  AReason = reasonOf(FFile, QStringLiteral("the file cannot be created"));
  return false;
}

bool TAtomicFile::Write(const char* AData, qint64 ASize) {
  for (qint64 done = 0; !FFailed && done < ASize;) {
    const qint64 n = FFile.write(AData + done, ASize - done);
    if (n <= 0) {
      FReason = reasonOf(FFile, QStringLiteral("not all data could be written"));
      FFailed = true;
    }
    done += n;
  }
  return !FFailed;
}

bool TAtomicFile::Rewind() {
  if (FFailed) return false;
  if (FFile.seek(0) && FFile.resize(0)) return true;
  FReason = reasonOf(FFile, QStringLiteral("not all data could be written"));
  FFailed = true;
  return false;
}

TSaveResult TAtomicFile::Commit(QString& AReason) {
  if (FFailed) {
    AReason = FReason;
    return srNotWritten;
  }
  // A full disk may show only when the data goes out (delayed allocation);
  // commit() syncs as well but ignores the result.
  if (::fsync(FFile.handle()) != 0 && errno != EINVAL && errno != EROFS) {
    AReason = qt_error_string(errno);
    return srNotWritten;
  }
  if (!FFile.commit()) {
    // Qt gives no text of its own when the finished copy cannot be renamed over the file.
    AReason = FFile.error() == QFileDevice::RenameError
                  ? QStringLiteral("the new content could not replace the file")
                  : reasonOf(FFile, QStringLiteral("not all data could be written"));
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
