/*
 * Holds the pack folder as an absolute path ending in "/", and works out the executable's folder
 * on each call while none is set.
 */
#include "support/apppath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString gAppPath;

QString withSlash(const QString& folder) {
  QString f = QDir::cleanPath(QDir(folder).absolutePath());
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return f;
}
}  // namespace

QString AppPath() {
  if (!gAppPath.isEmpty()) return gAppPath;
  // Without an application object the link gives the executable's path, whose folder is taken
  // below.
  const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                   : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return withSlash(QCoreApplication::instance() ? exe : QFileInfo(exe).absolutePath());
}

void SetAppPath(const QString& AFolder) { gAppPath = AFolder.isEmpty() ? QString() : withSlash(AFolder); }
