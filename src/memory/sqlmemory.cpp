/*
 * Keeps a translation memory in an SQLite file or a PostgreSQL database, with the same queries for
 * both. Open creates a named connection and has the tables created and the schema version checked.
 * Add merges its pairs in memory first, then writes English texts, origins and pairs in one
 * transaction, in that order, because the pair rows need the ids of the other two. Lookup finds
 * English texts by hash and through the word index, scores them, and only then fetches their
 * translations. Errors of the store's own methods are kept in FError.
 */
#include "memory/sqlmemory.h"

#include "memory/memorytext.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <map>
#include <set>
#include <sqlite3.h>

namespace {

// Numbers the connection names. Qt keeps connections in one table by name, and adding a second one
// under the same name would replace the first, so two open stores must not share a name.
QAtomicInt connectionCounter;

// 64 bits of the text's SHA-1: the key of sources and translations (a
// PostgreSQL index cannot hold a long caption itself).
qint64 textKey(const QString& AText) {
  // The first 8 bytes of the hash, most significant first, so about half of the keys are negative.
  // The keys are stored, so another hash or byte order would no longer find the rows of existing
  // memories.
  const QByteArray h = QCryptographicHash::hash(AText.toUtf8(), QCryptographicHash::Sha1);
  qint64 key = 0;
  for (int i = 0; i < 8; ++i) key = (key << 8) | quint8(h[i]);
  return key;
}

// An empty text as a value, not as NULL (a null QString binds as NULL).
QVariant text(const QString& AText) { return AText.isNull() ? QVariant(QStringLiteral("")) : QVariant(AText); }

// Value lists for a multi-row INSERT: 2 rows of 3 columns give "(?,?,?),(?,?,?)".
QString placeholders(qsizetype ACount, int AColumns) {
  QString row = QStringLiteral("(?");
  for (int c = 1; c < AColumns; ++c) row += QStringLiteral(",?");
  row += QLatin1Char(')');
  QString all;
  all.reserve(ACount * (row.size() + 1));
  for (qsizetype i = 0; i < ACount; ++i) {
    if (i) all += QLatin1Char(',');
    all += row;
  }
  return all;
}

// Three values give "?,?,?". Zero gives an empty text, which PostgreSQL does not accept inside IN
// (), so the callers here leave out the query or the clause when they have no values.
QString inList(qsizetype ACount) {
  QString s;
  for (qsizetype i = 0; i < ACount; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
  return s;
}

// Rows of AColumns values written by multi-row statements
// "APrefix VALUES (...),(...) ASuffix" of a few hundred rows each. On SQLite
// the values go straight to the library's own prepared statement: Qt's
// binding costs several times what SQLite needs to store a row, which would
// be most of building a big memory.
class TBatchInsert {
public:
  TBatchInsert(QSqlDatabase ADb, QString APrefix, int AColumns, QString ASuffix)
      : FDb(std::move(ADb)), FPrefix(std::move(APrefix)), FSuffix(std::move(ASuffix)), FColumns(AColumns),
        FFull(FDb) {
    // The driver hands out its native connection in a QVariant, and the type name tells whether
    // that is an SQLite one. With another driver FSqlite stays null and flush goes through
    // QSqlQuery.
    const QVariant handle = FDb.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
      FSqlite = *static_cast<sqlite3* const*>(handle.constData());
  }
  // The statement must go before the connection does, as SQLite does not close a connection that
  // still has statements. Rows not yet written are dropped here: only Finish writes the last,
  // shorter batch.
  ~TBatchInsert() {
    if (FStatement) sqlite3_finalize(FStatement);
  }
  // A copy would hold the same FStatement and finalize it a second time.
  TBatchInsert(const TBatchInsert&) = delete;
  TBatchInsert& operator=(const TBatchInsert&) = delete;

  // AValues must hold exactly FColumns values in the column order of the prefix, because flush
  // gets the number of rows by dividing. After a failure further rows are ignored, so callers can
  // loop without checking and learn of the error from Finish.
  void Row(std::initializer_list<QVariant> AValues) {
    if (!FError.isEmpty()) return;
    for (const QVariant& v : AValues) FValues.append(v);
    if (FValues.size() >= kRows * FColumns) flush();
  }
  // False with AError when a statement failed.
  bool Finish(QString& AError) {
    // Writes what is left below a full batch. AError is assigned on success too, and is then
    // empty.
    flush();
    AError = FError;
    return FError.isEmpty();
  }

private:
  // This also sets how many values one statement binds: 200 rows of the 7 columns of pairs make
  // 1400. Both databases limit that number, so a larger batch or more columns must stay below it.
  static constexpr int kRows = 200;
  // The values as UTF-8 and integers straight into SQLite's statement.
  void stepNative(qsizetype ARows) {
    sqlite3_stmt* statement = FStatement;
    sqlite3_stmt* partial = nullptr;
    // A full batch always has the same SQL, so its statement is prepared once and kept. A shorter
    // batch needs SQL of its own, whose statement lives only for this call: 450 rows use the kept
    // statement twice and a partial one for the last 50.
    if (ARows != kRows || !statement) {
      const QByteArray sql = this->sql(ARows).toUtf8();
      sqlite3_stmt*& target = ARows == kRows ? FStatement : partial;
      if (sqlite3_prepare_v2(FSqlite, sql.constData(), int(sql.size()), &target, nullptr) != SQLITE_OK) {
        FError = QString::fromUtf8(sqlite3_errmsg(FSqlite));
        return;
      }
      statement = target;
    }
    // SQLITE_STATIC tells SQLite to read the bytes where they are instead of copying them, so
    // these arrays must live until the step is done.
    std::vector<QByteArray> texts;
    texts.reserve(std::size_t(FValues.size()));
    // SQLite counts parameters from 1, Qt from 0, hence the i + 1 here and the plain i in flush.
    for (qsizetype i = 0; i < FValues.size(); ++i) {
      const QVariant& v = FValues[i];
      if (v.typeId() == QMetaType::QString) {
        texts.push_back(v.toString().toUtf8());
        sqlite3_bind_text(statement, int(i + 1), texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
      } else {
        // Whatever is not a QString is stored as an integer, so a column of another kind, such as
        // a fraction, would need a branch of its own.
        sqlite3_bind_int64(statement, int(i + 1), v.toLongLong());
      }
    }
    if (sqlite3_step(statement) != SQLITE_DONE) FError = QString::fromUtf8(sqlite3_errmsg(FSqlite));
    // The reset readies the kept statement for the next batch. Its bindings still point into
    // texts, which ends with this call; that does no harm because the next batch binds each
    // parameter again before it steps.
    sqlite3_reset(statement);
    if (partial) sqlite3_finalize(partial);
  }
  void flush() {
    // Each way out of flush leaves FValues empty, so a batch is not written twice, and after an
    // error nothing more is sent.
    if (FValues.isEmpty() || !FError.isEmpty()) {
      FValues.clear();
      return;
    }
    // Row adds one row at a time and flushes at kRows, so this is a whole number from 1 to kRows.
    const qsizetype rows = FValues.size() / FColumns;
    if (FSqlite) {
      stepNative(rows);
      FValues.clear();
      return;
    }
    QSqlQuery partial(FDb);
    QSqlQuery* q = &partial;
    if (rows == kRows) {
      if (!FFullPrepared) FFullPrepared = FFull.prepare(sql(rows));
      q = &FFull;
    } else {
      partial.prepare(sql(rows));
    }
    for (qsizetype i = 0; i < FValues.size(); ++i) q->bindValue(int(i), FValues[i]);
    if (!q->exec()) FError = q->lastError().text();
    FValues.clear();
  }
  // For the words table and 2 rows this gives "INSERT INTO words(word, df) VALUES (?,?),(?,?) ON
  // CONFLICT(word) DO NOTHING".
  QString sql(qsizetype ARows) const {
    return FPrefix + QStringLiteral(" VALUES ") + placeholders(ARows, FColumns) + QLatin1Char(' ') + FSuffix;
  }
  QSqlDatabase FDb;
  QString FPrefix, FSuffix;
  int FColumns;
  // Must stay declared after FDb: members are initialized in the order of declaration, and this
  // query is built on FDb.
  QSqlQuery FFull;
  bool FFullPrepared = false;
  // The values of the rows still to be written, one row after the other without separators.
  QVariantList FValues;
  QString FError;
  sqlite3* FSqlite = nullptr;         // SQLite's own handle, when the memory is an SQLite file
  sqlite3_stmt* FStatement = nullptr;  // the statement of a full batch
};

// Runs ASql with AValues bound in order; false when it failed.
bool run(QSqlQuery& AQuery, const QString& ASql, const QVariantList& AValues = {}) {
  // Without values the text runs as it is: PostgreSQL prepares no DDL.
  if (AValues.isEmpty()) return AQuery.exec(ASql);
  // On false the caller finds the reason in AQuery.lastError(), whether preparing or running
  // failed.
  if (!AQuery.prepare(ASql)) return false;
  for (int i = 0; i < AValues.size(); ++i) AQuery.bindValue(i, AValues[i]);
  return AQuery.exec();
}

// Selects "key, id" rows for AKeys in chunks and fills AIds.
template <class Key>
bool selectIds(QSqlDatabase ADb, const QString& ASqlWithIn, const std::vector<Key>& AKeys, QHash<Key, qint64>& AIds,
               QString& AError) {
  // 1200 keys take three queries, of 500, 500 and 200 keys. AIds is added to and not cleared, so a
  // second call for keys that were missing completes the first. A key without a row is simply
  // absent from AIds, and no keys at all is a success without a query.
  constexpr std::size_t chunk = 500;
  QSqlQuery q(ADb);
  q.setForwardOnly(true);
  for (std::size_t at = 0; at < AKeys.size(); at += chunk) {
    const std::size_t n = std::min(chunk, AKeys.size() - at);
    QVariantList values;
    for (std::size_t i = 0; i < n; ++i) values.append(QVariant::fromValue(AKeys[at + i]));
    // The "(@)" is replaced in a copy, since the last chunk may need a shorter list than the ones
    // before it.
    if (!run(q, QString(ASqlWithIn).replace(QStringLiteral("(@)"), QLatin1Char('(') + inList(qsizetype(n)) + QLatin1Char(')')),
             values)) {
      AError = q.lastError().text();
      return false;
    }
    while (q.next()) AIds.insert(q.value(0).value<Key>(), q.value(1).toLongLong());
  }
  // True says that the queries ran, not that each key was found.
  return true;
}

// In sources each English text stands once with its word count; source_words leads from a word to
// the texts holding it, and df counts those texts. In pairs a row is one translation of a source
// into one language, in confirmations the English that an origin's translation belongs to. The
// statements run at every opening, hence IF NOT EXISTS: a column added here does not reach a
// memory that already has the table.
const char* const kSqliteSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sources(id INTEGER PRIMARY KEY, hash INTEGER NOT NULL UNIQUE, text TEXT NOT NULL, "
    "words INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS words(id INTEGER PRIMARY KEY, word TEXT NOT NULL UNIQUE, df INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS source_words(word_id INTEGER NOT NULL, source_id INTEGER NOT NULL, "
    "PRIMARY KEY(word_id, source_id)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS origins(id INTEGER PRIMARY KEY, unit TEXT NOT NULL, item TEXT NOT NULL, "
    "UNIQUE(unit, item))",
    "CREATE TABLE IF NOT EXISTS pairs(source_id INTEGER NOT NULL, language TEXT NOT NULL, thash INTEGER NOT NULL, "
    "translation TEXT NOT NULL, origin_id INTEGER NOT NULL, uses INTEGER NOT NULL, last_seen INTEGER NOT NULL, "
    "PRIMARY KEY(source_id, language, thash)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS confirmations(origin_id INTEGER NOT NULL, language TEXT NOT NULL, "
    "source_id INTEGER NOT NULL, PRIMARY KEY(origin_id, language)) WITHOUT ROWID",
};

// The tables and columns must match kSqliteSchema, as the queries are written once for both. Ids,
// hashes and times are BIGINT because INTEGER has only 32 bits in PostgreSQL, while in SQLite it
// holds 64.
const char* const kPostgresSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sources(id BIGSERIAL PRIMARY KEY, hash BIGINT NOT NULL UNIQUE, text TEXT NOT NULL, "
    "words INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS words(id BIGSERIAL PRIMARY KEY, word TEXT NOT NULL UNIQUE, df INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS source_words(word_id BIGINT NOT NULL, source_id BIGINT NOT NULL, "
    "PRIMARY KEY(word_id, source_id))",
    "CREATE TABLE IF NOT EXISTS origins(id BIGSERIAL PRIMARY KEY, unit TEXT NOT NULL, item TEXT NOT NULL, "
    "UNIQUE(unit, item))",
    "CREATE TABLE IF NOT EXISTS pairs(source_id BIGINT NOT NULL, language TEXT NOT NULL, thash BIGINT NOT NULL, "
    "translation TEXT NOT NULL, origin_id BIGINT NOT NULL, uses INTEGER NOT NULL, last_seen BIGINT NOT NULL, "
    "PRIMARY KEY(source_id, language, thash))",
    "CREATE TABLE IF NOT EXISTS confirmations(origin_id BIGINT NOT NULL, language TEXT NOT NULL, "
    "source_id BIGINT NOT NULL, PRIMARY KEY(origin_id, language))",
};

}  // namespace

// A score of 90 used once comes before 85 used fifty times; uses, then the time last seen, decide
// only between equal scores. The translation text comes last so that ties fall the same way on
// each run. The comparison must stay strict, as std::sort requires.
bool SuggestionBefore(const TMemorySuggestion& A, const TMemorySuggestion& B) {
  if (A.Score != B.Score) return A.Score > B.Score;
  if (A.Uses != B.Uses) return A.Uses > B.Uses;
  if (A.LastSeen != B.LastSeen) return A.LastSeen > B.LastSeen;
  return A.Translation < B.Translation;
}

TSqlMemoryStore::~TSqlMemoryStore() {
  {
    // The inner block ends this handle before removeDatabase runs; Qt warns that a connection is
    // still in use when a copy of it is alive at that point.
    QSqlDatabase d = db();
    if (d.isValid()) d.close();
  }
  QSqlDatabase::removeDatabase(FConnection);
}

// The false keeps Qt from opening a closed connection by itself. Qt hands a connection only to the
// thread it belongs to, so a store has to be used on the thread that opened it.
QSqlDatabase TSqlMemoryStore::db() const { return QSqlDatabase::database(FConnection, false); }

void TSqlMemoryStore::fail(const QString& AWhat, const QString& AReason) {
  // After a failed commit the callers pass FError itself as AReason. That works because the new
  // text is complete before it is assigned to FError.
  FError = QStringLiteral("%1: %2: %3").arg(FLocation, AWhat, AReason.trimmed());
}

// ALocation serves only for messages here; the real address, file name and options come from
// AConnectionSetup, which therefore has to run between addDatabase and open.
std::unique_ptr<TSqlMemoryStore> TSqlMemoryStore::Open(const QString& ALocation, bool APostgres,
                                                       const std::function<void(QSqlDatabase&)>& AConnectionSetup,
                                                       QString& AError) {
  const QString driver = APostgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
  if (!QSqlDatabase::isDriverAvailable(driver)) {
    AError = QStringLiteral("%1: the Qt SQL driver %2 is not installed").arg(ALocation, driver);
    return nullptr;
  }
  std::unique_ptr<TSqlMemoryStore> store(new TSqlMemoryStore);
  store->FLocation = ALocation;
  store->FPostgres = APostgres;
  store->FConnection = QStringLiteral("korvex-memory-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
  // Declared after store, so on an early return this handle ends first and the store's destructor
  // can close and remove the connection.
  QSqlDatabase d = QSqlDatabase::addDatabase(driver, store->FConnection);
  AConnectionSetup(d);
  if (!d.open()) {
    AError = QStringLiteral("%1: cannot open the memory: %2").arg(ALocation, d.lastError().text().trimmed());
    return nullptr;
  }
  if (!store->prepareSchema()) {
    AError = store->FError;
    return nullptr;
  }
  return store;
}

// Runs at each opening, for new and existing memories alike. Creating the tables and reading the
// version happen in one transaction, so a failure on the way leaves no half-made schema behind.
bool TSqlMemoryStore::prepareSchema() {
  QSqlQuery q(db());
  if (!FPostgres) {
    // A file that is not a database shows here, before anything is written.
    if (!run(q, QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
      fail(QStringLiteral("not a usable memory (damaged or not an SQLite file)"), q.lastError().text());
      return false;
    }
    // A new file has no tables and counts as empty, so it gets the schema. A file with tables but
    // no meta table is some other database and is refused before anything is written to it.
    const bool empty = q.value(0).toInt() == 0;
    if (!empty && (!run(q, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'meta'")) || !q.next() ||
                   q.value(0).toInt() == 0)) {
      fail(QStringLiteral("not a translation memory"), QStringLiteral("the database has no schema version"));
      return false;
    }
    // Bigger pages: fewer splits and page writes while a big memory is built.
    if (empty) run(q, QStringLiteral("PRAGMA page_size=16384"));
    // These come before the transaction, as SQLite does not switch to WAL inside one, and after
    // page_size, which can no longer change once WAL is on. With NORMAL a power cut may lose the
    // last commits but does not damage the file. A negative cache size counts KiB: 65536 of them
    // are 64 MiB.
    run(q, QStringLiteral("PRAGMA journal_mode=WAL"));
    run(q, QStringLiteral("PRAGMA synchronous=NORMAL"));
    run(q, QStringLiteral("PRAGMA cache_size=-65536"));
  }
  // "already exists, skipping" is no news to the user.
  if (FPostgres) run(q, QStringLiteral("SET client_min_messages TO WARNING"));
  // From here on a failure has to roll back before it returns. The advisory lock taken below
  // belongs to this transaction and is released with it, so no separate unlock is needed; it works
  // only as long as all connections ask for the same number.
  if (!begin()) return false;
  // Two first connections at once would race on creating the same tables;
  // the server lets one create them while the other waits.
  if (FPostgres && !run(q, QStringLiteral("SELECT pg_advisory_xact_lock(7355608)"))) {
    fail(QStringLiteral("cannot create the memory's tables"), q.lastError().text());
    rollback();
    return false;
  }
  const std::vector<const char*> schema = FPostgres ? std::vector<const char*>(std::begin(kPostgresSchema), std::end(kPostgresSchema))
                                                     : std::vector<const char*>(std::begin(kSqliteSchema), std::end(kSqliteSchema));
  for (const char* const sql : schema) {
    if (!run(q, QString::fromLatin1(sql))) {
      fail(QStringLiteral("cannot create the memory's tables"), q.lastError().text());
      rollback();
      return false;
    }
  }
  // An existing version stays as it is. The query after this one thus reads the version the memory
  // was made with, and SchemaVersion only when the memory is new.
  run(q, QStringLiteral("INSERT INTO meta(key, value) VALUES('schema', ?) ON CONFLICT(key) DO NOTHING"),
      {QString::number(SchemaVersion)});
  if (!run(q, QStringLiteral("SELECT value FROM meta WHERE key = 'schema'")) || !q.next()) {
    fail(QStringLiteral("cannot read the schema version"), q.lastError().text());
    rollback();
    return false;
  }
  const int version = q.value(0).toInt();
  // Ends the SELECT, so that no statement is still reading when the transaction is committed or
  // rolled back.
  q.finish();
  // Only a higher number is refused; equal and lower ones go on. The rollback takes back any table
  // created above, so the newer program finds its tables as it left them.
  if (version > SchemaVersion) {
    rollback();
    FError = QStringLiteral("%1: the memory was made by a newer program (schema version %2; this program reads up "
                            "to version %3). Use a newer version of the editor, or another memory.")
                 .arg(FLocation)
                 .arg(version)
                 .arg(SchemaVersion);
    return false;
  }
  if (!commit()) {
    fail(QStringLiteral("cannot create the memory's tables"), FError);
    return false;
  }
  return true;
}

bool TSqlMemoryStore::begin() {
  QSqlQuery q(db());
  // SQLite: take the write lock at once, so that two writers wait for each
  // other (busy timeout) instead of one failing when it upgrades its lock.
  if (!q.exec(FPostgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))) {
    fail(QStringLiteral("cannot start a transaction"), q.lastError().text());
    return false;
  }
  return true;
}

// On failure the transaction is already rolled back and FError holds the bare message of the
// driver; callers add the context with fail and need no rollback of their own.
bool TSqlMemoryStore::commit() {
  QSqlQuery q(db());
  if (q.exec(QStringLiteral("COMMIT"))) return true;
  // Read before the rollback, so that the reason kept is that of the failed commit.
  FError = q.lastError().text();
  rollback();
  return false;
}

void TSqlMemoryStore::rollback() {
  QSqlQuery q(db());
  q.exec(QStringLiteral("ROLLBACK"));
}

bool TSqlMemoryStore::Add(const std::vector<TMemoryPair>& APairs) {
  if (APairs.empty()) return true;
  // On PostgreSQL two writers of the same new rows can deadlock or conflict;
  // the server aborts one transaction, which is then run again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // A failed attempt has been rolled back in full, so running it again does not count the uses
    // twice. SQLite gets one attempt, because its waiting is done by the busy timeout inside
    // begin.
    if (addOnce(APairs)) return true;
    if (!FPostgres) return false;
  }
  return false;
}

namespace {

// One batch of pairs, merged and numbered: equal pairs are one (one
// statement may not touch a row twice), and every English text and origin
// is held once and referred to by its index.
struct TBatch {
  // Source and Origin are positions in Sources and Origins, not database ids; storeSources and
  // storeOrigins later give the ids in the same order.
  struct TPairRow {
    int Source = 0, Origin = 0;
    QString Language, Translation;
    int Uses = 0;
    qint64 Time = 0;
  };
  struct TConfirmedRow {
    int Origin = 0, Source = 0;
    QString Language;
  };
  QStringList Sources;
  // Runs parallel to Sources: entry i is the textKey of source i.
  std::vector<qint64> SourceKeys;
  std::vector<std::pair<QString, QString>> Origins;  // unit, item
  std::vector<TPairRow> Pairs;
  std::vector<TConfirmedRow> Confirmed;

  explicit TBatch(const std::vector<TMemoryPair>& APairs);
};

struct TPairKey {
  int Source;
  QString Language, Translation;
  bool operator==(const TPairKey& B) const {
    return Source == B.Source && Language == B.Language && Translation == B.Translation;
  }
};
// Must cover the same fields as the comparison above, or equal keys could land in different places
// and the same pair would get two rows.
size_t qHash(const TPairKey& AKey, size_t ASeed = 0) {
  return qHashMulti(ASeed, AKey.Source, AKey.Language, AKey.Translation);
}

TBatch::TBatch(const std::vector<TMemoryPair>& APairs) {
  QHash<QString, int> sources;
  QHash<std::pair<QString, QString>, int> origins;
  QHash<TPairKey, int> pairs;
  QHash<std::pair<int, QString>, int> confirmed;
  pairs.reserve(qsizetype(APairs.size()));
  confirmed.reserve(qsizetype(APairs.size()));
  // A file gives the pairs of one item one after the other: the last source
  // and origin are tried before the tables.
  const TMemoryPair* last = nullptr;
  int s = 0, o = 0;
  for (const TMemoryPair& p : APairs) {
    if (!last || p.Source != last->Source) {
      auto it = sources.constFind(p.Source);
      if (it == sources.cend()) {
        it = sources.insert(p.Source, int(Sources.size()));
        Sources.append(p.Source);
        SourceKeys.push_back(textKey(p.Source));
      }
      s = *it;
    }
    if (!last || p.Unit != last->Unit || p.Item != last->Item) {
      auto it = origins.constFind({p.Unit, p.Item});
      if (it == origins.cend()) {
        it = origins.insert({p.Unit, p.Item}, int(Origins.size()));
        Origins.emplace_back(p.Unit, p.Item);
      }
      o = *it;
    }
    last = &p;
    // One lookup per table: a slot holds the row's index + 1, 0 when new.
    int& slot = pairs[{s, p.Language, p.Translation}];
    if (slot == 0) {
      slot = int(Pairs.size()) + 1;
      Pairs.push_back({s, o, p.Language, p.Translation, p.Uses, p.Time});
    } else {
      // The same pair met twice, once with 1 use at time 10 in item a and once with 2 uses at time
      // 20 in item b, becomes one row with 3 uses, time 20 and origin b.
      TPairRow& row = Pairs[std::size_t(slot - 1)];
      row.Uses += p.Uses;
      // At equal times the later pair gives the origin, the same rule that storePairs applies to
      // rows already stored.
      if (p.Time >= row.Time) {
        row.Time = p.Time;
        row.Origin = o;
      }
    }
    // Without an item there is no place that a confirmation could belong to, so such a pair is
    // stored as a translation only.
    if (p.Item.isEmpty()) continue;
    int& c = confirmed[{o, p.Language}];
    if (c == 0) {
      c = int(Confirmed.size()) + 1;
      Confirmed.push_back({o, s, p.Language});
    } else {
      // One row per origin and language, as the primary key of confirmations demands. The last
      // pair in the list wins, whatever its time.
      Confirmed[std::size_t(c - 1)].Source = s;
    }
  }
}

}  // namespace

namespace {

// The words of the sources just inserted (key, distinct words) go into the word
// index, with their document counts.
bool indexWords(QSqlDatabase ADb, const std::vector<std::pair<qint64, QStringList>>& AFresh,
                const QHash<qint64, qint64>& ASourceIds, QString& AError) {
  std::map<QString, int> wordCounts;  // in order: writers of the same words lock them in one order
  // Each list must hold a word only once, because df counts texts and not occurrences: two new
  // texts that both contain "file" give it the count 2, however often each repeats it.
  for (const auto& f : AFresh)
    for (const QString& w : f.second) ++wordCounts[w];
  std::vector<QString> words;
  for (const auto& wc : wordCounts) words.push_back(wc.first);
  QHash<QString, qint64> wordIds;
  const QString selectWords = QStringLiteral("SELECT word, id FROM words WHERE word IN (@)");
  if (!selectIds(ADb, selectWords, words, wordIds, AError)) return false;
  {
    TBatchInsert insert(ADb, QStringLiteral("INSERT INTO words(word, df)"), 2,
                        QStringLiteral("ON CONFLICT(word) DO NOTHING"));
    std::vector<QString> missing;
    for (const QString& w : words)
      if (!wordIds.contains(w)) {
        // New words start at 0, and the UPDATE below adds the count for new and known words alike.
        insert.Row({w, 0});
        missing.push_back(w);
      }
    // The multi-row INSERT returns no ids, so the ids of the missing words are read back and join
    // those found before. The index rows below need an id for each word.
    if (!insert.Finish(AError) || !selectIds(ADb, selectWords, missing, wordIds, AError)) return false;
  }
  QSqlQuery df(ADb);
  df.prepare(QStringLiteral("UPDATE words SET df = df + ? WHERE id = ?"));
  for (const auto& [w, n] : wordCounts) {
    df.bindValue(0, n);
    df.bindValue(1, wordIds.value(w));
    if (!df.exec()) {
      AError = df.lastError().text();
      return false;
    }
  }
  TBatchInsert index(ADb, QStringLiteral("INSERT INTO source_words(word_id, source_id)"), 2,
                     QStringLiteral("ON CONFLICT DO NOTHING"));
  // Runs after the sources were inserted and their ids read, since each index row joins a word id
  // with a source id.
  for (const auto& [key, list] : AFresh)
    for (const QString& w : list) index.Row({wordIds.value(w), ASourceIds.value(key)});
  return index.Finish(AError);
}

// The batch's English texts: the ones not there yet are inserted and indexed.
// AIdOf receives the id of each, in the batch's order.
bool storeSources(QSqlDatabase ADb, const TBatch& ABatch, std::vector<qint64>& AIdOf, QString& AError) {
  QHash<qint64, qint64> sourceIds;  // text key -> id
  const QString selectSources = QStringLiteral("SELECT hash, id FROM sources WHERE hash IN (@)");
  if (!selectIds(ADb, selectSources, ABatch.SourceKeys, sourceIds, AError)) return false;
  std::vector<std::pair<qint64, QStringList>> fresh;  // key, distinct words
  {
    TBatchInsert insert(ADb, QStringLiteral("INSERT INTO sources(hash, text, words)"), 3,
                        QStringLiteral("ON CONFLICT(hash) DO NOTHING"));
    for (qsizetype i = 0; i < ABatch.Sources.size(); ++i) {
      const qint64 key = ABatch.SourceKeys[std::size_t(i)];
      if (sourceIds.contains(key)) continue;
      QStringList words = MemoryWordTexts(ABatch.Sources[i]);
      // The words column counts repeats, because scores are measured against the full word count,
      // while the index needs each word once: "the file the" is stored with 3 words and indexed
      // under 2.
      insert.Row({key, text(ABatch.Sources[i]), int(words.size())});
      words.removeDuplicates();
      fresh.emplace_back(key, std::move(words));
    }
    if (!insert.Finish(AError)) return false;
  }
  // Only texts that were not found go through the index, so adding a known text again leaves the
  // document counts alone. Their ids are first read back by key.
  if (!fresh.empty()) {
    std::vector<qint64> freshKeys;
    for (const auto& f : fresh) freshKeys.push_back(f.first);
    if (!selectIds(ADb, selectSources, freshKeys, sourceIds, AError) || !indexWords(ADb, fresh, sourceIds, AError))
      return false;
  }
  AIdOf.resize(ABatch.SourceKeys.size());
  // Several pairs refer to a source by its position in the batch; this table turns that position
  // into the database id.
  for (std::size_t i = 0; i < AIdOf.size(); ++i) AIdOf[i] = sourceIds.value(ABatch.SourceKeys[i]);
  return true;
}

// One row per file unit and item; AIdOf receives the id of each of the batch's origins.
bool storeOrigins(QSqlDatabase ADb, const TBatch& ABatch, std::vector<qint64>& AIdOf, QString& AError) {
  AIdOf.assign(ABatch.Origins.size(), 0);
  TBatchInsert insert(ADb, QStringLiteral("INSERT INTO origins(unit, item)"), 2,
                      QStringLiteral("ON CONFLICT(unit, item) DO NOTHING"));
  // Grouped by unit so that the ids can be read back with one query per unit instead of one per
  // item.
  std::map<QString, QHash<QString, std::size_t>> byUnit;  // unit -> item -> index
  for (std::size_t i = 0; i < ABatch.Origins.size(); ++i) {
    insert.Row({text(ABatch.Origins[i].first), text(ABatch.Origins[i].second)});
    byUnit[ABatch.Origins[i].first].insert(ABatch.Origins[i].second, i);
  }
  if (!insert.Finish(AError)) return false;
  QSqlQuery q(ADb);
  q.setForwardOnly(true);
  for (const auto& [unit, items] : byUnit) {
    if (!run(q, QStringLiteral("SELECT item, id FROM origins WHERE unit = ?"), {text(unit)})) {
      AError = q.lastError().text();
      return false;
    }
    while (q.next()) {
      const auto it = items.constFind(q.value(0).toString());
      // The query returns all items the memory knows of this unit, including those of earlier
      // calls, so the ones outside the batch are passed over.
      if (it != items.cend()) AIdOf[*it] = q.value(1).toLongLong();
    }
  }
  return true;
}

// The pairs and the English each translation was confirmed against, in key
// order: the rows go into the tables' B-trees one after the other.
bool storePairs(QSqlDatabase ADb, const TBatch& ABatch, const std::vector<qint64>& ASourceIdOf,
                const std::vector<qint64>& AOriginIdOf, QString& AError) {
  // Id and hash are worked out once per row, before the sort, instead of in each comparison. Pair
  // points into ABatch, which must not change meanwhile.
  struct TRow {
    qint64 Source, Thash;
    const TBatch::TPairRow* Pair;
  };
  std::vector<TRow> rows;
  rows.reserve(ABatch.Pairs.size());
  for (const TBatch::TPairRow& p : ABatch.Pairs)
    rows.push_back({ASourceIdOf[std::size_t(p.Source)], textKey(p.Translation), &p});
  // The same order as the primary key of pairs: source, language, translation hash.
  std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
    if (a.Source != b.Source) return a.Source < b.Source;
    if (a.Pair->Language != b.Pair->Language) return a.Pair->Language < b.Pair->Language;
    return a.Thash < b.Thash;
  });
  // A stored pair with 5 uses seen at 100 that meets a new one with 2 uses seen at 90 gets 7 uses
  // and keeps its time and origin. Had the new one been seen at 100 or later, its origin would
  // replace the stored one.
  TBatchInsert insertPairs(
      ADb, QStringLiteral("INSERT INTO pairs(source_id, language, thash, translation, origin_id, uses, last_seen)"), 7,
      QStringLiteral("ON CONFLICT(source_id, language, thash) DO UPDATE SET uses = pairs.uses + excluded.uses, "
                     "origin_id = CASE WHEN excluded.last_seen >= pairs.last_seen THEN excluded.origin_id ELSE "
                     "pairs.origin_id END, last_seen = CASE WHEN excluded.last_seen > pairs.last_seen THEN "
                     "excluded.last_seen ELSE pairs.last_seen END"));
  for (const TRow& r : rows)
    insertPairs.Row({r.Source, text(r.Pair->Language), r.Thash, text(r.Pair->Translation),
                     AOriginIdOf[std::size_t(r.Pair->Origin)], r.Pair->Uses, r.Pair->Time});
  if (!insertPairs.Finish(AError)) return false;
  std::vector<const TBatch::TConfirmedRow*> confirmed;
  for (const TBatch::TConfirmedRow& c : ABatch.Confirmed) confirmed.push_back(&c);
  // Sorted by database id and not by position in the batch, since the primary key of confirmations
  // begins with the origin's id.
  std::sort(confirmed.begin(), confirmed.end(), [&](const auto* a, const auto* b) {
    const qint64 oa = AOriginIdOf[std::size_t(a->Origin)], ob = AOriginIdOf[std::size_t(b->Origin)];
    return oa != ob ? oa < ob : a->Language < b->Language;
  });
  // An origin has one confirmed English per language, so confirming it against a changed text
  // replaces the old reference; the row in pairs for the old text stays.
  TBatchInsert insertConfirmed(ADb, QStringLiteral("INSERT INTO confirmations(origin_id, language, source_id)"), 3,
                               QStringLiteral("ON CONFLICT(origin_id, language) DO UPDATE SET "
                                              "source_id = excluded.source_id"));
  for (const auto* c : confirmed)
    insertConfirmed.Row({AOriginIdOf[std::size_t(c->Origin)], text(c->Language), ASourceIdOf[std::size_t(c->Source)]});
  return insertConfirmed.Finish(AError);
}

}  // namespace

bool TSqlMemoryStore::addOnce(const std::vector<TMemoryPair>& APairs) {
  // Built before the transaction begins, so that merging and hashing do not hold up other writers.
  const TBatch batch(APairs);
  if (!begin()) return false;
  QString error;
  std::vector<qint64> sourceIdOf, originIdOf;
  // Each step runs only when the one before succeeded, and storePairs needs the id tables that the
  // first two fill.
  if (!storeSources(db(), batch, sourceIdOf, error) || !storeOrigins(db(), batch, originIdOf, error) ||
      !storePairs(db(), batch, sourceIdOf, originIdOf, error)) {
    fail(QStringLiteral("cannot add"), error);
    rollback();
    return false;
  }
  // No rollback here, as commit does that itself when it fails.
  if (!commit()) {
    fail(QStringLiteral("cannot add"), FError);
    return false;
  }
  return true;
}

// Gives one entry per translation, without a score and in no set order; Lookup scores and sorts
// them. A source with no translation into ALanguage gives nothing. On failure the list is empty
// and FError is set.
std::vector<TMemorySuggestion> TSqlMemoryStore::pairsOf(const QVector<qint64>& ASourceIds, const QString& ALanguage) {
  std::vector<TMemorySuggestion> list;
  if (ASourceIds.isEmpty()) return list;
  QSqlQuery q(db());
  q.setForwardOnly(true);
  QVariantList values;
  for (const qint64 id : ASourceIds) values.append(id);
  // Bound last because its marker stands after the IN list in the statement.
  values.append(ALanguage);
  if (!run(q,
           QStringLiteral("SELECT s.text, p.translation, p.uses, p.last_seen, o.unit, o.item FROM pairs p "
                          "JOIN sources s ON s.id = p.source_id JOIN origins o ON o.id = p.origin_id "
                          "WHERE p.source_id IN (%1) AND p.language = ?")
               .arg(inList(ASourceIds.size())),
           values)) {
    fail(QStringLiteral("cannot look up"), q.lastError().text());
    return list;
  }
  while (q.next()) {
    TMemorySuggestion s;
    s.Source = q.value(0).toString();
    s.Language = ALanguage;
    s.Translation = q.value(1).toString();
    s.Uses = q.value(2).toInt();
    s.LastSeen = q.value(3).toLongLong();
    s.Unit = q.value(4).toString();
    s.Item = q.value(5).toString();
    list.push_back(std::move(s));
  }
  return list;
}

std::vector<TMemorySuggestion> TSqlMemoryStore::Lookup(const QString& ASource, const QString& ALanguage,
                                                       int AMinScore, int ALimit) {
  // Cleared first, so that an empty result can be told from a failed lookup: FError has a text
  // only in the second case.
  FError.clear();
  QSqlDatabase d = db();
  QSqlQuery q(d);
  q.setForwardOnly(true);
  QHash<qint64, int> scores;  // source id -> score
  QVector<qint64> chosen;
  if (!run(q, QStringLiteral("SELECT id, text FROM sources WHERE hash = ?"), {textKey(ASource)})) {
    fail(QStringLiteral("cannot look up"), q.lastError().text());
    return {};
  }
  // The hash only leads to the row; the text itself is compared before it counts as exact, as
  // different texts can share a key.
  while (q.next())
    if (q.value(1).toString() == ASource) scores.insert(q.value(0).toLongLong(), 100);

  const QStringList words = MemoryWordTexts(ASource);
  // At 100 only the identical text qualifies, since MatchScore gives other texts 99 at most, and a
  // text without words has nothing to look up in the index.
  if (AMinScore < 100 && !words.isEmpty()) {
    // Word index with a prefix filter: a text scoring at least s shares at
    // least k = ceil(s * n) - (n - distinct) distinct words with the n words
    // looked up, so it holds one of the (distinct - k + 1) rarest of them.
    QStringList distinct = words;
    distinct.removeDuplicates();
    const qsizetype n = words.size();
    // At least 1, because the upper word limit below is found by dividing by it.
    const int minScore = std::max(1, AMinScore);
    // Five different words and a minimum of 70 give k = 449 / 100 = 4, so a match must hold one of
    // the 5 - 4 + 1 = 2 rarest words. If one of the five is a repeat, k is 3 and the prefix is 4 -
    // 3 + 1 = 2 words again.
    const qsizetype k = std::max<qsizetype>(1, (minScore * n + 99) / 100 - (n - distinct.size()));
    std::vector<QString> wordList(distinct.begin(), distinct.end());
    QHash<QString, qint64> ids;
    QHash<QString, qint64> dfs;
    QString error;
    if (!selectIds(d, QStringLiteral("SELECT word, id FROM words WHERE word IN (@)"), wordList, ids, error) ||
        !selectIds(d, QStringLiteral("SELECT word, df FROM words WHERE word IN (@)"), wordList, dfs, error)) {
      fail(QStringLiteral("cannot look up"), error);
      return {};
    }
    // Unknown words (df 0) sort first and take places of the prefix: no text holds them.
    std::sort(wordList.begin(), wordList.end(),
              [&](const QString& a, const QString& b) { return dfs.value(a) < dfs.value(b); });
    QVariantList prefix;
    for (qsizetype i = 0; i < qsizetype(wordList.size()) - k + 1; ++i)
      if (ids.contains(wordList[std::size_t(i)])) prefix.append(ids.value(wordList[std::size_t(i)]));
    // With no known word in the prefix no stored text can reach the score, so the search through
    // the index is left out.
    if (!prefix.isEmpty()) {
      // Too short or too long a text cannot reach the score. For n = 5 and 70 the limits are 4 and
      // 500 / 70 = 7 words: with 8 words at most 5 could match, which gives 62.
      const qsizetype lo = (minScore * n + 99) / 100, hi = n * 100 / minScore;
      QVariantList values = prefix;
      values << lo << hi << ALanguage;
      if (!run(q,
               QStringLiteral("SELECT s.id, s.text FROM sources s WHERE s.id IN (SELECT source_id FROM source_words "
                              "WHERE word_id IN (%1)) AND s.words BETWEEN ? AND ? AND EXISTS (SELECT 1 FROM pairs p "
                              "WHERE p.source_id = s.id AND p.language = ?)")
                   .arg(inList(prefix.size())),
               values)) {
        fail(QStringLiteral("cannot look up"), q.lastError().text());
        return {};
      }
      while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // The identical text was found by its hash and already has its 100.
        if (scores.contains(id)) continue;
        // The index and the word limits only narrow the choice; a text that shares a rare word may
        // still score too low, so the real score decides.
        const int score = MatchScore(words, MemoryWordTexts(q.value(1).toString()));
        if (score >= AMinScore) scores.insert(id, score);
      }
    }
  }
  // The best sources first, then their translations.
  std::vector<std::pair<int, qint64>> ranked;
  for (auto it = scores.cbegin(); it != scores.cend(); ++it)
    if (it.value() >= AMinScore) ranked.emplace_back(it.value(), it.key());
  // Compares score first and then id, so of equally good sources the one with the higher id comes
  // first.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a > b; });
  // Keeps the query in pairsOf small. The limit is applied again to the translations, as a source
  // can have several: five sources with two each would give ten for a limit of five.
  if (ranked.size() > std::size_t(ALimit)) ranked.resize(std::size_t(ALimit));
  for (const auto& r : ranked) chosen.append(r.second);
  std::vector<TMemorySuggestion> list = pairsOf(chosen, ALanguage);
  // The rows from pairsOf carry no source id to find the score by, so it is worked out again from
  // the text.
  for (TMemorySuggestion& s : list) s.Score = s.Source == ASource ? 100 : MatchScore(ASource, s.Source);
  std::sort(list.begin(), list.end(), SuggestionBefore);
  if (list.size() > std::size_t(ALimit)) list.resize(std::size_t(ALimit));
  return list;
}

// Visits the pairs one at a time while the query is still being read, so a big memory is not first
// collected into a list here. No languages means all of them. False means that the query failed,
// and then AVisit was not called.
bool TSqlMemoryStore::ForEachPair(const QStringList& ALanguages,
                                  const std::function<void(const TMemoryPair&)>& AVisit) {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  QVariantList values;
  for (const QString& l : ALanguages) values.append(l);
  const QString where =
      ALanguages.isEmpty() ? QString() : QStringLiteral(" WHERE p.language IN (%1)").arg(inList(ALanguages.size()));
  // The order keeps all translations of one English text together and is the same on each run over
  // an unchanged memory.
  if (!run(q,
           QStringLiteral("SELECT s.text, p.language, p.translation, o.unit, o.item, p.uses, p.last_seen FROM pairs p "
                          "JOIN sources s ON s.id = p.source_id JOIN origins o ON o.id = p.origin_id%1 "
                          "ORDER BY s.id, p.language, p.thash")
               .arg(where),
           values)) {
    fail(QStringLiteral("cannot read"), q.lastError().text());
    return false;
  }
  while (q.next()) {
    TMemoryPair p;
    p.Source = q.value(0).toString();
    p.Language = q.value(1).toString();
    p.Translation = q.value(2).toString();
    p.Unit = q.value(3).toString();
    p.Item = q.value(4).toString();
    p.Uses = q.value(5).toInt();
    p.Time = q.value(6).toLongLong();
    AVisit(p);
  }
  return true;
}

// A null text comes back when nothing is confirmed for this place and also when the query fails;
// FError is left as it was. Pairs added without an item leave no confirmation to be found here.
QString TSqlMemoryStore::ConfirmedSource(const QString& AUnit, const QString& AItem, const QString& ALanguage) {
  QSqlQuery q(db());
  if (!run(q,
           QStringLiteral("SELECT s.text FROM confirmations c JOIN origins o ON o.id = c.origin_id "
                          "JOIN sources s ON s.id = c.source_id WHERE o.unit = ? AND o.item = ? AND c.language = ?"),
           {AUnit, AItem, ALanguage}) ||
      !q.next())
    return QString();
  return q.value(0).toString();
}
