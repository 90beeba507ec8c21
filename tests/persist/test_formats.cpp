// Text forms of member values: every format of a persistence description,
// written and read back through a one-member record.

#include "persisttest.h"

#include "persist/xmlvalue.h"

#include <QDate>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace persisttest;

namespace {

// The values matter as numbers too: clBlue is 2, which is its text without xfEnumName and its bit
// position in a TSet. Reordering the enumerators would change the numbers the enum and set cases
// expect.
enum class TColor : std::uint8_t { clRed, clGreen, clBlue };
// An unscoped counterpart to TColor, so that the name lookup is exercised for both kinds of enum.
enum TPlainColor { pcRed, pcGreen, pcBlue };

}  // namespace

// Supplies the texts the xfEnumName cases expect. The names stand in the order of the enumerators,
// so a new enumerator has to be added in both places.
KX_ENUM_NAMES(TColor, clRed, clGreen, clBlue);
KX_ENUM_NAMES(TPlainColor, pcRed, pcGreen, pcBlue);

namespace {

using TColors = TSet<TColor>;
using TWideColors = TSet<TColor, std::uint64_t>;

// Days since 1899-12-30 with the time of day as fraction.
double dateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  // The day count is negative for dates before 1899-12-30. The time is then added towards zero, so
  // 1899-12-29 06:00 would give -0.75, while the date members store that moment as -1.25. The
  // cases before the epoch therefore use a literal and not this helper.
  const double days = double(QDate(1899, 12, 30).daysTo(QDate(y, mo, d)));
  // The time is summed in milliseconds and divided by the length of a day once. 12:24:54.415 is
  // 44694415 ms, or about 0.517296 of a day.
  return days + (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

// Names a member type at run time, so that a single case table can mix widths and signedness. A
// new entry needs its own case in withIntType, or its test cases would run no check.
enum TIntType { i8, u8, i16, u16, i32, u32, i64, u64 };

// Turns the run-time AType into a compile-time type by passing f a zero of that type. Only the
// type of the argument carries information: the callers recover it with decltype and instantiate
// writeBox or readBox for it.
template <class F>
void withIntType(TIntType AType, F&& f) {
  switch (AType) {
    case i8: f(std::int8_t{}); break;
    case u8: f(std::uint8_t{}); break;
    case i16: f(std::int16_t{}); break;
    case u16: f(std::uint16_t{}); break;
    case i32: f(std::int32_t{}); break;
    case u32: f(std::uint32_t{}); break;
    case i64: f(std::int64_t{}); break;
    case u64: f(std::uint64_t{}); break;
  }
}

// The option set under which a zero number is written as no text. The write tests for integers,
// floats and options share it.
constexpr TXMLPersistOptions kSkip0 = opt(xoSkip0);

// Zero has three outcomes here: "0" or "0x0" by default, no text with kSkip0, and no text for
// xfVersion even without that option. Version text is the two low bytes as two hex digits each:
// 528 is 0x0210 and gives "02.10", while 0x10A0B loses its upper part and gives "0A.0B".
TEST(IntegerTextTest, WritesEveryWidthInEachFormat) {
  const struct {
    TIntType Type;
    // Holds every value in one unsigned 64-bit field. Negative numbers are stored in two's
    // complement and get their sign back when the value is cast to the member type.
    std::uint64_t Bits;
    TXMLPersistFormat Format;
    TXMLPersistOptions Opt;
    const char* Expected;
  } cases[] = {
      {i8, std::uint64_t(-128), xfNormal, 0, "-128"},
      {u8, 255, xfNormal, 0, "255"},
      {i16, std::uint64_t(-32768), xfNormal, 0, "-32768"},
      {u16, 65535, xfNormal, 0, "65535"},
      {i32, std::uint64_t(std::int64_t(INT32_MIN)), xfNormal, 0, "-2147483648"},
      {u32, 4294967295u, xfNormal, 0, "4294967295"},
      {i64, std::uint64_t(INT64_MIN), xfNormal, 0, "-9223372036854775808"},
      {i64, std::uint64_t(INT64_MAX), xfNormal, 0, "9223372036854775807"},
      {u64, UINT64_MAX, xfNormal, 0, "18446744073709551615"},
      {i32, 0, xfNormal, 0, "0"},
      {i32, 0, xfNormal, kSkip0, ""},
      {u32, 0, xfNormal, kSkip0, ""},
      {i64, 0, xfHex, kSkip0, ""},
      {u32, 7, xfNormal, kSkip0, "7"},
      {i32, 255, xfHex, 0, "0xFF"},
      {i32, 0, xfHex, 0, "0x0"},
      {u64, 0xABCDEF0123456789u, xfHex, 0, "0xABCDEF0123456789"},
      {u16, 512, xfVersion, 0, "02.00"},
      {u16, 528, xfVersion, 0, "02.10"},
      {i32, 0x10A0B, xfVersion, 0, "0A.0B"},
      {u16, 0, xfVersion, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    withIntType(c.Type, [&](auto zero) {
      using T = decltype(zero);
      // The cast cuts Bits to the member's width before writing: the 64-bit pattern of -128
      // becomes an int8 of -128 again.
      EXPECT_EQ(writeBox(T(c.Bits), valueDesc(c.Format, 15, c.Opt)), boxed(c.Expected));
    });
  }
}

// Text has to be a number as a whole, so "12abc" gives 0 and not 12. A valid number that is too
// large keeps its low bits: "300" in a u8 is 300 - 256 = 44, and "200" in an i8 is 200 - 256 =
// -56. Both "0x" and "$" introduce hex digits, even under xfNormal.
TEST(IntegerTextTest, ReadsDecimalHexVersionAndTruncatesToTheMemberWidth) {
  const struct {
    TIntType Type;
    const char* Text;
    TXMLPersistFormat Format;
    std::uint64_t Expected;
  } cases[] = {
      {u32, "4294967295", xfNormal, 4294967295u},
      {i64, "-9223372036854775808", xfNormal, std::uint64_t(INT64_MIN)},
      {i64, "9223372036854775807", xfNormal, std::uint64_t(INT64_MAX)},
      {u64, "18446744073709551615", xfNormal, UINT64_MAX},
      {i32, "-17", xfNormal, std::uint64_t(-17)},
      {i32, "0x1F", xfNormal, 31},
      {i32, "$1F", xfNormal, 31},
      {i32, "$ff", xfHex, 255},
      {u64, "0xABCDEF0123456789", xfHex, 0xABCDEF0123456789u},
      {i32, "12abc", xfNormal, 0},
      {i32, "abc", xfNormal, 0},
      {i32, "1.5", xfNormal, 0},
      {i32, "", xfNormal, 0},
      {i32, "0x", xfNormal, 0},
      {u8, "300", xfNormal, 44},
      {i8, "200", xfNormal, std::uint64_t(-56)},
      {u16, "-1", xfNormal, 65535},
      {i16, "65536", xfNormal, 0},
      {u32, "4294967296", xfNormal, 0},
      {u8, "0x1FF", xfNormal, 255},
      {u16, "02.00", xfVersion, 512},
      {u16, "02.10", xfVersion, 528},
      {i32, "2", xfVersion, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    withIntType(c.Type, [&](auto zero) {
      using T = decltype(zero);
      // The member starts at 99, a value no case expects, so an expected 0 proves that invalid or
      // empty text overwrites the member instead of leaving it alone.
      const T value = readBox<T>(c.Text, valueDesc(c.Format), T(99));
      // Expected is cut to T first, then both sides are widened to int64. This compares all widths
      // with one signedness and prints 8-bit values as numbers on failure, not as characters.
      // UINT64_MAX becomes -1 on both sides, so equality still holds.
      EXPECT_EQ(std::int64_t(value), std::int64_t(T(c.Expected)));
    });
  }
}

TEST(EnumTextTest, BooleansAreAlwaysNamedOtherEnumsOnlyWithEnumName) {
  EXPECT_EQ(writeBox(true, valueDesc()), boxed("True"));
  EXPECT_EQ(writeBox(false, valueDesc()), boxed("False"));
  EXPECT_EQ(writeBox(true, valueDesc(xfEnumName)), boxed("True"));
  EXPECT_EQ(writeBox(TColor::clBlue, valueDesc()), boxed("2"));
  EXPECT_EQ(writeBox(TColor::clGreen, valueDesc(xfEnumName)), boxed("clGreen"));
  EXPECT_EQ(writeBox(pcBlue, valueDesc(xfEnumName)), boxed("pcBlue"));

  // Names match without regard to case. The expected colours are all different from clRed, the
  // start value, so a read that did nothing would fail.
  const struct {
    const char* Text;
    TXMLPersistFormat Format;
    TColor Expected;
  } colors[] = {
      {"clBlue", xfEnumName, TColor::clBlue},
      {"CLGREEN", xfEnumName, TColor::clGreen},
      {"2", xfNormal, TColor::clBlue},
      {"1", xfNormal, TColor::clGreen},
  };
  for (const auto& c : colors) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(int(readBox<TColor>(c.Text, valueDesc(c.Format), TColor::clRed)), int(c.Expected));
  }
  // Each boolean starts as the opposite of the expected result, so the text has to change it.
  const struct {
    const char* Text;
    bool Initial, Expected;
  } booleans[] = {{"True", false, true}, {"true", false, true}, {"FALSE", true, false}, {"False", true, false}};
  for (const auto& c : booleans) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(readBox<bool>(c.Text, valueDesc(), c.Initial), c.Expected);
  }
}

// As a number, a set is the sum of its members' bits: clRed is bit 0 and clBlue is bit 2, giving 1
// + 4 = 5. On reading, the brackets are optional and names match in any case.
TEST(SetTextTest, NamesInBracketsOrBitsAsDecimal) {
  EXPECT_EQ(writeBox(TColors{TColor::clRed, TColor::clBlue}, valueDesc()), boxed("5"));
  EXPECT_EQ(writeBox(TColors{TColor::clRed, TColor::clBlue}, valueDesc(xfEnumName)), boxed("[clRed,clBlue]"));
  EXPECT_EQ(writeBox(TColors{}, valueDesc()), boxed("0"));
  EXPECT_EQ(writeBox(TColors{}, valueDesc(xfEnumName)), boxed("[]"));
  // A set wider than 32 bits is written as if it were empty.
  EXPECT_EQ(writeBox(TWideColors{TColor::clGreen}, valueDesc()), boxed("0"));
  EXPECT_EQ(writeBox(TWideColors{TColor::clGreen}, valueDesc(xfEnumName)), boxed("[]"));

  const struct {
    const char* Text;
    TXMLPersistFormat Format;
    std::uint32_t Bits;
  } cases[] = {
      {"[clRed,clBlue]", xfEnumName, 5}, {"clRed,clBlue", xfEnumName, 5}, {"[clgreen]", xfEnumName, 2},
      {"[]", xfEnumName, 0},             {"", xfEnumName, 0},             {"6", xfNormal, 6},
      {"x", xfNormal, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The member starts with clGreen, bits 2, so the cases expecting 0 show that an empty or
    // invalid text clears the set rather than keeping it.
    EXPECT_EQ(readBox<TColors>(c.Text, valueDesc(c.Format), TColors{TColor::clGreen}).Bits, c.Bits);
  }
}

// Digits counts decimals. xfNormal rounds to at most that many and drops trailing zeros,
// xfFloatFixed pads with zeros (2.5 with 3 gives "2.500"), and xfFloatExp does not use it.
// Precision also sets a limit: 1/3 with 15 digits stops at 14 decimals for a double and at 7 for a
// float.
TEST(FloatTextTest, PrecisionDigitsAndNotations) {
  const struct {
    bool Single;
    double Value;
    TXMLPersistFormat Format;
    // Halves round away from zero: -0.125 with 2 digits gives "-0.13". The double nearest to 0.995
    // lies slightly below it, so rounding its exact binary value would give 0.99; the expected
    // "1.00" requires rounding the decimal digits instead.
    int Digits;
    TXMLPersistOptions Opt;
    const char* Expected;
  } cases[] = {
      {true, 0.1, xfNormal, 15, 0, "0.1"},
      {false, 1.0 / 3, xfNormal, 15, 0, "0.33333333333333"},
      {false, 2.0 / 3, xfNormal, 15, 0, "0.66666666666667"},
      {true, 1.0 / 3, xfNormal, 15, 0, "0.3333333"},
      {false, 0.125, xfNormal, 2, 0, "0.13"},
      {false, -0.125, xfNormal, 2, 0, "-0.13"},
      {false, 2.5, xfNormal, 0, 0, "3"},
      {false, -2.25, xfNormal, 15, 0, "-2.25"},
      {false, 123456.789, xfNormal, 15, 0, "123456.789"},
      {false, 1e20, xfNormal, 15, 0, "1E20"},
      {false, 1.5e-7, xfNormal, 15, 0, "1.5E-7"},
      {false, 0.00001, xfNormal, 15, 0, "0.00001"},
      {false, 0, xfNormal, 15, 0, "0"},
      {false, 0, xfNormal, 15, kSkip0, ""},
      {true, 0, xfFloatFixed, 15, kSkip0, ""},
      {false, 1.0 / 3, xfFloatExp, 2, 0, "0.33333333333333"},
      {true, 0.1, xfFloatExp, 15, 0, "0.1"},
      {true, 16777216, xfFloatExp, 15, 0, "1.677722E7"},
      {false, 1.0 / 3, xfFloatFixed, 2, 0, "0.33"},
      {false, 2.5, xfFloatFixed, 3, 0, "2.500"},
      {false, 1234.5, xfFloatFixed, 2, 0, "1234.50"},
      {false, 1.0 / 3, xfFloatFixed, 15, 0, "0.33333333333333"},
      {true, 0.1, xfFloatFixed, 15, 0, "0.1000000"},
      {false, 0.995, xfFloatFixed, 2, 0, "1.00"},
  };
  for (const auto& c : cases) {
    // The digits are part of the trace because several cases expect the same text:
    // "0.33333333333333" occurs for three formats.
    SCOPED_TRACE(std::string(c.Expected) + " digits " + std::to_string(c.Digits));
    const TXMLPersistAttribute desc = valueDesc(c.Format, c.Digits, c.Opt);
    // The argument's type decides the member type, so the cast to float is what selects single
    // precision with its 7 digits.
    if (c.Single) EXPECT_EQ(writeBox(float(c.Value), desc), boxed(c.Expected));
    else EXPECT_EQ(writeBox(c.Value, desc), boxed(c.Expected));
  }
}

// As with integers, trailing characters make the whole text invalid. A decimal comma counts as
// such: "1,5" gives 0, not 1.
TEST(FloatTextTest, ReadsDecimalPointNumbersAndInvalidAsZero) {
  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {"0.5", 0.5}, {"-2.25", -2.25}, {"1E3", 1000}, {"1.5E-7", 1.5e-7}, {"1,5", 0}, {"abc", 0}, {"", 0}, {"3x", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(readBox<double>(c.Text, valueDesc(), 7.0), c.Expected);
    // The second read uses another format on purpose: fixed notation affects writing, while
    // reading accepts the same texts, exponents included. The start value 7 exposes a read that
    // leaves the member untouched.
    EXPECT_EQ(readBox<float>(c.Text, valueDesc(xfFloatFixed), 7.0f), float(c.Expected));
  }
  // Written text reads back to the written digits.
  EXPECT_EQ(readBox<double>("0.33333333333333", valueDesc()), 0.33333333333333);
}

// Sets LC_NUMERIC for one test and restores it afterwards.
class TNumericLocale {
public:
  // Tries the names in order and stops at the first one installed. setlocale returns null for an
  // unknown name and changes nothing, so if none fits, the old locale stays and Active is false.
  explicit TNumericLocale(std::initializer_list<const char*> ANames) {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // The text has to be copied: the pointer from setlocale may be overwritten by the next
    // setlocale call, which follows right below.
    FSaved = current ? current : "C";
    for (const char* name : ANames)
      if (std::setlocale(LC_NUMERIC, name)) {
        FActive = true;
        break;
      }
  }
  // Runs on each way out of the test, including the early returns of GTEST_SKIP and ASSERT_EQ.
  // Without it the comma would leak into later tests, since the C locale belongs to the whole
  // process.
  ~TNumericLocale() { std::setlocale(LC_NUMERIC, FSaved.c_str()); }
  bool Active() const { return FActive; }

private:
  std::string FSaved;
  bool FActive = false;
};

// The application runs with the user's locale (Qt sets it on start): a
// decimal comma there must not change how files are read or written.
TEST(FloatTextTest, TextFormsDoNotDependOnTheProcessLocale) {
  TNumericLocale locale({"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"});
  // Installed locales differ between machines, so a missing one skips the test instead of failing
  // it.
  if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
  // Makes sure the locale really uses a comma; with a point, the checks below would pass without
  // proving anything.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  EXPECT_EQ(readBox<double>("0.5", valueDesc()), 0.5);
  EXPECT_EQ(readBox<double>("1,5", valueDesc()), 0);
  EXPECT_EQ(writeBox(2.25, valueDesc()), boxed("2.25"));
  EXPECT_EQ(writeBox(2.5, valueDesc(xfFloatFixed, 2)), boxed("2.50"));
  // Here the comma separates elements. A parser following the locale could take it for a decimal
  // comma and return other values than 0.5 and 1.25.
  const std::vector<double> values = readBox<std::vector<double>>("0.5,1.25", valueDesc());
  EXPECT_EQ(values, (std::vector<double>{0.5, 1.25}));
}

TEST(DateTimeTextTest, DateTimeAndDateOnlyMembers) {
  // About 41906.517296: the day number of 2014-09-24 plus the fraction for 12:24:54.415.
  const double stamp = dateTime(2014, 9, 24, 12, 24, 54, 415);
  EXPECT_EQ(writeBox(TDateTime{stamp}, valueDesc(xfDateTime)), boxed("2014-09-24T12:24:54.415Z"));
  // A TDate drops the time when written, even though its value holds one. The plain double on the
  // next line has no date type of its own and gets the full form from xfDateTime alone.
  EXPECT_EQ(writeBox(TDate{stamp}, valueDesc(xfDateTime)), boxed("2014-09-24"));
  EXPECT_EQ(writeBox(stamp, valueDesc(xfDateTime)), boxed("2014-09-24T12:24:54.415Z"));
  // Zero means no date and is written as no text, although the number would also stand for
  // 1899-12-30 at midnight. Reading "" gives 0 again.
  EXPECT_EQ(writeBox(TDateTime{0}, valueDesc(xfDateTime)), boxed(""));
  EXPECT_EQ(writeBox(TDate{0}, valueDesc(xfDateTime)), boxed(""));
  // Before the epoch the fraction still counts forward from midnight.
  EXPECT_EQ(writeBox(TDateTime{-1.25}, valueDesc(xfDateTime)), boxed("1899-12-29T06:00:00.000Z"));

  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {"2014-09-24T12:24:54.415Z", stamp},
      {"2014-09-24T12:24:54.415", stamp},
      {"2014-09-24", dateTime(2014, 9, 24)},
      {"1899-12-29T06:00:00.000Z", -1.25},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Date types read date-time text whatever the member's format.
    EXPECT_DOUBLE_EQ(readBox<TDateTime>(c.Text, valueDesc(xfDateTime), TDateTime{5}).Value, c.Expected);
    // Unlike writing, reading a TDate keeps the time: the full text yields stamp and not just its
    // day. The trailing Z is optional and shifts nothing.
    EXPECT_DOUBLE_EQ(readBox<TDate>(c.Text, valueDesc(), TDate{5}).Value, c.Expected);
  }
  // The written text survives a round trip unchanged.
  const TDateTime back = readBox<TDateTime>("2014-09-24T12:24:54.415Z", valueDesc(xfDateTime));
  EXPECT_EQ(writeBox(back, valueDesc(xfDateTime)), boxed("2014-09-24T12:24:54.415Z"));
  // A leap day in its last millisecond: the fraction is not exact in binary, so a careless
  // conversion could lose the millisecond or roll over to March 1.
  EXPECT_EQ(DateTimeToXMLText(XMLTextToDateTime("2000-02-29T23:59:59.999Z")), "2000-02-29T23:59:59.999Z");
}

TEST(StringTextTest, StringsAndCharsAsText) {
  EXPECT_EQ(writeBox(QStringLiteral("a<b&c \u00e9\u4e2d"), valueDesc()),
            boxed("a&lt;b&amp;c \u00e9\u4e2d"));
  EXPECT_EQ(writeBox(QString(), valueDesc()), boxed(""));
  EXPECT_EQ(writeBox(QChar(u'x'), valueDesc()), boxed("x"));
  EXPECT_EQ(readBox<QString>("a<b \u00e9", valueDesc(), QStringLiteral("old")), QStringLiteral("a<b \u00e9"));
  // An empty text replaces the old string. Qt treats null and empty strings as equal here, so the
  // check does not tell which of the two results.
  EXPECT_EQ(readBox<QString>("", valueDesc(), QStringLiteral("old")), QString());
  // A character member takes the first character and ignores the rest.
  EXPECT_EQ(readBox<QChar>("yz", valueDesc()), QChar(u'y'));
}

TEST(ArrayTextTest, ArraysWithoutElementNamesAreCommaText) {
  EXPECT_EQ(writeBox(std::array<int, 3>{1, -2, 3}, valueDesc()), boxed("1,-2,3"));
  EXPECT_EQ(writeBox(std::array<int, 2>{255, 16}, valueDesc(xfHex)), boxed("0xFF,0x10"));
  EXPECT_EQ(writeBox(std::vector<double>{0.5, 1.25}, valueDesc()), boxed("0.5,1.25"));
  EXPECT_EQ(writeBox(std::vector<int>{}, valueDesc()), boxed(""));

  // The first min(values, elements) elements are set; the others keep their value.
  using TInts = std::array<int, 3>;
  // Distinct start values make visible which elements a read touched. The array keeps its length,
  // so "4,5" leaves the 3 and a fourth value is dropped, whereas a vector takes on the number of
  // values in the text.
  const TInts initial{1, 2, 3};
  EXPECT_EQ(readBox<TInts>("4,5", valueDesc(), initial), (TInts{4, 5, 3}));
  EXPECT_EQ(readBox<TInts>("7,8,9,10", valueDesc(), initial), (TInts{7, 8, 9}));
  EXPECT_EQ(readBox<std::vector<int>>("1,2,3", valueDesc(), {9}), (std::vector<int>{1, 2, 3}));
  // An invalid element becomes 0 without affecting its neighbours.
  EXPECT_EQ(readBox<std::vector<double>>("1.5,x", valueDesc()), (std::vector<double>{1.5, 0}));
  EXPECT_EQ(readBox<std::vector<int>>("", valueDesc(), {9}), std::vector<int>{});
  // Integer elements are decimal numbers cut to the element; out of range gives 0.
  EXPECT_EQ(readBox<std::vector<std::uint32_t>>("4294967295,1.9,-1", valueDesc()),
            (std::vector<std::uint32_t>{4294967295u, 1, 4294967295u}));
  EXPECT_EQ(readBox<std::vector<std::int64_t>>("1e30,-1e30,nan", valueDesc()), (std::vector<std::int64_t>{0, 0, 0}));
  // The text is 2^64 - 2048, the largest double below 2^64. It is still in range for the element
  // and has to arrive exactly.
  EXPECT_EQ(readBox<std::vector<std::uint64_t>>("18446744073709549568", valueDesc()),
            (std::vector<std::uint64_t>{18446744073709549568u}));
}

TEST(XMLTextTest, MarkupReplacesTheElementContent) {
  const TXMLPersistAttribute desc = valueDesc(xfXMLText);
  // The root tag of the text is lost: the member's element V takes over the attributes and content
  // of Doc, including text after the last child.
  EXPECT_EQ(writeBox(QStringLiteral("<Doc a=\"1\"><b>x</b>tail</Doc>"), desc),
            "<R><B><V a=\"1\"><b>x</b>tail</V></B></R>");
  // Text that is not well-formed leaves the member's element empty.
  EXPECT_EQ(writeBox(QStringLiteral("<Doc><b></Doc>"), desc), "<R><B><V/></B></R>");
  EXPECT_EQ(writeBox(QStringLiteral("just text"), desc), "<R><B><V/></B></R>");
  // An empty string differs from malformed text: it creates no element at all, not even B.
  EXPECT_EQ(writeBox(QString(), desc), "<R/>");

  // What was in the element before is replaced, attributes included.
  const TTypeInfo type = boxType<QString>(desc);
  // The root tag X differs from V on purpose, so the result shows whose name survives.
  TValueBox<QString> box{QStringLiteral("<X n=\"2\"><c/></X>")};
  TEST_XML(doc, "<R><B><V old=\"1\"><gone/>gone too</V></B></R>");
  TXMLSerializer serializer;
  serializer.XMLOutValue(&box, &type, doc.document_element(), QStringLiteral("B"));
  EXPECT_EQ(markup(doc.document_element()), "<R><B><V n=\"2\"><c/></V></B></R>");

  // An attribute holds no markup: its value is the text, and the element
  // that owns it keeps its other content.
  struct TTwo {
    QString Plain = QStringLiteral("p");
    QString Markup = QStringLiteral("<x>1</x>");
  };
  // The leading "@" maps Markup to an attribute M of B, while Plain becomes a child element of the
  // same B. That makes B the element whose content must survive.
  const TTypeInfo twoType = TTypeBuilder<TTwo>("TTwo")
                                .field<&TTwo::Plain>("Plain", TXMLPersistAttribute("Plain"))
                                .field<&TTwo::Markup>("Markup", TXMLPersistAttribute("@M", xfXMLText))
                                .build();
  TTwo two;
  pugi::xml_document twoDoc;
  serializer.XMLOutValue(&two, &twoType, twoDoc.append_child("R"), QStringLiteral("B"));
  EXPECT_EQ(markup(twoDoc.document_element()), "<R><B M=\"&lt;x&gt;1&lt;/x&gt;\"><Plain>p</Plain></B></R>");
  // Cleared so that the following read has to bring the markup back from the attribute, where it
  // was stored in escaped form.
  two.Markup.clear();
  serializer.XMLInValue(&two, &twoType, twoDoc.document_element(), QStringLiteral("B"));
  EXPECT_EQ(str(two.Markup), "<x>1</x>");

  // Reading gives the element's markup with its own tag.
  TEST_XML(in, "<R><B><V n=\"2\"><c>t &amp; u</c></V></B></R>");
  // The box still holds the X markup from above, which the read replaces. The result carries the
  // tag V, so markup that is written and read back returns with the member's tag. Entities such as
  // &amp; stay escaped, because the string is markup and not plain text.
  serializer.XMLInValue(&box, &type, in.document_element(), QStringLiteral("B"));
  EXPECT_EQ(str(box.Value), "<V n=\"2\"><c>t &amp; u</c></V>");
}

// A string list member whose format each case chooses.
struct TListBox {
  TStringList List;
};

// Builds the description anew for each format. Callers keep the result in a local variable because
// the serializer is given its address.
TTypeInfo listBoxType(TXMLPersistFormat AFormat) {
  return TTypeBuilder<TListBox>("TListBox").field<&TListBox::List>("List", TXMLPersistAttribute("L", AFormat)).build();
}

// Writes the list as child B of a fresh root R and returns the markup of R, so the cases see
// exactly which elements were created.
std::string writeList(const QStringList& ALines, TXMLPersistFormat AFormat) {
  const TTypeInfo type = listBoxType(AFormat);
  TListBox box;
  box.List.Lines = ALines;
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  TXMLSerializer serializer;
  serializer.XMLOutValue(&box, &type, root, QStringLiteral("B"));
  return markup(root);
}

// The list starts with "old", which distinguishes a list that was read as empty from one that was
// not touched.
QStringList readList(const char* AXml, TXMLPersistFormat AFormat) {
  const TTypeInfo type = listBoxType(AFormat);
  TListBox box;
  box.List.Lines = QStringList{QStringLiteral("old")};
  pugi::xml_document doc;
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns a list.
  EXPECT_TRUE(doc.load_string(AXml)) << AXml;
  TXMLSerializer serializer;
  serializer.XMLInValue(&box, &type, doc.document_element(), QStringLiteral("B"));
  return box.List.Lines;
}

// Named items split at the first "=", so "k2=v=2" gives the name k2 and the value "v=2". In
// xfStringsText every line, the last included, ends with CR LF; the CR is written as &#13; because
// an XML parser would otherwise normalise it away. Comma text quotes only the item with a space.
// An empty list writes no element in any format.
TEST(StringListTextTest, WritesEachListFormat) {
  const QStringList lines{QStringLiteral("a"), QString(), QStringLiteral("b c")};
  const QStringList pairs{QStringLiteral("k1=v1"), QStringLiteral("k2=v=2")};
  const struct {
    QStringList Lines;
    TXMLPersistFormat Format;
    const char* Expected;
  } cases[] = {
      {lines, xfStrings, "<R><B><L><Item Value=\"a\"/><Item Value=\"\"/><Item Value=\"b c\"/></L></B></R>"},
      {pairs, xfStringsNamedItems,
       "<R><B><L><Item Name=\"k1\" Value=\"v1\"/><Item Name=\"k2\" Value=\"v=2\"/></L></B></R>"},
      {lines, xfStringsText, "<R><B><L>a&#13;\n&#13;\nb c&#13;\n</L></B></R>"},
      {lines, xfStringsComma, "<R><B><L>a,,\"b c\"</L></B></R>"},
      {{}, xfStrings, "<R/>"},
      {{}, xfStringsNamedItems, "<R/>"},
      {{}, xfStringsText, "<R/>"},
      {{}, xfStringsComma, "<R/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Format));
    EXPECT_EQ(writeList(c.Lines, c.Format), c.Expected);
  }
}

// In the named case, the tag serves as name where the Name attribute is missing, so <b>2</b> is
// b=2. The list grows to a=1, b=2, c=3; then A=4 takes the place of a, as case is ignored, and the
// empty b removes b=2, leaving A=4, c=3. Text lines may end in CR LF or LF alone, and a final line
// break adds no empty line.
TEST(StringListTextTest, ReadsEachListFormat) {
  const struct {
    const char* Xml;
    TXMLPersistFormat Format;
    QStringList Expected;
  } cases[] = {
      // Any child element counts; Value attribute first, else the element's text.
      {"<R><B><L><Item Value=\"a\"/><Other>b</Other><Item Value=\"\">ignored</Item></L></B></R>", xfStrings,
       {QStringLiteral("a"), QStringLiteral("b"), QString()}},
      {"<R><B><L/></B></R>", xfStrings, {}},
      // A later equal name replaces an earlier one; an empty value removes the name.
      {"<R><B><L><Item Name=\"a\" Value=\"1\"/><b>2</b><Item Name=\"c\" Value=\"3\"/>"
       "<Item Name=\"A\" Value=\"4\"/><Item Name=\"b\" Value=\"\"/></L></B></R>",
       xfStringsNamedItems, {QStringLiteral("A=4"), QStringLiteral("c=3")}},
      {"<R><B><L>x&#13;\ny&#13;\n&#13;\nz</L></B></R>", xfStringsText,
       {QStringLiteral("x"), QStringLiteral("y"), QString(), QStringLiteral("z")}},
      {"<R><B><L>x\ny\n</L></B></R>", xfStringsText, {QStringLiteral("x"), QStringLiteral("y")}},
      {"<R><B><L>a,\"b c\",d</L></B></R>", xfStringsComma,
       {QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d")}},
      // A missing list element leaves the list as it was.
      {"<R><B/></R>", xfStrings, {QStringLiteral("old")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Xml);
    EXPECT_EQ(readList(c.Xml, c.Format), c.Expected);
  }
}

TEST(StringListTextTest, EachFormatRoundTrips) {
  // The third line holds quotes, a comma and a space, so it tests both attribute escaping and the
  // quoting of comma text. The empty line must not vanish.
  const QStringList lines{QStringLiteral("first"), QString(), QStringLiteral("x=\"q\", y"), QStringLiteral("last")};
  for (TXMLPersistFormat f : {xfStrings, xfStringsText, xfStringsComma}) {
    SCOPED_TRACE(int(f));
    EXPECT_EQ(readList(writeList(lines, f).c_str(), f), lines);
  }
  // Named items need lines of the form name=value, so this format gets its own list.
  const QStringList pairs{QStringLiteral("a=1"), QStringLiteral("b=two words")};
  EXPECT_EQ(readList(writeList(pairs, xfStringsNamedItems).c_str(), xfStringsNamedItems), pairs);
}

// The two options work in one direction each: xoDontStore suppresses writing but still reads 42
// over the 7, and xoDontRestore writes 42 but keeps the 7 on reading. xoSkip0 concerns zeros only,
// so the value 1 is written as usual.
TEST(OptionTest, SkipZeroDontStoreAndDontRestore) {
  const TXMLPersistAttribute dontStore = valueDesc(xfNormal, 15, opt(xoDontStore));
  const TXMLPersistAttribute dontRestore = valueDesc(xfNormal, 15, opt(xoDontRestore));
  EXPECT_EQ(writeBox(42, dontStore), boxed(""));
  EXPECT_EQ(readBox<int>("42", dontStore, 7), 42);
  EXPECT_EQ(writeBox(42, dontRestore), boxed("42"));
  EXPECT_EQ(readBox<int>("42", dontRestore, 7), 7);
  EXPECT_EQ(readBox<QString>("x", dontRestore, QStringLiteral("keep")), QStringLiteral("keep"));
  EXPECT_EQ(writeBox(0.0, valueDesc(xfFloatExp, 15, kSkip0)), boxed(""));
  EXPECT_EQ(writeBox(std::uint8_t(1), valueDesc(xfNormal, 15, kSkip0)), boxed("1"));
}

}  // namespace
