#pragma once
// The memory over Qt SQL: an SQLite file (QSQLITE) or a PostgreSQL server
// (QPSQL), one schema and the same queries, every value a bound parameter.
// A store belongs to the thread that opened it.

#include "memory/memorystore.h"

#include <QHash>
#include <QSqlDatabase>

class TSqlMemoryStore : public TMemoryStore {
public:
  // The schema version this program writes; a memory of a higher one is refused.
  static constexpr int SchemaVersion = 1;

  ~TSqlMemoryStore() override;
  // AConnectionSetup gives the driver and the connection's parameters.
  static std::unique_ptr<TSqlMemoryStore> Open(const QString& ALocation, bool APostgres,
                                               const std::function<void(QSqlDatabase&)>& AConnectionSetup,
                                               QString& AError);

  QString Location() const override { return FLocation; }
  bool Add(const std::vector<TMemoryPair>& APairs) override;
  std::vector<TMemorySuggestion> Lookup(const QString& ASource, const QString& ALanguage, int AMinScore,
                                        int ALimit) override;
  bool ForEachPair(const QStringList& ALanguages, const std::function<void(const TMemoryPair&)>& AVisit) override;
  QString ConfirmedSource(const QString& AUnit, const QString& AItem, const QString& ALanguage) override;
  QString Error() const override { return FError; }

private:
  TSqlMemoryStore() = default;
  QSqlDatabase db() const;
  bool prepareSchema();
  bool addOnce(const std::vector<TMemoryPair>& APairs);
  bool begin();
  bool commit();
  void rollback();
  void fail(const QString& AWhat, const QString& AReason);
  std::vector<TMemorySuggestion> pairsOf(const QVector<qint64>& ASourceIds, const QString& ALanguage);

  QString FConnection;
  QString FLocation;
  bool FPostgres = false;
  QString FError;
};
