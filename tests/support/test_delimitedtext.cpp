#include "support/delimitedtext.h"
#include "../common/memorycap.h"

#include <gtest/gtest.h>
#include <new>

namespace {

// A split that never ends fails here within the cap.
QStringList split(const QString& AText) {
  TMemoryCap cap;
  try {
    return SplitCommaText(AText);
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "the split did not end";
    return {QStringLiteral("<no end>")};
  }
}

QString withNul(const char* AText) { return QString::fromUtf8(AText).replace(QLatin1Char('#'), QChar(0)); }

TEST(DelimitedTextTest, EveryControlCharacterSeparatesLikeABlankNulIncluded) {
  // '#' stands for a NUL byte, as a project file read by a profile reader may hold one.
  const struct {
    const char* Text;
    QStringList Parts;
  } cases[] = {
      {"ENU,DE#", {QStringLiteral("ENU"), QStringLiteral("DE")}},
      {"ENU,DE#,FRA", {QStringLiteral("ENU"), QStringLiteral("DE"), QStringLiteral("FRA")}},
      {"#ENU#DEU#", {QStringLiteral("ENU"), QStringLiteral("DEU")}},
      {"ENU,#", {QStringLiteral("ENU")}},
      {"ENU,", {QStringLiteral("ENU"), QString()}},
      {"EN#U", {QStringLiteral("EN"), QStringLiteral("U")}},
      {"\"A#B\",C", {withNul("A#B"), QStringLiteral("C")}},
      {"\"ENU\"#,DEU", {QStringLiteral("ENU"), QStringLiteral("DEU")}},
      {"ENU\x01\x1f"
       "DEU\tFRA\r\nITA",
       {QStringLiteral("ENU"), QStringLiteral("DEU"), QStringLiteral("FRA"), QStringLiteral("ITA")}},
      {"##", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const QString text = withNul(c.Text);
    SCOPED_TRACE(c.Text);
    const QStringList parts = split(text);
    EXPECT_EQ(parts, c.Parts);
    // What the split gives is written and read back unchanged.
    EXPECT_EQ(split(JoinDelimitedText(parts)), parts);
  }
}

}  // namespace
