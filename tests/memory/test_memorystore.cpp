// The memory over SQLite: adding, merging, exact and fuzzy lookup, the
// schema version and damaged files.

#include "memory/sqlmemory.h"
#include "memorytest.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// "score translation" of each suggestion, in order.
QStringList translations(const std::vector<TMemorySuggestion>& AList) {
  QStringList list;
  for (const TMemorySuggestion& s : AList) list.append(QStringLiteral("%1 %2").arg(s.Score).arg(s.Translation));
  return list;
}

}  // namespace

inline void PrintTo(const QStringList& AList, std::ostream* AOut) {
  *AOut << '[' << AList.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace {

}  // namespace

TEST_F(MemoryTest, ExactMatchesComeFirstThenFuzzyOnesAboveTheMinimum) {
  auto store = open();
  ASSERT_TRUE(store->Add({pair("Open the file now", "DEU", "Datei jetzt öffnen"),
                          pair("Open the file now", "FRA", "Ouvrir le fichier"),
                          pair("Open the files now", "DEU", "Dateien jetzt öffnen"),
                          pair("Open the old file now", "DEU", "Die alte Datei jetzt öffnen"),
                          pair("Open the file", "DEU", "Datei öffnen"),
                          pair("Close the window", "DEU", "Fenster schließen")}))
      << store->Error().toStdString();
  const QString text = QStringLiteral("Open the file now"), deu = QStringLiteral("DEU");
  EXPECT_EQ(translations(store->Lookup(text, deu, 70, 10)),
            (QStringList{QStringLiteral("100 Datei jetzt öffnen"), QStringLiteral("80 Die alte Datei jetzt öffnen"),
                         QStringLiteral("75 Datei öffnen"), QStringLiteral("75 Dateien jetzt öffnen")}));
  EXPECT_EQ(translations(store->Lookup(text, deu, 100, 10)), QStringList{QStringLiteral("100 Datei jetzt öffnen")});
  EXPECT_EQ(translations(store->Lookup(text, deu, 70, 2)).size(), 2);
  EXPECT_EQ(translations(store->Lookup(text, deu, 20, 10)).size(), 5);
  EXPECT_TRUE(store->Lookup(text, QStringLiteral("ITA"), 70, 10).empty());
  // Only what is set aside differs: the best fuzzy score, never an exact one.
  EXPECT_EQ(translations(store->Lookup(QStringLiteral("&Open the file now"), deu, 90, 10)),
            QStringList{QStringLiteral("99 Datei jetzt öffnen")});
  EXPECT_TRUE(store->Error().isEmpty());
}

TEST_F(MemoryTest, EqualPairsAreKeptOnceWithTheirUsesAndTheLastTime) {
  auto store = open();
  ASSERT_TRUE(store->Add({pair("Save", "DEU", "Speichern", "A", 100), pair("Save", "DEU", "Speichern", "B", 300)}));
  ASSERT_TRUE(store->Add({pair("Save", "DEU", "Speichern", "C", 200), pair("Save", "DEU", "Sichern", "D", 50)}));
  const auto found = store->Lookup(QStringLiteral("Save"), QStringLiteral("DEU"), 100, 10);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Translation, QStringLiteral("Speichern"));
  EXPECT_EQ(found[0].Uses, 3);
  EXPECT_EQ(found[0].LastSeen, 300);
  EXPECT_EQ(found[1].Translation, QStringLiteral("Sichern"));
  int rows = 0;
  ASSERT_TRUE(store->ForEachPair({}, [&](const TMemoryPair&) { ++rows; }));
  EXPECT_EQ(rows, 2);
}

TEST_F(MemoryTest, ASecondConnectionSeesThePairsWithTheirTextsIntact) {
  const QString odd = QStringLiteral("Line 1\r\n'quoted' \"%s\"; DROP TABLE pairs; -- 日本語");
  {
    auto first = open();
    ASSERT_TRUE(first->Add({pair("Two\r\nlines", "JPN", "二行\r\nです"), {odd, QStringLiteral("DEU"), odd,
                                                                         QStringLiteral("u'"), QStringLiteral("i\""), 5, 1}}));
    auto second = open();
    const auto found = second->Lookup(odd, QStringLiteral("DEU"), 100, 5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Translation, odd);
    EXPECT_EQ(found[0].Unit, QStringLiteral("u'"));
    EXPECT_EQ(found[0].Item, QStringLiteral("i\""));
  }
  auto again = open();
  const auto found = again->Lookup(QStringLiteral("Two\r\nlines"), QStringLiteral("JPN"), 100, 5);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Translation, QStringLiteral("二行\r\nです"));
}

TEST_F(MemoryTest, TheEnglishATranslationWasConfirmedAgainstIsKeptPerItem) {
  auto store = open();
  ASSERT_TRUE(store->Add({pair("Delete the file", "DEU", "Datei löschen", "Form.Delete"),
                          pair("Delete the file", "DEU", "Datei löschen", "Other.Delete")}));
  ASSERT_TRUE(store->Add({pair("Delete the files", "DEU", "Dateien löschen", "Form.Delete", 2000)}));
  EXPECT_EQ(store->ConfirmedSource(QStringLiteral("unit"), QStringLiteral("Form.Delete"), QStringLiteral("DEU")),
            QStringLiteral("Delete the files"));
  EXPECT_EQ(store->ConfirmedSource(QStringLiteral("unit"), QStringLiteral("Other.Delete"), QStringLiteral("DEU")),
            QStringLiteral("Delete the file"));
  EXPECT_TRUE(store->ConfirmedSource(QStringLiteral("unit"), QStringLiteral("Form.Delete"), QStringLiteral("FRA"))
                  .isEmpty());
}

TEST_F(MemoryTest, ANewerSchemaIsRefusedAndLeftAsItWas) {
  open().reset();
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raise"));
    d.setDatabaseName(path(QStringLiteral("memory.sqlite")));
    ASSERT_TRUE(d.open());
    QSqlQuery q(d);
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE meta SET value = '%1' WHERE key = 'schema'")
                           .arg(TSqlMemoryStore::SchemaVersion + 1)));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("raise"));
  QString error;
  EXPECT_FALSE(OpenMemoryStore(path(QStringLiteral("memory.sqlite")), error));
  EXPECT_TRUE(error.contains(path(QStringLiteral("memory.sqlite"))));
  EXPECT_TRUE(error.contains(QStringLiteral("newer"))) << error.toStdString();
}

TEST_F(MemoryTest, ADamagedOrForeignFileGivesAMessageAndStaysUntouched) {
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* Reason;
  } cases[] = {
      {"garbage.sqlite", QByteArray("this is not a database at all, just text\n").repeated(200), "damaged"},
      {"cut.sqlite", QByteArray(), "damaged"},  // filled below: the head of a real memory
      {"foreign.sqlite", QByteArray(), "not a translation memory"},
  };
  for (const auto& c : cases) {
    QByteArray bytes = c.Bytes;
    if (QByteArray(c.Name) == "cut.sqlite") {
      bytes = QByteArray("SQLite format 3") + '\0' + QByteArray(4096, '\xff');
    } else if (QByteArray(c.Name) == "foreign.sqlite") {
      {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        d.setDatabaseName(path(QString::fromUtf8(c.Name)));
        ASSERT_TRUE(d.open());
        QSqlQuery(d).exec(QStringLiteral("CREATE TABLE customers(name TEXT)"));
      }
      QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
      QFile f(path(QString::fromUtf8(c.Name)));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
    }
    QFile f(path(QString::fromUtf8(c.Name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QString error;
    EXPECT_FALSE(OpenMemoryStore(path(QString::fromUtf8(c.Name)), error)) << c.Name;
    EXPECT_TRUE(error.startsWith(path(QString::fromUtf8(c.Name)))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.Reason))) << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes) << c.Name;
  }
}
