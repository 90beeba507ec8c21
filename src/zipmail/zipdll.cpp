/*
 * Decides whether the zip commands may be used and keeps the answer, with the text that explains a
 * refusal, in one shared object. LoadZipDll compares the version of the linked libzip with the
 * minimum; ZipDllAvailable and ZipUnavailableText only read what it left. Until a version has been
 * accepted, zipping counts as unavailable.
 */
#include "zipmail/zipdll.h"

#include <dlfcn.h>
#include <zip.h>

#include <QFileInfo>

#include "support/infolines.h"
#include "support/userprompt.h"

namespace {

struct TZipBinding {
  bool Loaded = false;
  QString UnavailableText;
  QString VersionOverride;
};

TZipBinding& binding() {
  static TZipBinding b;
  return b;
}

QString notLocatedText() {
  return QStringLiteral(
             "The following DLL cannot be located: %1\rZipping functionality not available.\r\r"
             "Download Korvex Zipper Freeware from ")
             .arg(ZipLibraryName()) +
         ZipDownloadAddress();
}

}  // namespace

QString ZipLibraryName() { return QStringLiteral("libzip"); }

QString ZipDownloadAddress() { return QStringLiteral("https://korvex-labs.example/zipper"); }

TVersionTriple ZipMinimumVersion() { return TVersionTriple{1, 6, 0}; }

QString ZipLibraryVersionText() {
  const TZipBinding& b = binding();
  return b.VersionOverride.isEmpty() ? QString::fromLatin1(zip_libzip_version()) : b.VersionOverride;
}

// An existing binding is kept, because LoadZipDll then returns early; call UnloadZipDll first to
// have the new version checked.
void SetZipLibraryVersionOverride(const QString& Version) { binding().VersionOverride = Version; }

QString ZipLibraryPath() {
  Dl_info info{};
  // dladdr finds the shared object that holds this function's address and returns 0 when there is
  // none.
  if (dladdr(reinterpret_cast<void*>(&zip_libzip_version), &info) == 0 || !info.dli_fname) return QString();
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

void LoadZipDll() {
  TZipBinding& b = binding();
  if (b.Loaded) return;
  b.UnavailableText = notLocatedText();
  // libzip is linked into the program, so there is nothing to search for: the
  // binding is decided by the version alone.
  const QString versionText = ZipLibraryVersionText();
  const TVersionTriple found = ParseVersion(versionText);
  // Only a version below the minimum is refused: 1.5.2 stops here, 1.6.0 goes on.
  if (CompareVersions(found, ZipMinimumVersion()) < 0) {
    b.UnavailableText = QStringLiteral(
                            "DLL version mismatch detected: %1 [%2], expected: %3 or higher.\r"
                            "Zipping functionality not available.\r\rDownload Korvex Zipper Freeware from ")
                            .arg(ZipLibraryName(), VersionTripleText(found), VersionTripleText(ZipMinimumVersion())) +
                        ZipDownloadAddress();
    return;
  }
  AddInfoLine(QStringLiteral("-"));
  AddInfoLine(QStringLiteral("This software uses ZIP compression:"));
  AddInfoLine(QStringLiteral("DLL: %1 [V%2]\r\nFull path: %3").arg(ZipLibraryName(), versionText, ZipLibraryPath()));
  b.Loaded = true;
}

// Clears only the flag: libzip stays linked, and the override and the message text are kept.
void UnloadZipDll() { binding().Loaded = false; }

bool ZipDllAvailable(bool ShowMessage) {
  if (binding().Loaded) return true;
  if (ShowMessage) MessageDialog(ZipUnavailableText(), mtError, btn(mbOK));
  return false;
}

QString ZipUnavailableText() {
  const TZipBinding& b = binding();
  // The stored text is empty only before the first LoadZipDll, which sets it before checking the
  // version.
  return b.UnavailableText.isEmpty() ? notLocatedText() : b.UnavailableText;
}
