// The words the memory compares, the score of one English text against
// another, and the marked differences.

#include "memory/memorytext.h"

#include "../common/testhelpers.h"

#include <gtest/gtest.h>

TEST(MemoryWords, SetAsideHotKeysPlaceholdersTagsAndReferences) {
  const struct {
    const char* Caption;
    const char* Words;  // joined with "|"
  } cases[] = {
      {"&Open file", "open|file"},
      {"E&xit", "exit"},
      {"Save && close", "save|close"},
      {"Datei(&F)", "datei"},
      {"%d files in '%1:s'", "files|in"},
      {"100%% done", "100|done"},
      {"Read the <link>manual</link> first", "read|the|manual|first"},
      {"!$!Ref!MainForm.Caption", ""},
      {"Don't stop", "don't|stop"},
      {"Übersicht ÄNDERN", "übersicht|ändern"},
      {"Line one\r\nLine two", "line|one|line|two"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MemoryWordTexts(QString::fromUtf8(c.Caption)).join(QLatin1Char('|')), QString::fromUtf8(c.Words))
        << c.Caption;
}

TEST(MemoryWords, PositionsCoverTheWordInTheCaption) {
  const QString caption = QStringLiteral("Open &file %s now");
  const QVector<TMemoryWord> words = MemoryWords(caption);
  ASSERT_EQ(words.size(), 3);
  EXPECT_EQ(caption.mid(words[1].Start, words[1].Length), QStringLiteral("&file"));
  EXPECT_EQ(caption.mid(words[2].Start, words[2].Length), QStringLiteral("now"));
}

TEST(MatchScore, TableOfTexts) {
  const struct {
    const char* Text;
    const char* Candidate;
    int Score;
  } cases[] = {
      {"Open file", "Open file", 100},
      {"Open file", "&Open file", 99},           // differs only in what is set aside: close, not exact
      {"%d files", "%s files", 99},
      {"Open file", "open FILE", 99},
      {"Open the file now", "Open the file", 75},  // 1 of 4 words
      {"Open the file now", "Open a file now", 75},
      {"Open the file now", "Close a folder later", 0},
      {"Save all files", "Save all open files", 75},
      {"Save", "Open", 0},
      {"%s", "%d", 0},                          // no words at all
      {"a b c d e f g h i j", "a b c d e f g x i j", 90},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchScore(QString::fromUtf8(c.Text), QString::fromUtf8(c.Candidate)), c.Score)
        << c.Text << " / " << c.Candidate;
}

TEST(DiffWords, MarksRemovedAndAddedWords) {
  const QString before = QStringLiteral("Delete the selected file?");
  const QString after = QStringLiteral("Delete all selected &files?");
  const TWordDiff diff = DiffWords(before, after);
  ASSERT_EQ(diff.Removed.size(), 2);
  EXPECT_EQ(before.mid(diff.Removed[0].Start, diff.Removed[0].Length), QStringLiteral("the"));
  EXPECT_EQ(before.mid(diff.Removed[1].Start, diff.Removed[1].Length), QStringLiteral("file"));
  ASSERT_EQ(diff.Added.size(), 2);
  EXPECT_EQ(after.mid(diff.Added[0].Start, diff.Added[0].Length), QStringLiteral("all"));
  EXPECT_EQ(after.mid(diff.Added[1].Start, diff.Added[1].Length), QStringLiteral("&files"));
  EXPECT_TRUE(DiffWords(after, after).Added.isEmpty());
  EXPECT_EQ(MarkRanges(QStringLiteral("a <b> c"), {{4, 1}}),
            QStringLiteral("a &lt;b<b style=\"background-color:#ffe08a\">&gt;</b> c"));
}

TEST(MatchScore, NumberedWordsScoreAsTheWordsDo) {
  const QVector<int> a{1, 2, 3, 4}, b{1, 2, 3}, c{1, 5, 3, 4}, none;
  EXPECT_EQ(MatchScore(a, b), 75);
  EXPECT_EQ(MatchScore(a, c), 75);
  EXPECT_EQ(MatchScore(a, a), 99);
  EXPECT_EQ(MatchScore(none, none), 0);
  EXPECT_EQ(MatchScore(a, none), 0);
}
