/*
 * Checks that the dialog functions hand their questions to the installed prompt and bring its
 * answers back into the caller's variables. With the fixture, a test queues answers in Prompt,
 * calls a dialog and then compares the question recorded in Prompt.Asked with what the caller got.
 * Answers are queued per kind of question, and an empty optional or an empty file list stands for
 * a cancel. The filter conversion and the behaviour with no prompt installed are tested without
 * the fixture.
 */
#include <gtest/gtest.h>

#include "../common/testhelpers.h"
#include "support/userprompt.h"

namespace {

// Installs a recording prompt for one test.
class PromptRoutingTest : public TPromptTest {};

const QStringList kItems = {QStringLiteral("All"), QStringLiteral("Demo"), QStringLiteral("Tools")};

TEST_F(PromptRoutingTest, RadioIndexOutsideTheItemsPreselectsTheFirstAndCancelKeepsIt) {
  struct Case {
    int Index;        // handed in
    int Preselected;  // what the prompt sees
    std::optional<int> Answer;
    bool Result;
    int IndexAfter;
  };
  // With three items the valid indexes are 0 to 2. For index 3 the prompt sees 0, but the cancel
  // hands the caller's 3 back, not the corrected 0. The result is true for the answer 9 as well,
  // and the index becomes 0.
  const Case cases[] = {
      {2, 2, 1, true, 1}, {-1, 0, std::nullopt, false, -1}, {3, 0, std::nullopt, false, 3}, {7, 0, 2, true, 2},
      {1, 1, 9, true, 0},  // an answer beyond the items counts as the first
  };
  for (const Case& c : cases) {
    Prompt.RadioAnswers = {c.Answer};
    int index = c.Index;
    EXPECT_EQ(SelectRadioDialog(QStringLiteral("Project Selection"), QStringLiteral("Please select"), kItems, index),
              c.Result);
    // Asked grows from row to row, so the last entry is the question just put.
    EXPECT_EQ(Prompt.Asked.back().Index, c.Preselected) << "index " << c.Index;
    EXPECT_EQ(index, c.IndexAfter) << "index " << c.Index;
  }
  EXPECT_EQ(Prompt.Asked.back().Kind, QStringLiteral("radio"));
  EXPECT_EQ(Prompt.Asked.back().Items, kItems);
}

TEST_F(PromptRoutingTest, CheckFlagsArriveAndLeaveWithOneFlagPerItem) {
  // 40 entries: more than a 32-bit mask could carry.
  QStringList items;
  for (int i = 0; i < 40; ++i) items << QStringLiteral("L%1").arg(i);
  QList<bool> checked = {true, false, true};
  QList<bool> answer(40, false);
  answer[35] = true;
  // The first question is cancelled, the second one answered.
  Prompt.CheckAnswers = {std::nullopt, answer};

  EXPECT_FALSE(SelectCheckDialog(QStringLiteral("Select"), QStringLiteral("Which?"), items,
                                 QStringLiteral("Check/Clear all"), checked));
  EXPECT_EQ(checked, (QList<bool>{true, false, true}));
  // Three flags were handed in for 40 items; the prompt gets the rest filled up with false, while
  // the caller's own list keeps its three entries after the cancel. The size check is fatal
  // because the next lines index into the list.
  ASSERT_EQ(Prompt.Asked.back().Checked.size(), 40);
  EXPECT_TRUE(Prompt.Asked.back().Checked[2]);
  EXPECT_FALSE(Prompt.Asked.back().Checked[39]);
  EXPECT_EQ(Prompt.Asked.back().AllCaption, QStringLiteral("Check/Clear all"));

  EXPECT_TRUE(SelectCheckDialog(QStringLiteral("Select"), QStringLiteral("Which?"), items, QString(), checked));
  EXPECT_EQ(checked, answer);
}

TEST_F(PromptRoutingTest, InputTextKeepsToTheMaximumLength) {
  QString value = QStringLiteral("0123456789");
  // Twelve characters for a limit of eight: the limit holds for the answer even when the prompt
  // itself returns more.
  Prompt.InputAnswers = {QStringLiteral("abcdefghijkl"), std::nullopt};
  EXPECT_TRUE(InputTextDialog(QStringLiteral("New field"), QStringLiteral("Enter field name:"), value, 8));
  // The preset value is cut as well, from ten characters to eight, before the prompt sees it.
  EXPECT_EQ(Prompt.Asked[0].Value, QStringLiteral("01234567"));
  EXPECT_EQ(Prompt.Asked[0].MaxLength, 8);
  EXPECT_EQ(value, QStringLiteral("abcdefgh"));
  EXPECT_FALSE(InputTextDialog(QString(), QString(), value, 0));
  EXPECT_EQ(value, QStringLiteral("abcdefgh"));
}

TEST_F(PromptRoutingTest, FileQuestionsTakeQtFiltersAndReturnTheAnswer) {
  // One entry for each of the three questions below, in the order they are asked. The empty one
  // makes OpenFileDialog return an empty string.
  Prompt.FileAnswers = {{QStringLiteral("/a/x.lng"), QStringLiteral("/a/y.lng")}, {}, {QStringLiteral("/b/z.zip")}};
  EXPECT_EQ(OpenFilesDialog(QStringLiteral("Open"), QStringLiteral("/a"), QStringLiteral("Language files|*.lng")),
            (QStringList{QStringLiteral("/a/x.lng"), QStringLiteral("/a/y.lng")}));
  EXPECT_TRUE(Prompt.Asked[0].Multi);
  EXPECT_EQ(Prompt.Asked[0].Filter, QStringLiteral("Language files (*.lng)"));
  EXPECT_EQ(OpenFileDialog(QStringLiteral("Open"), QString(), QString()), QString());
  EXPECT_FALSE(Prompt.Asked[1].Multi);
  EXPECT_EQ(
      SaveFileDialog(QStringLiteral("Save"), QStringLiteral("/b/LanguageFiles.zip"), QString(), QStringLiteral("zip")),
      QStringLiteral("/b/z.zip"));
  EXPECT_EQ(Prompt.Asked[2].Kind, QStringLiteral("save"));
  EXPECT_EQ(Prompt.Asked[2].Value, QStringLiteral("/b/LanguageFiles.zip"));
}

TEST(QtFileFilter, ConvertsPipeFiltersAndKeepsQtOnes) {
  // Pipe filters alternate between caption and pattern. A pattern the caption already carries in
  // brackets is not added twice, *.* becomes *, and semicolons between patterns become spaces.
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"Language files|*.lng", "Language files (*.lng)"},
      {"Language files (*.lng)|*.lng|All files|*.*", "Language files (*.lng);;All files (*)"},
      {"Text|*.txt;*.csv", "Text (*.txt *.csv)"},
      {"Language files (*.lng);;All files (*)", "Language files (*.lng);;All files (*)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

TEST(DefaultPrompt, QuestionsWithoutAScreenCancel) {
  // Fatal, because the checks below only mean something when no prompt is installed.
  ASSERT_EQ(SetUserPrompt(nullptr), nullptr);
  // The three start values differ from what a cleared variable would hold, so a cancel that resets
  // them would show up.
  int index = 1;
  QList<bool> checked = {true};
  QString value = QStringLiteral("keep");
  EXPECT_FALSE(SelectRadioDialog(QStringLiteral("c"), QStringLiteral("p"), kItems, index));
  EXPECT_FALSE(SelectCheckDialog(QStringLiteral("c"), QStringLiteral("p"), kItems, QString(), checked));
  EXPECT_FALSE(InputTextDialog(QStringLiteral("c"), QStringLiteral("p"), value));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(checked, QList<bool>{true});
  EXPECT_EQ(value, QStringLiteral("keep"));
  EXPECT_TRUE(OpenFilesDialog(QStringLiteral("t"), QString(), QString()).isEmpty());
  EXPECT_TRUE(SaveFileDialog(QStringLiteral("t"), QString(), QString()).isEmpty());
  EXPECT_TRUE(SelectFolderDialog(QStringLiteral("t"), QString()).isEmpty());
}

}  // namespace
