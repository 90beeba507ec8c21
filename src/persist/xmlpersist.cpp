/*
 * Builds, copies and renames storage descriptions, converting the name to UTF-8 whenever it is
 * set, so that both forms agree and node lookups need no conversion. Copies share one element-name
 * list through a shared pointer, and ElementNames gives an empty list while there is none.
 */
#include "persist/xmlpersist.h"

#include "support/delimitedtext.h"

TXMLPersistAttribute::TXMLPersistAttribute(const QString& AName, TXMLPersistFormat AFormat, int ADigits,
                                           TXMLPersistOptions AOpt)
    : FName(AName), FNameUtf8(AName.toUtf8()), FFormat(AFormat), FDigits(ADigits), FOpt(AOpt) {}

TXMLPersistAttribute::TXMLPersistAttribute(const QString& AName, const QString& AElements)
    : FName(AName), FNameUtf8(AName.toUtf8()) {
  // Empty AElements leaves the description xlNone, without a name list.
  if (!AElements.isEmpty()) {
    SetElementNames(AElements);
    FList = xlList;
  }
}

TXMLPersistAttribute::TXMLPersistAttribute(const QString& AName, int ADigits)
    : FName(AName), FNameUtf8(AName.toUtf8()), FDigits(ADigits) {}

TXMLPersistAttribute TXMLPersistAttribute::WithOptions(const QString& AName, TXMLPersistOptions AOpt) {
  return TXMLPersistAttribute(AName, xfNormal, 15, AOpt);
}

void TXMLPersistAttribute::Assign(const TXMLPersistAttribute& ASource) {
  SetName(ASource.FName);
  FFormat = ASource.FFormat;
  FList = ASource.FList;
  FElementNames = ASource.FElementNames;
}

void TXMLPersistAttribute::SetName(const QString& AName) {
  FName = AName;
  FNameUtf8 = AName.toUtf8();
}

const QStringList& TXMLPersistAttribute::ElementNames() const {
  static const QStringList empty;
  return FElementNames ? *FElementNames : empty;
}

void TXMLPersistAttribute::SetElementNames(const QString& ACommaText) {
  // A new list replaces the pointer, so copies holding the old one keep their names.
  FElementNames = std::make_shared<QStringList>(SplitCommaText(ACommaText));
}
