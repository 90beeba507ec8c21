#pragma once
// Persistence descriptions: what a type or member stores, under which name
// and in which text form. Attached to types and members in their type
// information (persist/typeinfo.h); read by TXMLSerializer.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

enum TXMLPersistFormat : std::uint8_t {
  xfNormal,             // default text form of the member's kind
  xfEnumName,           // enumerations and sets by value names
  xfHex,                // integers as "0x" + upper-case hex digits
  xfVersion,            // integers as a version text "02.00"
  xfDateTime,           // floating-point values as XML date-time text
  xfFloatFixed,         // fixed-point notation
  xfFloatExp,           // general notation with full precision, no rounding
  xfXMLText,            // the member's text is XML markup forming the element's content
  xfXMLExtended,        // reserved
  xfStrings,            // string list: one Item element with attribute Value per line
  xfStringsNamedItems,  // name=value lines: one Item with attributes Name and Value per line
  xfStringsText,        // string list as one text, lines separated by CR LF
  xfStringsComma        // string list as one comma-separated text
};

enum TXMLPersistList : std::uint8_t {
  xlNone,      // not a list
  xlList,      // variable-length list of items
  xlFixedList  // items exist already and are filled in place
};

enum TXMLPersistOption : std::uint8_t { xoSkip0, xoDontStore, xoDontRestore };
using TXMLPersistOptions = std::uint8_t;  // bit (1 << TXMLPersistOption) per option
constexpr TXMLPersistOptions opt(TXMLPersistOption o) { return TXMLPersistOptions(1u << o); }

// One persistence description. Copyable; the element-name list is created on
// first use and shared by copies until one of them changes it.
class TXMLPersistAttribute {
public:
  TXMLPersistAttribute() = default;
  TXMLPersistAttribute(const QString& AName, TXMLPersistFormat AFormat = xfNormal, int ADigits = 15,
                       TXMLPersistOptions AOpt = 0);
  TXMLPersistAttribute(const char* AName, TXMLPersistFormat AFormat = xfNormal, int ADigits = 15,
                       TXMLPersistOptions AOpt = 0)
      : TXMLPersistAttribute(QString::fromUtf8(AName), AFormat, ADigits, AOpt) {}
  // Element names given as comma-separated text make the description a list (xlList).
  TXMLPersistAttribute(const QString& AName, const QString& AElements);
  TXMLPersistAttribute(const QString& AName, int ADigits);
  static TXMLPersistAttribute WithOptions(const QString& AName, TXMLPersistOptions AOpt);

  // Copies name, format, list kind and element names (not digits and options).
  void Assign(const TXMLPersistAttribute& ASource);

  const QString& Name() const { return FName; }
  void SetName(const QString& AName);
  // The name as UTF-8, kept for the node lookups of the serializer.
  const QByteArray& NameUtf8() const { return FNameUtf8; }
  TXMLPersistFormat Format() const { return FFormat; }
  void SetFormat(TXMLPersistFormat AFormat) { FFormat = AFormat; }
  TXMLPersistList List() const { return FList; }
  void SetList(TXMLPersistList AList) { FList = AList; }
  int Digits() const { return FDigits; }
  TXMLPersistOptions Opt() const { return FOpt; }
  bool Has(TXMLPersistOption o) const { return FOpt & opt(o); }
  const QStringList& ElementNames() const;
  int ElementNameCount() const { return FElementNames ? int(FElementNames->size()) : 0; }
  void SetElementNames(const QString& ACommaText);

private:
  QString FName;
  QByteArray FNameUtf8;
  TXMLPersistFormat FFormat = xfNormal;
  TXMLPersistList FList = xlNone;
  int FDigits = 15;
  TXMLPersistOptions FOpt = 0;
  std::shared_ptr<QStringList> FElementNames;
};
