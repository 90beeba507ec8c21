// The memory on a real PostgreSQL server (the private one pgserver.sh
// starts): the same behaviour as the SQLite file, a second connection that
// sees the first one's pairs, writers at once that lose nothing, and a
// server that cannot be reached.

#include "memory/memorystore.h"
#include "memory/sqlmemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString serverFolder() {
  QFile f(QStringLiteral(KORVEX_PG_STATE));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

class MemoryServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    FFolder = serverFolder();
    if (FFolder.isEmpty() && QDir(QStringLiteral("/usr/lib/postgresql")).isEmpty())
      GTEST_SKIP() << "PostgreSQL is not installed";
    ASSERT_FALSE(FFolder.isEmpty()) << "the test server is not running (pgserver.sh start)";
    // A database of its own per test, so that tests do not see each other's pairs.
    FDatabase = QStringLiteral("t_%1").arg(
        QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).toLower());
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
    d.setHostName(FFolder);
    d.setUserName(QStringLiteral("korvex"));
    d.setDatabaseName(QStringLiteral("postgres"));
    ASSERT_TRUE(d.open());
    QSqlQuery q(d);
    // The name is the test's own, not outside input.
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FDatabase));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE %1").arg(FDatabase)));
  }
  void TearDown() override {
    QSqlDatabase::database(QStringLiteral("admin")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
  }
  QString url() const { return QStringLiteral("postgresql://korvex@localhost/%1?host=%2").arg(FDatabase, FFolder); }
  std::unique_ptr<TMemoryStore> open() {
    QString error;
    auto store = OpenMemoryStore(url(), error);
    EXPECT_TRUE(store) << error.toStdString();
    return store;
  }
  QStringList pairs() {
    QStringList list;
    auto store = open();
    if (store)
      store->ForEachPair({}, [&](const TMemoryPair& p) {
        list.append(p.Source + QChar(0x1f) + p.Language + QChar(0x1f) + p.Translation);
      });
    list.sort();
    return list;
  }
  static TMemoryPair pair(const char* ASource, const char* ATranslation, const char* AItem = "Item", qint64 ATime = 10) {
    return {QString::fromUtf8(ASource), QStringLiteral("DEU"), QString::fromUtf8(ATranslation), QStringLiteral("unit"),
            QString::fromUtf8(AItem), ATime, 1};
  }

  QString FFolder, FDatabase;
};

}  // namespace

inline void PrintTo(const QStringList& AList, std::ostream* AOut) { *AOut << AList.size() << " entries"; }

TEST_F(MemoryServerTest, ASecondConnectionSeesTheFirstOnesPairs) {
  auto first = open();
  ASSERT_TRUE(first);
  const QString odd = QStringLiteral("It's \"%s\"; DROP TABLE pairs; --\r\n日本語");
  ASSERT_TRUE(first->Add({pair("Open the file now", "Datei jetzt öffnen", "A"), pair("Open the file now", "Datei jetzt öffnen", "B", 20),
                          pair("Open the files now", "Dateien jetzt öffnen"), {odd, QStringLiteral("DEU"), odd, QStringLiteral("u"), QString(), 5, 1}}))
      << first->Error().toStdString();
  auto second = open();
  ASSERT_TRUE(second);
  const auto found = second->Lookup(QStringLiteral("Open the file now"), QStringLiteral("DEU"), 70, 10);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Score, 100);
  EXPECT_EQ(found[0].Translation, QStringLiteral("Datei jetzt öffnen"));
  EXPECT_EQ(found[0].Uses, 2);
  EXPECT_EQ(found[0].LastSeen, 20);
  EXPECT_EQ(found[0].Item, QStringLiteral("B"));
  EXPECT_EQ(found[1].Score, 75);
  const auto exact = second->Lookup(odd, QStringLiteral("DEU"), 100, 10);
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(exact[0].Translation, odd);
  ASSERT_TRUE(first->Add({pair("Open the files", "Die Dateien öffnen", "A", 30)}));
  EXPECT_EQ(second->ConfirmedSource(QStringLiteral("unit"), QStringLiteral("A"), QStringLiteral("DEU")),
            QStringLiteral("Open the files"));
  EXPECT_EQ(second->ConfirmedSource(QStringLiteral("unit"), QStringLiteral("B"), QStringLiteral("DEU")),
            QStringLiteral("Open the file now"));
}

TEST_F(MemoryServerTest, ProcessesAddingAtOnceLoseNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir demo(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo"));
  for (const QString& f : demo.entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(demo.filePath(f), dir.filePath(f)));
  auto add = [&](const QStringList& AFiles) {
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(dir.path());
    p->start(QStringLiteral(KORVEX_LNG_BINARY),
             QStringList{QStringLiteral("memory"), QStringLiteral("--memory"), url(), QStringLiteral("add")} + AFiles);
    return p;
  };
  // What all files give, added one after the other.
  auto once = add({QStringLiteral("main.lng"), QStringLiteral("dialogs.lng"), QStringLiteral("messages.lng")});
  ASSERT_TRUE(once->waitForFinished(60000));
  ASSERT_EQ(once->exitCode(), 0) << once->readAllStandardError().toStdString();
  const QStringList expected = pairs();
  ASSERT_GT(expected.size(), 500);
  {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("admin")));
    ASSERT_TRUE(q.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(FDatabase)));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE %1").arg(FDatabase)));
  }
  std::vector<std::unique_ptr<QProcess>> runs;
  for (const char* f : {"main.lng", "dialogs.lng", "messages.lng", "main.lng", "dialogs.lng", "messages.lng"})
    runs.push_back(add({QString::fromUtf8(f)}));
  for (auto& p : runs) {
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  EXPECT_EQ(pairs(), expected);
  // Each pair was seen twice: no addition was lost.
  auto store = open();
  int twice = 0, total = 0;
  store->ForEachPair({}, [&](const TMemoryPair& p) {
    ++total;
    twice += p.Uses % 2 == 0;
  });
  EXPECT_EQ(twice, total);
}

TEST_F(MemoryServerTest, AnUnreachableServerIsReportedByItsAddressWithoutPassword) {
  QString error;
  const QString address = QStringLiteral("postgresql://korvex:secret@localhost/%1?host=/nonexistent-folder").arg(FDatabase);
  EXPECT_FALSE(OpenMemoryStore(address, error));
  EXPECT_TRUE(error.contains(QStringLiteral("cannot open the memory"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("secret"))) << error.toStdString();
}

TEST_F(MemoryServerTest, ANewerSchemaOnTheServerIsRefused) {
  open().reset();
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raise"));
    d.setHostName(FFolder);
    d.setUserName(QStringLiteral("korvex"));
    d.setDatabaseName(FDatabase);
    ASSERT_TRUE(d.open());
    QSqlQuery q(d);
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE meta SET value = '%1' WHERE key = 'schema'").arg(TSqlMemoryStore::SchemaVersion + 1)));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("raise"));
  QString error;
  EXPECT_FALSE(OpenMemoryStore(url(), error));
  EXPECT_TRUE(error.contains(QStringLiteral("newer"))) << error.toStdString();
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
