// korvex-lng check --consistency: one English text translated differently in
// one language across the files, as information #320.

#include "clitest.h"

using CliConsistencyTest = DemoFolderTest;

TEST_F(CliConsistencyTest, OnlyWithTheOptionAndWithoutChangingTheExitStatus) {
  const TRun plain = lng({QStringLiteral("check"), QStringLiteral("demo.tradux")});
  const TRun with = lng({QStringLiteral("check"), QStringLiteral("--consistency"), QStringLiteral("demo.tradux")});
  EXPECT_FALSE(plain.Out.contains(QStringLiteral("#320")));
  EXPECT_EQ(with.Status, plain.Status);
  // The demo's Japanese "Restore" has two translations: tools.lng is told of main.lng's.
  EXPECT_TRUE(with.Out.contains(QStringLiteral(
      "tools.lng:17:7: [Info #320: tools.lng, JPN] Translated differently: \"復元(&R)\" here, \"元のサイズに戻す(&R)\" in "
      "main.lng, MainForm.MnuTrayRestore.Caption (row 88).\n")))
      << with.Out.toStdString();
  const TRun json = lng({QStringLiteral("check"), QStringLiteral("--consistency"), QStringLiteral("--format"),
                         QStringLiteral("json"), QStringLiteral("demo.tradux")});
  EXPECT_TRUE(json.Out.contains(QStringLiteral("\"code\": 320")));
}
