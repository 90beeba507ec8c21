#pragma once
// Run-time type information for persistence: each persistable type carries
// its optional type description and the ordered list of its described fields
// and properties, declared next to the type with TTypeBuilder. The serializer
// walks objects through this information and needs no per-class XML code.

#include "persist/xmlpersist.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class IXMLPersistNotify;
class IXMLListHandler;
class TPersistentObject;
struct TTypeInfo;

enum TTypeKind : std::uint8_t {
  tkInteger,      // signed or unsigned, 1 to 8 bytes
  tkEnumeration,  // ordinal with value names; Booleans too
  tkFloat,        // single, double, date-time, date, time
  tkSet,          // bit set over an enumeration
  tkString,       // QString
  tkChar,         // QChar
  tkClass,        // a TPersistentObject; the value address IS the object (or null)
  tkRecord,       // a plain struct with described fields
  tkArray,        // fixed-size array
  tkDynArray,     // std::vector
  tkPointer       // pointer to a value of ElemType
};

enum TFloatType : std::uint8_t { ftSingle, ftDouble, ftDateTime, ftDate, ftTime };

using TTypeFn = const TTypeInfo* (*)();

// One described field or property of a class or record.
struct TMemberInfo {
  QString Name;
  TTypeFn Type = nullptr;
  std::optional<TXMLPersistAttribute> Description;
  bool IsProperty = false;
  // Field: address of the value inside the owner (for class-typed members the
  // object itself). Owner is the object (as TPersistentObject*) or the record.
  void* (*Address)(void* owner) = nullptr;
  // Property accessors on a value of Type; null when not readable / writable.
  void (*Get)(void* owner, void* value) = nullptr;
  void (*Set)(void* owner, const void* value) = nullptr;
  // Class-typed property: the object it refers to.
  TPersistentObject* (*GetObject)(void* owner) = nullptr;
};

struct TTypeInfo {
  QString Name;
  TTypeKind Kind = tkInteger;
  int Size = 0;
  bool Signed = false;
  bool IsBoolean = false;
  TFloatType FloatType = ftDouble;
  QStringList EnumNames;  // enumerations; for sets the names of their elements

  // Arrays, dynamic arrays and pointers.
  TTypeFn ElemType = nullptr;
  int ElemCount = 0;
  std::size_t ElemSize = 0;
  std::size_t (*DynLength)(const void* array) = nullptr;
  void (*DynResize)(void* array, std::size_t count) = nullptr;
  void* (*DynElement)(void* array, std::size_t index) = nullptr;

  // Classes and records.
  TTypeFn Parent = nullptr;
  std::optional<TXMLPersistAttribute> Description;
  std::vector<TMemberInfo> Fields;
  std::vector<TMemberInfo> Properties;
  IXMLPersistNotify* (*AsNotify)(TPersistentObject*) = nullptr;
  IXMLListHandler* (*AsListHandler)(TPersistentObject*) = nullptr;
  bool IsStringList = false;

  // Temporaries of this type, for reading and writing properties.
  void* (*CreateValue)() = nullptr;
  void (*DestroyValue)(void*) = nullptr;

  // The type description, or the nearest ancestor's for a class.
  const TXMLPersistAttribute* TypeDescription() const;
  bool InheritsFrom(const TTypeInfo* AType) const;
};

// Base of every persistable class: gives the serializer the class of the
// object at hand, not the declared class of the member that refers to it.
class TPersistentObject {
public:
  virtual ~TPersistentObject() = default;
  static const TTypeInfo* staticType();
  virtual const TTypeInfo* ClassType() const { return staticType(); }
};

#define KX_OBJECT(Class)             \
public:                              \
  static const TTypeInfo* staticType(); \
  const TTypeInfo* ClassType() const override { return staticType(); }

// Date and time values: days since 1899-12-30, the time of day as fraction.
struct TDateTime {
  double Value = 0;
};
struct TDate {
  double Value = 0;
};
struct TTime {
  double Value = 0;
};

// A set over an enumeration E, one bit per value.
template <class E, class S = std::uint32_t>
struct TSet {
  S Bits = 0;
  TSet() = default;
  TSet(std::initializer_list<E> l) {
    for (E e : l) Include(e);
  }
  bool Contains(E e) const { return Bits & (S(1) << int(e)); }
  void Include(E e) { Bits |= S(1) << int(e); }
  void Exclude(E e) { Bits &= ~(S(1) << int(e)); }
  bool operator==(const TSet& o) const { return Bits == o.Bits; }
  bool operator!=(const TSet& o) const { return Bits != o.Bits; }
};

// Value names of an enumeration: specialise with KX_ENUM_NAMES.
template <class E>
struct TEnumNames {
  static constexpr bool Declared = false;
  static QStringList Names() { return {}; }
  static QString TypeName() { return QStringLiteral("enum"); }
};
QStringList SplitEnumNames(const char* AList);
#define KX_ENUM_NAMES(E, ...)                                                        \
  template <>                                                                        \
  struct TEnumNames<E> {                                                             \
    static constexpr bool Declared = true;                                           \
    static QStringList Names() { return SplitEnumNames(#__VA_ARGS__); }              \
    static QString TypeName() { return QStringLiteral(#E); }                         \
  }

// typeOf<T>(): the type information of T.
template <class T, class Enable = void>
struct TTypeOf;

template <class T>
const TTypeInfo* typeOf() {
  return TTypeOf<std::remove_cv_t<T>>::get();
}

namespace persist_detail {

template <class T, class = void>
struct HasStaticType : std::false_type {};
template <class T>
struct HasStaticType<T, std::void_t<decltype(T::staticType())>> : std::true_type {};

template <class T>
constexpr bool IsObject = std::is_base_of_v<TPersistentObject, T>;

template <class T>
void* createValue() {
  return new T();
}
template <class T>
void destroyValue(void* p) {
  delete static_cast<T*>(p);
}

template <class T>
void setValueOps(TTypeInfo& t) {
  t.CreateValue = &createValue<T>;
  t.DestroyValue = &destroyValue<T>;
}

TTypeInfo makeInteger(const char* name, int size, bool isSigned);
TTypeInfo makeFloat(const char* name, int size, TFloatType ft);

// What a member of type T is to the serializer: its type and value address.
template <class T>
struct MemberTraits {
  static const TTypeInfo* type() { return typeOf<T>(); }
  static void* address(T& v) { return &v; }
};
template <class U>
struct MemberTraits<U*> {
  static const TTypeInfo* type() {
    if constexpr (IsObject<U>) return U::staticType();
    else return typeOf<U*>();
  }
  static void* address(U*& v) {
    if constexpr (IsObject<U>) return static_cast<TPersistentObject*>(v);
    else return &v;
  }
};
template <class U>
struct MemberTraits<std::unique_ptr<U>> {
  static const TTypeInfo* type() { return U::staticType(); }
  static void* address(std::unique_ptr<U>& v) { return static_cast<TPersistentObject*>(v.get()); }
};

template <class C>
C* ownerCast(void* owner) {
  if constexpr (IsObject<C>) return static_cast<C*>(static_cast<TPersistentObject*>(owner));
  else return static_cast<C*>(owner);
}

template <class C, auto M>
void* fieldAddress(void* owner) {
  using T = std::remove_reference_t<decltype(std::declval<C&>().*M)>;
  if constexpr (IsObject<T>) return static_cast<TPersistentObject*>(&(ownerCast<C>(owner)->*M));
  else return MemberTraits<T>::address(ownerCast<C>(owner)->*M);
}

template <class C, auto M>
const TTypeInfo* fieldType() {
  using T = std::remove_reference_t<decltype(std::declval<C&>().*M)>;
  if constexpr (IsObject<T>) return T::staticType();
  else return MemberTraits<T>::type();
}

template <class G>
struct GetterTraits;
template <class C, class R>
struct GetterTraits<R (C::*)() const> {
  using Value = std::decay_t<R>;
};

}  // namespace persist_detail

template <class T>
struct TTypeOf<T, std::enable_if_t<persist_detail::HasStaticType<T>::value>> {
  static const TTypeInfo* get() { return T::staticType(); }
};

template <class T>
struct TTypeOf<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const TTypeInfo* get() {
    static const TTypeInfo info = [] {
      TTypeInfo t = persist_detail::makeInteger("Integer", int(sizeof(T)), std::is_signed_v<T>);
      persist_detail::setValueOps<T>(t);
      return t;
    }();
    return &info;
  }
};

template <>
struct TTypeOf<bool> {
  static const TTypeInfo* get();
};

template <class E>
struct TTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TTypeInfo* get() {
    static const TTypeInfo info = [] {
      TTypeInfo t;
      t.Name = TEnumNames<E>::TypeName();
      t.Kind = tkEnumeration;
      t.Size = int(sizeof(E));
      t.Signed = std::is_signed_v<std::underlying_type_t<E>>;
      t.EnumNames = TEnumNames<E>::Names();
      persist_detail::setValueOps<E>(t);
      return t;
    }();
    return &info;
  }
};

template <class E, class S>
struct TTypeOf<TSet<E, S>> {
  static const TTypeInfo* get() {
    static const TTypeInfo info = [] {
      TTypeInfo t;
      t.Name = QStringLiteral("set of ") + TEnumNames<E>::TypeName();
      t.Kind = tkSet;
      t.Size = int(sizeof(S));
      t.EnumNames = TEnumNames<E>::Names();
      persist_detail::setValueOps<TSet<E, S>>(t);
      return t;
    }();
    return &info;
  }
};

template <>
struct TTypeOf<float> {
  static const TTypeInfo* get();
};
template <>
struct TTypeOf<double> {
  static const TTypeInfo* get();
};
template <>
struct TTypeOf<TDateTime> {
  static const TTypeInfo* get();
};
template <>
struct TTypeOf<TDate> {
  static const TTypeInfo* get();
};
template <>
struct TTypeOf<TTime> {
  static const TTypeInfo* get();
};
template <>
struct TTypeOf<QString> {
  static const TTypeInfo* get();
};
template <>
struct TTypeOf<QChar> {
  static const TTypeInfo* get();
};

template <class E, std::size_t N>
struct TTypeOf<std::array<E, N>> {
  static const TTypeInfo* get() {
    static const TTypeInfo info = [] {
      TTypeInfo t;
      t.Name = QStringLiteral("array");
      t.Kind = tkArray;
      t.ElemType = &typeOf<E>;
      t.ElemCount = int(N);
      t.ElemSize = sizeof(E);
      persist_detail::setValueOps<std::array<E, N>>(t);
      return t;
    }();
    return &info;
  }
};

template <class E>
struct TTypeOf<std::vector<E>> {
  static const TTypeInfo* get() {
    static const TTypeInfo info = [] {
      TTypeInfo t;
      t.Name = QStringLiteral("dynamic array");
      t.Kind = tkDynArray;
      t.ElemType = &typeOf<E>;
      t.ElemSize = sizeof(E);
      t.DynLength = [](const void* a) { return static_cast<const std::vector<E>*>(a)->size(); };
      t.DynResize = [](void* a, std::size_t n) { static_cast<std::vector<E>*>(a)->resize(n); };
      t.DynElement = [](void* a, std::size_t i) -> void* { return &(*static_cast<std::vector<E>*>(a))[i]; };
      persist_detail::setValueOps<std::vector<E>>(t);
      return t;
    }();
    return &info;
  }
};

template <class U>
struct TTypeOf<U*, std::enable_if_t<!persist_detail::IsObject<U>>> {
  static const TTypeInfo* get() {
    static const TTypeInfo info = [] {
      TTypeInfo t;
      t.Name = QStringLiteral("pointer");
      t.Kind = tkPointer;
      t.ElemType = &typeOf<U>;
      persist_detail::setValueOps<U*>(t);
      return t;
    }();
    return &info;
  }
};

// Declares the type information of a class (derived from TPersistentObject,
// with KX_OBJECT) or of a record (a struct with a static staticType()).
template <class C, class Parent = void>
class TTypeBuilder {
public:
  explicit TTypeBuilder(const char* AName) {
    FInfo.Name = QString::fromUtf8(AName);
    if constexpr (persist_detail::IsObject<C>) {
      FInfo.Kind = tkClass;
      if constexpr (!std::is_void_v<Parent>) FInfo.Parent = &Parent::staticType;
      if constexpr (std::is_base_of_v<IXMLPersistNotify, C>)
        FInfo.AsNotify = [](TPersistentObject* o) -> IXMLPersistNotify* { return static_cast<C*>(o); };
      if constexpr (std::is_base_of_v<IXMLListHandler, C>)
        FInfo.AsListHandler = [](TPersistentObject* o) -> IXMLListHandler* { return static_cast<C*>(o); };
    } else {
      FInfo.Kind = tkRecord;
      persist_detail::setValueOps<C>(FInfo);
    }
  }

  TTypeBuilder& describe(const TXMLPersistAttribute& ADescription) {
    FInfo.Description = ADescription;
    return *this;
  }

  template <auto M>
  TTypeBuilder& field(const char* AName, std::optional<TXMLPersistAttribute> ADescription) {
    TMemberInfo m;
    m.Name = QString::fromUtf8(AName);
    m.Type = &persist_detail::fieldType<C, M>;
    m.Description = std::move(ADescription);
    m.Address = &persist_detail::fieldAddress<C, M>;
    FInfo.Fields.push_back(std::move(m));
    return *this;
  }

  // A property with a getter "V Get() const" and/or a setter "void Set(const V&)".
  template <auto Getter, auto Setter = nullptr>
  TTypeBuilder& property(const char* AName, std::optional<TXMLPersistAttribute> ADescription) {
    using V = typename persist_detail::GetterTraits<decltype(Getter)>::Value;
    TMemberInfo m;
    m.Name = QString::fromUtf8(AName);
    m.Description = std::move(ADescription);
    m.IsProperty = true;
    if constexpr (std::is_pointer_v<V> && persist_detail::IsObject<std::remove_pointer_t<V>>) {
      m.Type = &std::remove_pointer_t<V>::staticType;
      m.GetObject = [](void* owner) -> TPersistentObject* {
        return (persist_detail::ownerCast<C>(owner)->*Getter)();
      };
    } else {
      m.Type = &typeOf<V>;
      m.Get = [](void* owner, void* value) { *static_cast<V*>(value) = (persist_detail::ownerCast<C>(owner)->*Getter)(); };
      if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>)
        m.Set = [](void* owner, const void* value) {
          (persist_detail::ownerCast<C>(owner)->*Setter)(*static_cast<const V*>(value));
        };
    }
    FInfo.Properties.push_back(std::move(m));
    return *this;
  }

  // A write-only property (no getter).
  template <auto Setter, class V>
  TTypeBuilder& writeOnlyProperty(const char* AName, std::optional<TXMLPersistAttribute> ADescription) {
    TMemberInfo m;
    m.Name = QString::fromUtf8(AName);
    m.Description = std::move(ADescription);
    m.IsProperty = true;
    m.Type = &typeOf<V>;
    m.Set = [](void* owner, const void* value) {
      (persist_detail::ownerCast<C>(owner)->*Setter)(*static_cast<const V*>(value));
    };
    FInfo.Properties.push_back(std::move(m));
    return *this;
  }

  TTypeBuilder& stringList() {
    FInfo.IsStringList = true;
    return *this;
  }

  TTypeInfo build() { return std::move(FInfo); }

private:
  TTypeInfo FInfo;
};

// A string list as the serializer knows it: lines, optionally name=value.
class TStringList : public TPersistentObject {
  KX_OBJECT(TStringList)
public:
  QStringList Lines;
  // Name part of line i (before the first "="), value part after it.
  QString NameOf(int i) const;
  QString ValueFromIndex(int i) const;
  int IndexOfName(const QString& AName) const;  // ASCII case-insensitive
  QString Value(const QString& AName) const;
  // Sets name=value; an empty value removes the name.
  void SetValue(const QString& AName, const QString& AValue);
};
