#pragma once
// TXMLSerializer maps objects and records to XML elements and attributes and
// back, driven only by the persistence descriptions in their type information.

#include "persist/typeinfo.h"
#include "persist/xmlpieces.h"
#include "persist/xmlnode.h"
#include "persist/xmlwriter.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

class TXMLSerializer;

// Returns the XML node of a member: either a given node, or one resolved
// lazily below the parent's node on first use, so that an element is created
// only when something is written into it. Writing goes into a document, or
// straight to a stream of text (then the document node is null).
class TNodeFunction {
public:
  explicit TNodeFunction(TXNode ANode) : FNode(ANode), FResolved(true) {}
  TNodeFunction(TXmlStreamWriter* AStream, TXStreamNode ANode)
      : FStream(AStream), FStreamNode(ANode), FResolved(true) {}
  TNodeFunction(std::string_view AName, TNodeFunction* AParent)
      : FName(AName), FParent(AParent), FStream(AParent->FStream) {}
  TXNode operator()();
  TXStreamNode StreamNode();
  TXmlStreamWriter* Stream() const { return FStream; }
  // True when resolving this function's node, or that of a parent, raised an
  // error: such an error concerns the object that owns the failing name.
  bool Failed() const { return FFailed || (FParent && FParent->Failed()); }

private:
  std::string_view FName;
  TNodeFunction* FParent = nullptr;
  TXNode FNode;
  TXmlStreamWriter* FStream = nullptr;
  TXStreamNode FStreamNode;
  bool FResolved = false;
  bool FFailed = false;
};

// Implemented by objects that prepare or finish their data around persistence.
class IXMLPersistNotify {
public:
  enum TStep { stBeforeRead = 0, stAfterRead = 1, stBeforeWrite = 2, stAfterWrite = 3 };
  virtual ~IXMLPersistNotify() = default;
  // Continue is preset to true; false before reading or writing makes the
  // serializer leave the object alone.
  virtual void XMLLoadNotify(TXMLSerializer& Serializer, TNodeFunction& Node, bool& Continue, int Step) = 0;
};

// Implemented by persistable lists.
class IXMLListHandler {
public:
  virtual ~IXMLListHandler() = default;
  virtual void Clear() = 0;
  // A new item already appended to the list, or nullptr.
  virtual TPersistentObject* AddItem(const TXNode& Node, TXMLSerializer& Serializer) = 0;
  virtual int Count() const = 0;
  virtual TPersistentObject* GetItem(int Index) const = 0;
  // Type of the items, or nullptr.
  virtual const TTypeInfo* ItemClass() const = 0;
};

// An owning list of T objects (T derived from TPersistentObject with a
// parameterless constructor) that persists as a list of its items.
template <class T>
class TXMLPersistentList : public TPersistentObject, public IXMLListHandler {
public:
  static const TTypeInfo* staticType() {
    static const TTypeInfo info =
        TTypeBuilder<TXMLPersistentList<T>, TPersistentObject>("TXMLPersistentList").build();
    return &info;
  }
  const TTypeInfo* ClassType() const override { return staticType(); }

  void Clear() override { FItems.clear(); }
  TPersistentObject* AddItem(const TXNode&, TXMLSerializer&) override {
    FItems.push_back(std::make_unique<T>());
    return FItems.back().get();
  }
  int Count() const override { return int(FItems.size()); }
  TPersistentObject* GetItem(int Index) const override { return FItems[std::size_t(Index)].get(); }
  const TTypeInfo* ItemClass() const override { return T::staticType(); }

  T* Items(int Index) const { return FItems[std::size_t(Index)].get(); }
  T* Add() {
    FItems.push_back(std::make_unique<T>());
    return FItems.back().get();
  }

private:
  std::vector<std::unique_ptr<T>> FItems;
};

class TXMLSerializer {
public:
  // Writes AObject into ANode; see the class comment for how APath names it.
  void XMLOut(TPersistentObject* AObject, pugi::xml_node ANode, const QString& APath);
  void XMLIn(TPersistentObject* AObject, pugi::xml_node ANode, const QString& APath);
  // The same for any value: a record, a list or a scalar at AValue.
  void XMLOutValue(void* AValue, const TTypeInfo* AType, pugi::xml_node ANode, const QString& APath);
  // The same written straight to a stream below its node ANode. Throws
  // TXmlNotStreamable or TXmlSinkFailed (see persist/xmlwriter.h).
  void XMLOut(TPersistentObject* AObject, TXmlStreamWriter& AStream, TXStreamNode ANode, const QString& APath);
  void XMLOutValue(void* AValue, const TTypeInfo* AType, TXmlStreamWriter& AStream, TXStreamNode ANode,
                   const QString& APath);
  void XMLInValue(void* AValue, const TTypeInfo* AType, pugi::xml_node ANode, const QString& APath);

  // Text of the last error caught while walking members ("Error in %s.%s: %s").
  const QString& Error() const { return FError; }
  // The string values of the last read held this many malformed UTF-8
  // sequences, each read as U+FFFD.
  std::size_t InvalidUtf8Count() const { return FInvalidUtf8; }
  bool Writing() const { return FWriting; }

  // While set, list item elements are removed from the document once read,
  // so that a large document gives its memory back while the model grows.
  void SetReleaseReadItems(bool AValue) { FReleaseReadItems = AValue; }
  // Where the items of a list cut out of the document come from (or nullptr).
  void SetPieceSource(IXmlPieceSource* ASource) { FPieces = ASource; }

private:
  void writeValue(void* addr, const TTypeInfo* type, TNodeFunction& parent, const TXMLPersistAttribute* desc);
  void writeMembers(void* owner, const TTypeInfo* type, TNodeFunction& node);
  void writeMember(void* owner, const TMemberInfo& m, TNodeFunction& node);
  void writeList(void* addr, const TTypeInfo* type, TNodeFunction& node, const TXMLPersistAttribute& desc);
  void writeStrings(TStringList& list, TNodeFunction& node, TXMLPersistFormat format);
  void writeStreamStrings(TStringList& list, TNodeFunction& node, TXMLPersistFormat format);
  void writeText(TNodeFunction& node, const TXMLPersistAttribute& desc);
  void stringsText(const TStringList& list, TXMLPersistFormat format);

  bool readValue(void* addr, const TTypeInfo* type, TXNode parent, const TXMLPersistAttribute* desc);
  void readMembers(void* owner, const TTypeInfo* type, TXNode node);
  void readMember(void* owner, const TMemberInfo& m, TXNode node);
  void readList(void* addr, const TTypeInfo* type, TXNode node, const TXMLPersistAttribute& desc);
  void readListItems(void* addr, const TTypeInfo* type, IXMLListHandler* handler, pugi::xml_node ANode,
                     const QByteArray& ASingleName, int ALimit, const TXMLPersistAttribute& AItemDesc);
  bool readItemsOf(void* addr, const TTypeInfo* type, IXMLListHandler* handler, pugi::xml_node AParent,
                   const QByteArray& ASingleName, int ALimit, const TXMLPersistAttribute& AItemDesc, int& ACount);
  void readStrings(TStringList& list, TXNode node, TXMLPersistFormat format);

  TXMLPersistAttribute rootDescription(const TTypeInfo* type, const QString& APath) const;
  // The text of a string value read from the document (as documentText).
  QString stringValue(std::string_view AText);

  // Short string values read before (language codes, mostly), so that a value
  // met again shares its text instead of being decoded and allocated anew.
  struct TShortText {
    std::string Bytes;
    QString Text;
    std::size_t Replaced = 0;  // malformed UTF-8 sequences in Bytes
  };
  static constexpr std::size_t kShortTextMax = 15;
  static constexpr std::size_t kShortTextSlots = 256;
  std::vector<TShortText> FShortTexts;

  QString FError;
  std::size_t FInvalidUtf8 = 0;
  bool FWriting = false;
  bool FReleaseReadItems = false;
  IXmlPieceSource* FPieces = nullptr;
  TXmlStreamWriter* FStream = nullptr;  // set while writing to a stream
  std::string FText;                    // reused text buffer
};

// Storage name rules shared by writing and reading.
// The name refers to a persistence description (ADesc's, or that of AType).
const QByteArray& StorageName(const TXMLPersistAttribute& ADesc, const TTypeInfo* AType);
