#pragma once
// The translation memory: pairs of an English text as evaluated and its
// translation into one language, with where they came from; exact and fuzzy
// lookup. One small interface so that the backend (an SQLite file, a shared
// PostgreSQL server) can change; OpenMemoryStore picks it from the location.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One pair as it goes into the memory.
struct TMemoryPair {
  QString Source;       // the English text as evaluated
  QString Language;     // three-letter code ("DEU")
  QString Translation;  // as evaluated
  QString Unit;         // the file unit it came from
  QString Item;         // the item name it came from
  qint64 Time = 0;      // seconds since the epoch
  int Uses = 1;         // how often it was seen (TMX usage count on import)
};

// One suggestion for a text.
struct TMemorySuggestion {
  int Score = 0;  // 100: the same English text; otherwise the word similarity, at most 99
  QString Source;
  QString Language;
  QString Translation;
  QString Unit;  // the origin: a file unit and item
  QString Item;
  int Uses = 0;
  qint64 LastSeen = 0;
};

// Best first: score, then uses, then the time last seen.
bool SuggestionBefore(const TMemorySuggestion& A, const TMemorySuggestion& B);

class TMemoryStore {
public:
  virtual ~TMemoryStore() = default;
  // Where the memory is, as the user named it (a file, a server without password).
  virtual QString Location() const = 0;
  // Adds the pairs in one transaction; equal pairs (source, language,
  // translation) are kept once, their uses summed and the last time kept.
  // False with a reason in Error() when nothing was added.
  virtual bool Add(const std::vector<TMemoryPair>& APairs) = 0;
  // The suggestions for ASource in ALanguage with a score of at least
  // AMinScore, best first, at most ALimit of them.
  virtual std::vector<TMemorySuggestion> Lookup(const QString& ASource, const QString& ALanguage, int AMinScore,
                                                int ALimit) = 0;
  // Every pair of the languages (all when empty), one call of AVisit each.
  virtual bool ForEachPair(const QStringList& ALanguages, const std::function<void(const TMemoryPair&)>& AVisit) = 0;
  // The English text the translation of AItem in AUnit and ALanguage was last
  // confirmed against; empty when the memory never saw it confirmed.
  virtual QString ConfirmedSource(const QString& AUnit, const QString& AItem, const QString& ALanguage) = 0;
  // Why the last operation failed.
  virtual QString Error() const = 0;
};

// The folder-independent default: memory.sqlite in the user's data folder.
QString DefaultMemoryLocation();

// Opens (creating when needed) the memory at ALocation: a file path for
// SQLite, or a "postgresql://user@host:port/database" URL (a host that is a
// folder names a Unix socket; "?host=/folder" too). Null with AError naming
// the location and the reason when it cannot be used (damaged file, newer
// schema, server unreachable, driver missing).
std::unique_ptr<TMemoryStore> OpenMemoryStore(const QString& ALocation, QString& AError);
