/*
 * Turns the location of a translation memory, given as text, into an open store, or into an error
 * text and a null pointer. A location with a PostgreSQL scheme is split as a URL into host, port,
 * database and user; everything else is taken as the path of an SQLite file, whose folder is
 * created when it is missing. Both ways end in TSqlMemoryStore::Open, which calls the setup
 * function given here before it opens the connection.
 */
#include "memory/memorystore.h"
#include "memory/sqlmemory.h"

#include "support/version.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

QString DefaultMemoryLocation() {
  // The editor's own data folder (organisation and product name), also when
  // korvex-lng asks: both use one memory.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Korvex-Labs/") +
         GetProductName() + QStringLiteral("/memory.sqlite");
}

namespace {

bool isServerUrl(const QString& ALocation) {
  return ALocation.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
         ALocation.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

}  // namespace

std::unique_ptr<TMemoryStore> OpenMemoryStore(const QString& ALocation, QString& AError) {
  if (isServerUrl(ALocation)) {
    const QUrl url(ALocation);
    if (!url.isValid()) {
      AError = QStringLiteral("%1: not a valid server address").arg(ALocation);
      return nullptr;
    }
    const QUrlQuery query(url);
    QString host = query.hasQueryItem(QStringLiteral("host")) ? query.queryItemValue(QStringLiteral("host"))
                                                              : url.host();
    const int port = query.hasQueryItem(QStringLiteral("port"))
                         ? query.queryItemValue(QStringLiteral("port")).toInt()
                         : url.port(5432);
    QString database = url.path();
    if (database.startsWith(QLatin1Char('/'))) database.remove(0, 1);
    // The name shown to the user never carries the password.
    const QString shown = url.toString(QUrl::RemovePassword);
    auto store = TSqlMemoryStore::Open(shown, true, [&](QSqlDatabase& d) {
      d.setHostName(host);
      d.setPort(port);
      d.setDatabaseName(database);
      d.setUserName(url.userName());
      if (!url.password().isEmpty()) d.setPassword(url.password());
      d.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }, AError);
    return store;
  }
  const QFileInfo info(ALocation);
  if (info.isDir()) {
    AError = QStringLiteral("%1: is a folder, not a memory file").arg(ALocation);
    return nullptr;
  }
  if (!info.exists() && !QDir().mkpath(info.absolutePath())) {
    AError = QStringLiteral("%1: cannot create the folder %2").arg(ALocation, info.absolutePath());
    return nullptr;
  }
  // The setup function captures locals by reference, which holds because Open runs it before
  // returning. The timeout is in milliseconds: a writer that meets another's lock waits up to 30
  // seconds before SQLite gives up.
  return TSqlMemoryStore::Open(ALocation, false, [&](QSqlDatabase& d) {
    d.setDatabaseName(info.absoluteFilePath());
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
  }, AError);
}
