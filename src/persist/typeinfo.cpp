/*
 * Supplies the type records of the built-in value types and of TStringList, the ancestor walks
 * over such records, and name=value access to a list's lines. Each record is a function-local
 * static, filled on the first call and returned by address from then on, so one type has one
 * address and types can be compared by pointer. Parents are held as functions, so a walk upwards
 * fetches each ancestor's record as it reaches it.
 */
#include "persist/typeinfo.h"

#include "support/delimitedtext.h"

const TXMLPersistAttribute* TTypeInfo::TypeDescription() const {
  // The nearest description wins: a class's own hides its ancestors'. Types without a Parent end
  // the walk after one step.
  for (const TTypeInfo* t = this; t; t = t->Parent ? t->Parent() : nullptr)
    if (t->Description) return &*t->Description;
  return nullptr;
}

bool TTypeInfo::InheritsFrom(const TTypeInfo* AType) const {
  // Starts at this type itself, so a type counts as inheriting from itself; a null AType gives
  // false.
  for (const TTypeInfo* t = this; t; t = t->Parent ? t->Parent() : nullptr)
    if (t == AType) return true;
  return false;
}

const TTypeInfo* TPersistentObject::staticType() {
  static const TTypeInfo info = TTypeBuilder<TPersistentObject>("TPersistentObject").build();
  return &info;
}

QStringList SplitEnumNames(const char* AList) {
  QStringList names;
  // KX_ENUM_NAMES passes its arguments as one string, so "a, b" splits into "a" and " b", and the
  // trim drops the blank.
  for (const QString& s : QString::fromUtf8(AList).split(QLatin1Char(','), Qt::SkipEmptyParts))
    names.append(s.trimmed());
  return names;
}

namespace persist_detail {

// CreateValue and DestroyValue stay null here, as only the caller knows the C++ type; it adds them
// with setValueOps.
TTypeInfo makeInteger(const char* name, int size, bool isSigned) {
  TTypeInfo t;
  t.Name = QString::fromUtf8(name);
  t.Kind = tkInteger;
  t.Size = size;
  t.Signed = isSigned;
  return t;
}

TTypeInfo makeFloat(const char* name, int size, TFloatType ft) {
  TTypeInfo t;
  t.Name = QString::fromUtf8(name);
  t.Kind = tkFloat;
  t.Size = size;
  t.FloatType = ft;
  return t;
}

}  // namespace persist_detail

using namespace persist_detail;

const TTypeInfo* TTypeOf<bool>::get() {
  static const TTypeInfo info = [] {
    TTypeInfo t;
    t.Name = QStringLiteral("Boolean");
    t.Kind = tkEnumeration;
    t.Size = int(sizeof(bool));
    t.IsBoolean = true;
    // The order matches the ordinals: false is 0, true is 1.
    t.EnumNames = {QStringLiteral("False"), QStringLiteral("True")};
    setValueOps<bool>(t);
    return t;
  }();
  return &info;
}

#define KX_FLOAT_TYPE(T, NAME, FT)                          \
  const TTypeInfo* TTypeOf<T>::get() {                      \
    static const TTypeInfo info = [] {                      \
      TTypeInfo t = makeFloat(NAME, int(sizeof(T)), FT);    \
      setValueOps<T>(t);                                    \
      return t;                                             \
    }();                                                    \
    return &info;                                           \
  }
KX_FLOAT_TYPE(float, "Single", ftSingle)
KX_FLOAT_TYPE(double, "Double", ftDouble)
KX_FLOAT_TYPE(TDateTime, "TDateTime", ftDateTime)
KX_FLOAT_TYPE(TDate, "TDate", ftDate)
KX_FLOAT_TYPE(TTime, "TTime", ftTime)
#undef KX_FLOAT_TYPE

const TTypeInfo* TTypeOf<QString>::get() {
  static const TTypeInfo info = [] {
    TTypeInfo t;
    t.Name = QStringLiteral("string");
    t.Kind = tkString;
    setValueOps<QString>(t);
    return t;
  }();
  return &info;
}

const TTypeInfo* TTypeOf<QChar>::get() {
  static const TTypeInfo info = [] {
    TTypeInfo t;
    t.Name = QStringLiteral("Char");
    t.Kind = tkChar;
    t.Size = 2;
    setValueOps<QChar>(t);
    return t;
  }();
  return &info;
}

const TTypeInfo* TStringList::staticType() {
  static const TTypeInfo info =
      TTypeBuilder<TStringList, TPersistentObject>("TStringList").stringList().build();
  return &info;
}

// Splits at the first "=" only: "a=b=c" has the name "a" and the value "b=c". The index must be
// valid.
QString TStringList::NameOf(int i) const {
  const QString& s = Lines[i];
  const int p = int(s.indexOf(QLatin1Char('=')));
  return p < 0 ? s : s.left(p);
}

QString TStringList::ValueFromIndex(int i) const {
  const QString& s = Lines[i];
  const int p = int(s.indexOf(QLatin1Char('=')));
  return p < 0 ? QString() : s.mid(p + 1);
}

int TStringList::IndexOfName(const QString& AName) const {
  for (int i = 0; i < Lines.size(); ++i) {
    const QString& s = Lines[i];
    const int p = int(s.indexOf(QLatin1Char('=')));
    // Lines without "=" never match, though NameOf returns them whole; among duplicates the first
    // wins.
    if (p >= 0 && SameText(s.left(p), AName)) return i;
  }
  return -1;
}

QString TStringList::Value(const QString& AName) const {
  const int i = IndexOfName(AName);
  return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValue(const QString& AName, const QString& AValue) {
  const int i = IndexOfName(AName);
  if (AValue.isEmpty()) {
    if (i >= 0) Lines.removeAt(i);
  } else if (i >= 0) {
    // Keeps the line's position but takes the caller's spelling: "Color=1" set through "color" to
    // 2 becomes "color=2".
    Lines[i] = AName + QLatin1Char('=') + AValue;
  } else {
    Lines.append(AName + QLatin1Char('=') + AValue);
  }
}
