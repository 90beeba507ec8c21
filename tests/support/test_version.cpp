/*
 * Checks how version strings are parsed, compared and shown, and how the build date and the
 * program's name become text. Values that depend on the build are matched against patterns and
 * against each other, since their digits differ between builds. The application title is state
 * shared by the whole program, so the test that changes it also puts it back.
 */
#include "support/version.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(VersionTest, ParseVersionFollowsDelimitedTextRules) {
  // Blanks separate parts just as dots do, and quotes around a part are removed. A part that is no
  // whole number, such as 2beta, or that does not fit an int becomes 0 without disturbing the
  // parts after it. $1F is hexadecimal, 31. A lone 7 without any separator gives 0.0.0, whereas 6.
  // gives 6.
  const struct {
    const char* Text;
    int Major, Minor, Release;
  } cases[] = {
      {"6.1.0.12", 6, 1, 0},
      {"7", 0, 0, 0},
      {"6.x", 6, 0, 0},
      {"", 0, 0, 0},
      {"6.", 6, 0, 0},
      {"1..3", 1, 0, 3},
      {" 2 . 5 ", 2, 5, 0},
      {"2 5 7", 2, 5, 7},
      {"\"3\".\"4\".1", 3, 4, 1},
      {"-1.+2.$1F", -1, 2, 31},
      {"1.2beta.3", 1, 0, 3},
      {"99999999999.1", 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TVersionTriple triple = ParseVersion(QString::fromUtf8(c.Text));
    EXPECT_EQ(triple.Major, c.Major);
    EXPECT_EQ(triple.Minor, c.Minor);
    EXPECT_EQ(triple.Release, c.Release);
  }
}

TEST(VersionTest, TripleTextAndComparison) {
  EXPECT_EQ(VersionTripleText(ParseVersion(QStringLiteral("6.1.0.12"))), QStringLiteral("V6.1.0"));
  EXPECT_EQ(VersionTripleText(TVersionTriple{10, 0, 42}), QStringLiteral("V10.0.42"));

  // Parts compare as numbers, so 6.10 is above 6.9, and a fourth part does not count. The plain 7
  // is parsed as 0.0.0 and therefore ranks below 0.0.1.
  const struct {
    const char* A;
    const char* B;
    int Sign;
  } cases[] = {
      {"6.1.0", "6.1.0.99", 0}, {"6.1.0", "6.1.1", -1}, {"6.2.0", "6.1.9", 1},
      {"7.0.0", "6.9.9", 1},    {"6.10.0", "6.9.0", 1}, {"7", "0.0.1", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " vs " + c.B);
    const int result = CompareVersions(ParseVersion(QString::fromUtf8(c.A)), ParseVersion(QString::fromUtf8(c.B)));
    // Only the sign of the result matters, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((result > 0) - (result < 0), c.Sign);
    const int reverse = CompareVersions(ParseVersion(QString::fromUtf8(c.B)), ParseVersion(QString::fromUtf8(c.A)));
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.Sign);
  }
}

TEST(VersionTest, ReleaseTextIsTheBuildDate) {
  const QString date = BuildDateText();
  // Fatal, because the checks below cut the text at fixed positions.
  ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}$")).match(date).hasMatch()) << date.toStdString();
  const QString release = ReleaseText();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{4}$")).match(release).hasMatch())
      << release.toStdString();
  EXPECT_EQ(release, date.left(4) + QLatin1Char('.') + date.mid(4));

  const TReleaseRecord record = ReleaseRecord();
  EXPECT_EQ(record.Year, date.left(4).toInt());
  EXPECT_GE(record.Month, 1);
  EXPECT_LE(record.Month, 12);
  EXPECT_GE(record.Day, 1);
  EXPECT_LE(record.Day, 31);

  EXPECT_EQ(ShortReleaseText(), release.mid(2));
  // Four digits, a dot and four digits make nine characters; without the first two, seven remain.
  EXPECT_EQ(ShortReleaseText().size(), 7);
}

TEST(VersionTest, ProgramTexts) {
  EXPECT_EQ(GetProductName(), QStringLiteral("Korvex Language Editor"));
  EXPECT_EQ(ProductTitle(QString()), QStringLiteral("Korvex Language Editor R") + ReleaseText());
  EXPECT_EQ(ProductTitle(QStringLiteral("korvex-lng")), QStringLiteral("korvex-lng R") + ReleaseText());

  // The build defines a version string, so both forms start with "V".
  const QString shortText = VersionText(false);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^V\\d+\\.\\d+\\.\\d+$")).match(shortText).hasMatch())
      << shortText.toStdString();
  EXPECT_EQ(VersionText(true), shortText + QStringLiteral(" (Build: ") + ShortReleaseText() + QLatin1Char(')'));
}

TEST(VersionTest, ApplicationTitleCanBeSetAndRestored) {
  EXPECT_EQ(ApplicationTitle(), GetProductName());
  SetApplicationTitle(QStringLiteral("korvex-lng"));
  EXPECT_EQ(ApplicationTitle(), QStringLiteral("korvex-lng"));
  // An empty title brings the product name back, which also leaves the default in place for other
  // tests.
  SetApplicationTitle(QString());
  EXPECT_EQ(ApplicationTitle(), GetProductName());
}

}  // namespace
