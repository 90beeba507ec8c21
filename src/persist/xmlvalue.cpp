/*
 * Converts one value between memory and XML text, steered by its run-time type and the member's
 * attribute description. ValueToText and TextToValue are counterparts: each switches on the type's
 * Kind and passes the raw pointer to small helpers that read or write by size or float type.
 * Arrays are written by recursion and joined with commas, then split again on reading. Malformed
 * numbers and unknown names become zero or are skipped, while a malformed date throws. No state is
 * kept between calls, so each result depends on the arguments, apart from NowDateTime, which reads
 * the clock.
 */
#include "persist/xmlvalue.h"

#include "persist/xmlnode.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Widens with the sign kept. Any size other than 1, 2 or 4 is read as eight bytes, so p must point
// to that many.
std::int64_t readSigned(const void* p, int size) {
  switch (size) {
    case 1: return *static_cast<const std::int8_t*>(p);
    case 2: return *static_cast<const std::int16_t*>(p);
    case 4: return *static_cast<const std::int32_t*>(p);
    default: return *static_cast<const std::int64_t*>(p);
  }
}

std::uint64_t readUnsigned(const void* p, int size) {
  switch (size) {
    case 1: return *static_cast<const std::uint8_t*>(p);
    case 2: return *static_cast<const std::uint16_t*>(p);
    case 4: return *static_cast<const std::uint32_t*>(p);
    default: return *static_cast<const std::uint64_t*>(p);
  }
}

// Stores the low bytes of v: values are truncated to the member's width.
void writeOrdinal(void* p, int size, std::uint64_t v) {
  switch (size) {
    case 1: *static_cast<std::uint8_t*>(p) = std::uint8_t(v); break;
    case 2: *static_cast<std::uint16_t*>(p) = std::uint16_t(v); break;
    case 4: *static_cast<std::uint32_t*>(p) = std::uint32_t(v); break;
    default: *static_cast<std::uint64_t*>(p) = v; break;
  }
}

// A negative value comes back sign-extended to 64 bits: a one-byte -1 has all 64 bits set. Callers
// that want the member's own width must mask the result.
std::uint64_t ordinalOf(const void* p, const TTypeInfo* t) {
  return t->Signed ? std::uint64_t(readSigned(p, t->Size)) : readUnsigned(p, t->Size);
}

double floatOf(const void* p, const TTypeInfo* t) {
  return t->FloatType == ftSingle ? double(*static_cast<const float*>(p)) : *static_cast<const double*>(p);
}

void storeFloat(void* p, const TTypeInfo* t, double v) {
  if (t->FloatType == ftSingle) *static_cast<float*>(p) = float(v);
  else *static_cast<double*>(p) = v;
}

// The P significant decimal digits of v and the decimal exponent of the first.
struct TDecimal {
  // The value is the first digit, a point, the other digits, times ten to the Exponent: 123.45 at
  // precision 7 gives Digits "1234500" and Exponent 2.
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

// Leaves the decimal rounding to snprintf, so a carry already shows in the exponent: 9.99999999 at
// precision 7 gives "1000000" and Exponent 1. v must be finite, since "inf" or "nan" would leave
// Digits empty.
TDecimal toDecimal(double v, int precision) {
  TDecimal d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
  const char* p = buf;
  if (*p == '-') {
    d.Negative = true;
    ++p;
  }
  // Collecting digits alone skips the decimal separator, which snprintf takes from the locale.
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits += *p;
  if (*p == 'e') d.Exponent = std::atoi(p + 1);
  return d;
}

// Shortest text within the precision, without trailing zeros. Zero and non-finite values leave
// first because toDecimal cannot serve them usefully; negative zero also becomes "0".
std::string generalText(double v, int precision) {
  if (v == 0 || !std::isfinite(v)) return v == 0 ? "0" : (std::isnan(v) ? "NAN" : (v > 0 ? "INF" : "-INF"));
  TDecimal d = toDecimal(v, precision);
  while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
  std::string out = d.Negative ? "-" : "";
  // Very small or large numbers take an exponent: 0.00001 is still written plainly, 0.000001
  // becomes "1E-6", and 1e14 at precision 14 becomes "1E14".
  if (d.Exponent < -5 || d.Exponent >= precision) {
    out += d.Digits[0];
    if (d.Digits.size() > 1) (out += '.') += d.Digits.substr(1);
    out += 'E' + std::to_string(d.Exponent);
    return out;
  }
  // 0.0025 has Digits "25" and Exponent -3, so two zeros go between the point and the digits.
  if (d.Exponent < 0) {
    out += "0.";
    out.append(std::size_t(-d.Exponent - 1), '0');
    out += d.Digits;
    return out;
  }
  const std::size_t intDigits = std::size_t(d.Exponent) + 1;
  // Zeros that were trimmed before the point must come back: 1200 has Digits "12" but needs four
  // integer digits.
  if (d.Digits.size() <= intDigits) {
    out += d.Digits;
    out.append(intDigits - d.Digits.size(), '0');
  } else {
    out += d.Digits.substr(0, intDigits);
    (out += '.') += d.Digits.substr(intDigits);
  }
  return out;
}

std::string fixedText(double v, int precision, int decimals) {
  if (!std::isfinite(v)) return generalText(v, precision);
  TDecimal d = toDecimal(v, precision);
  if (d.Exponent >= precision) return generalText(v, precision);
  // Digits beyond the precision are zeros, never binary noise.
  std::string all;
  int pointAt;  // number of digits before the decimal point in `all`
  // Leading zeros give a number below one an integer digit: 0.05 becomes "005000000" at precision
  // 7, with the point after the first zero.
  if (d.Exponent < 0) {
    all = std::string(std::size_t(-d.Exponent), '0') + d.Digits;
    pointAt = 1;
  } else {
    all = d.Digits;
    pointAt = d.Exponent + 1;
  }
  const std::size_t want = std::size_t(pointAt + decimals);
  if (all.size() < want) all.append(want - all.size(), '0');
  // Round away the digits past `decimals`.
  if (all.size() > want) {
    // The first dropped digit decides, and the carry runs left through nines. For 999.96 with one
    // decimal, "9999" turns into "0000", a 1 is put in front and the point moves right, giving
    // "1000.0".
    const bool up = all[want] >= '5';
    all.resize(want);
    if (up) {
      int i = int(want) - 1;
      for (; i >= 0; --i) {
        if (all[std::size_t(i)] == '9') all[std::size_t(i)] = '0';
        else {
          ++all[std::size_t(i)];
          break;
        }
      }
      if (i < 0) {
        all.insert(all.begin(), '1');
        ++pointAt;
      }
    }
  }
  // A negative number that rounded to nothing loses its sign: -0.001 with two decimals is "0.00".
  std::string out = d.Negative && all.find_first_not_of('0') != std::string::npos ? "-" : "";
  out += all.substr(0, std::size_t(pointAt));
  if (decimals > 0) (out += '.') += all.substr(std::size_t(pointAt));
  return out;
}

// Halves round away from zero. Negative decimals mean no rounding, and from 1e15 on the value is
// left alone, as the text keeps at most 14 digits anyway. If scaling overflows, the original value
// is returned.
double roundTo(double v, int decimals) {
  if (decimals < 0 || std::fabs(v) >= 1e15) return v;
  const double scale = std::pow(10.0, decimals);
  const double r = std::round(v * scale) / scale;
  return std::isfinite(r) ? r : v;
}

std::string floatText(double v, const TTypeInfo* t, const TXMLPersistAttribute& desc) {
  if (desc.Has(xoSkip0) && v == 0) return {};
  // These are the significant digits written, so a double's text can differ from it beyond the
  // 14th digit. The decimals asked for are capped by the same limit.
  const int precision = t->FloatType == ftSingle ? 7 : 14;
  const int digits = std::min(desc.Digits(), precision);
  if (desc.Format() == xfDateTime) {
    // A zero date means no date and gives empty text, which TextToValue reads back as zero.
    if (v == 0) return {};
    std::string s = DateTimeToXMLText(v);
    // The first ten characters are the date part, as in "2024-03-05".
    if (t->FloatType == ftDate) s.resize(10);
    return s;
  }
  if (desc.Format() == xfFloatFixed) return fixedText(v, precision, digits);
  if (desc.Format() == xfFloatExp) return generalText(v, precision);
  // Rounds to the decimals first, then drops trailing zeros: with two digits, 1.23456 gives "1.23"
  // and 1.5 gives "1.5".
  return generalText(roundTo(v, digits), precision);
}

std::string integerText(const void* p, const TTypeInfo* t, const TXMLPersistAttribute& desc) {
  const std::uint64_t bits = ordinalOf(p, t);
  if (desc.Has(xoSkip0) && bits == 0) return {};
  char buf[32];
  if (desc.Format() == xfHex) {
    // Cuts the sign extension back to the member's width, so a two-byte -1 is "0xFFFF". Eight
    // bytes are handled apart because shifting a 64-bit value by 64 is undefined.
    const std::uint64_t mask = t->Size >= 8 ? ~std::uint64_t(0) : ((std::uint64_t(1) << (8 * t->Size)) - 1);
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(bits & mask));
    return buf;
  }
  if (desc.Format() == xfVersion) return VersionToText(std::uint16_t(bits & 0xFFFF)).toStdString();
  if (t->Signed) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(readSigned(p, t->Size)));
  else std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(bits));
  return buf;
}

std::string setText(const void* p, const TTypeInfo* t, const TXMLPersistAttribute& desc) {
  const std::uint64_t bits = t->Size > 4 ? 0 : readUnsigned(p, t->Size);
  if (desc.Format() != xfEnumName) return std::to_string(bits);
  std::string out = "[";
  bool first = true;
  // Bit i stands for name i: bits 0 and 2 give the first and third names in brackets. No bits set
  // gives "[]".
  for (int i = 0; i < t->EnumNames.size() && i < 32; ++i)
    if (bits & (std::uint64_t(1) << i)) {
      if (!first) out += ',';
      out += t->EnumNames[i].toStdString();
      first = false;
    }
  return out + "]";
}

// Integer text: decimal, or hexadecimal after "0x" or "$"; invalid gives 0.
std::uint64_t parseInteger(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // The sign is taken before the base prefix, so "-0x10" is -16 in two's complement.
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    // Too many digits wrap modulo 2^64 without an error.
    v = v * std::uint64_t(base) + std::uint64_t(d);
  }
  return neg ? std::uint64_t(0) - v : v;  // unsigned: "-9223372036854775808" has no signed negation
}

// Decimal text with "." as separator; invalid gives 0. Not strtod: the
// application runs with the user's locale, whose separator may be ",".
double parseFloat(std::string_view s) {
  bool ok = false;
  const double v = QByteArray::fromRawData(s.data(), qsizetype(s.size())).toDouble(&ok);
  return ok ? v : 0;
}

// The integer part of a decimal number as 64 bits; outside the signed and
// unsigned 64-bit ranges (and NaN) gives 0 rather than an undefined cast.
std::uint64_t truncatedOrdinal(double v) {
  // Drops the fraction toward zero, so -3.7 becomes -3 in two's complement. Both upper limits are
  // powers of two and exact as doubles, hence the strict comparisons; NaN fails them all and
  // reaches the zero below.
  if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return std::uint64_t(std::int64_t(v));
  if (v >= 0 && v < 18446744073709551616.0) return std::uint64_t(v);
  return 0;
}

int enumIndex(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return i;
  return -1;
}

}  // namespace

std::string DateTimeToXMLText(double ADateTime) {
  double days = std::trunc(ADateTime);
  long long ms = std::llround(std::fabs(ADateTime - days) * 86400000.0);
  // Rounding to milliseconds can fill a whole day: 1.9999999999 rounds to 86400000 ms, which must
  // become midnight of day 2, not hour 24.
  if (ms >= 86400000) {
    ms -= 86400000;
    days += ADateTime < 0 ? -1 : 1;
  }
  const QDate d = QDate(1899, 12, 30).addDays(qint64(days));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%03lldZ", d.year(), d.month(), d.day(),
                ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
  return buf;
}

// Inverse of DateTimeToXMLText. A date alone means midnight; a time is read after a T and must
// have hours, minutes and seconds. The text after the seconds' fraction, such as the Z, is not
// examined.
double XMLTextToDateTime(std::string_view AText) {
  // sscanf needs a terminated string, which a view does not promise.
  const std::string s(AText);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, consumed = 0;
  if (std::sscanf(s.c_str(), "%d-%d-%d%n", &y, &mo, &d, &consumed) != 3)
    throw Exception(QStringLiteral("'%1' is not a valid date and time").arg(QString::fromStdString(s)));
  const QDate date(y, mo, d);
  if (!date.isValid())
    throw Exception(QStringLiteral("'%1' is not a valid date and time").arg(QString::fromStdString(s)));
  double frac = 0;
  const char* p = s.c_str() + consumed;
  if (*p == 'T' || *p == 't') {
    int n = 0;
    if (std::sscanf(p + 1, "%d:%d:%d%n", &h, &mi, &sec, &n) != 3 || h > 24 || mi > 59 || sec > 60)
      throw Exception(QStringLiteral("'%1' is not a valid date and time").arg(QString::fromStdString(s)));
    p += 1 + n;
    double ms = 0;
    if (*p == '.') {
      double scale = 100;
      // The first digit is worth 100 ms and each further one a tenth of the one before: ".5" is
      // 500 ms, ".1234" is 123.4 ms and rounds to 123.
      for (++p; *p >= '0' && *p <= '9'; ++p, scale /= 10) ms += (*p - '0') * scale;
    }
    frac = (h * 3600000.0 + mi * 60000.0 + sec * 1000.0 + std::round(ms)) / 86400000.0;
  }
  const double days = double(QDate(1899, 12, 30).daysTo(date));
  // The time moves away from zero for negative days, matching the writer: 06:00 on day -1 is
  // -1.25.
  return days < 0 ? days - frac : days + frac;
}

// Local date and time in the same day count, to the millisecond.
double NowDateTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const double days = double(QDate(1899, 12, 30).daysTo(now.date()));
  return days + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// Replaces AOut rather than appending to it. A Kind without a case gives empty text.
void ValueToText(const void* AValue, const TTypeInfo* AType, const TXMLPersistAttribute& ADesc, std::string& AOut) {
  switch (AType->Kind) {
    case tkInteger: AOut = integerText(AValue, AType, ADesc); return;
    case tkEnumeration: {
      const std::uint64_t v = ordinalOf(AValue, AType);
      // Booleans use their names in every format. An ordinal with no name is written as a number;
      // a negative one is huge when unsigned and so fails the bound too.
      if ((ADesc.Format() == xfEnumName || AType->IsBoolean) && v < std::uint64_t(AType->EnumNames.size()))
        AOut = AType->EnumNames[int(v)].toStdString();
      else
        AOut = std::to_string(v);
      return;
    }
    case tkFloat: AOut = floatText(floatOf(AValue, AType), AType, ADesc); return;
    case tkSet: AOut = setText(AValue, AType, ADesc); return;
    case tkString: toUtf8(*static_cast<const QString*>(AValue), AOut); return;
    case tkChar: toUtf8(QString(*static_cast<const QChar*>(AValue)), AOut); return;
    case tkArray:
    case tkDynArray: {
      const TTypeInfo* elem = AType->ElemType();
      const std::size_t n = AType->Kind == tkArray ? std::size_t(AType->ElemCount) : AType->DynLength(AValue);
      // An empty dynamic array has no element 0 to take the address of.
      const char* base = AType->Kind == tkArray ? static_cast<const char*>(AValue)
                         : n == 0 ? nullptr
                                  : static_cast<const char*>(AType->DynElement(const_cast<void*>(AValue), 0));
      // The recursive call overwrites its output, so each element goes through item before it
      // joins out.
      std::string out, item;
      for (std::size_t i = 0; i < n; ++i) {
        ValueToText(base + i * AType->ElemSize, elem, ADesc, item);
        if (i) out += ',';
        out += item;
      }
      AOut = out;
      return;
    }
    default: AOut.clear(); return;
  }
}

// AValue must already hold a live object of the type, because strings are assigned and dynamic
// arrays resized in place. A Kind without a case leaves it unchanged.
void TextToValue(std::string_view AText, void* AValue, const TTypeInfo* AType, const TXMLPersistAttribute& ADesc) {
  switch (AType->Kind) {
    case tkInteger: {
      std::uint64_t v = parseInteger(AText);
      if (ADesc.Format() == xfVersion)
        v = TextToVersion(QString::fromUtf8(AText.data(), qsizetype(AText.size())));
      // Keeps the low bytes: "300" stored in one byte becomes 44.
      writeOrdinal(AValue, AType->Size, v);
      return;
    }
    case tkEnumeration: {
      std::uint64_t v = 0;
      if (ADesc.Format() == xfEnumName || AType->IsBoolean) {
        const int i = enumIndex(AType->EnumNames, QString::fromUtf8(AText.data(), qsizetype(AText.size())));
        // An unknown name selects ordinal 0.
        v = i < 0 ? 0 : std::uint64_t(i);
      } else {
        v = parseInteger(AText);
      }
      writeOrdinal(AValue, AType->Size, v);
      return;
    }
    case tkFloat:
      // The float type, not the format, selects date parsing here; empty text is tested first
      // because the date parser would throw on it.
      if (AType->FloatType == ftDateTime || AType->FloatType == ftDate || AType->FloatType == ftTime)
        storeFloat(AValue, AType, AText.empty() ? 0 : XMLTextToDateTime(AText));
      else
        storeFloat(AValue, AType, parseFloat(AText));
      return;
    case tkSet: {
      std::uint64_t bits = 0;
      if (ADesc.Format() == xfEnumName) {
        QString s = QString::fromUtf8(AText.data(), qsizetype(AText.size())).trimmed();
        if (s.startsWith(QLatin1Char('['))) s.remove(0, 1);
        if (s.endsWith(QLatin1Char(']'))) s.chop(1);
        for (const QString& name : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
          const int i = enumIndex(AType->EnumNames, name.trimmed());
          // Names the type does not know are skipped, and the others still count.
          if (i >= 0 && i < 64) bits |= std::uint64_t(1) << i;
        }
      } else {
        bits = parseInteger(AText);
      }
      writeOrdinal(AValue, AType->Size, bits);
      return;
    }
    case tkString:
      *static_cast<QString*>(AValue) = documentText(AText.data(), AText.size());
      return;
    case tkChar: {
      const QString s = QString::fromUtf8(AText.data(), qsizetype(AText.size()));
      *static_cast<QChar*>(AValue) = s.isEmpty() ? QChar() : s[0];
      return;
    }
    case tkArray:
    case tkDynArray: {
      const QStringList values = SplitCommaText(documentText(AText.data(), AText.size()));
      std::size_t n = std::size_t(AType->ElemCount);
      if (AType->Kind == tkDynArray) {
        // A dynamic array takes its length from the text, and must be resized before element
        // addresses are taken. A fixed array ignores surplus values, and elements without a value
        // keep their old content.
        AType->DynResize(AValue, std::size_t(values.size()));
        n = std::size_t(values.size());
      }
      const TTypeInfo* elem = AType->ElemType();
      for (std::size_t i = 0; i < n && i < std::size_t(values.size()); ++i) {
        char* e = AType->Kind == tkArray ? static_cast<char*>(AValue) + i * AType->ElemSize
                                         : static_cast<char*>(AType->DynElement(AValue, i));
        const std::string text = values[int(i)].toStdString();
        // Numeric elements are parsed here directly, without the format in ADesc. Integers pass
        // through a double, so "3.7" is stored as 3.
        if (elem->Kind == tkFloat) storeFloat(e, elem, parseFloat(text));
        else if (elem->Kind == tkInteger || elem->Kind == tkEnumeration)
          writeOrdinal(e, elem->Size, elem->Kind == tkInteger ? truncatedOrdinal(parseFloat(text)) : parseInteger(text));
        else TextToValue(text, e, elem, ADesc);
      }
      return;
    }
    default: return;
  }
}
