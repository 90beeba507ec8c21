/*
 * Stores objects and values as XML and reads them back, driven by their type information. The
 * public calls reset FError, choose a root description and enter writeValue or readValue, which
 * sort a value into list, string list, members or plain text and are entered again for items and
 * members. Writing goes to a pugixml tree, or to a stream while FStream is set, through node
 * functions that put off making an element until it is asked for. FText is the one buffer for
 * outgoing text, so it must be stored before the next value is converted.
 */
#include "persist/xmlserializer.h"

#include "persist/xmlvalue.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"

#include <cstring>

namespace {

// One shared description named "." per format. Lists hand it to their items, so that an item is
// stored at the element already made for it, in the list's format, and not in a child of that
// element.
const TXMLPersistAttribute& dotDescription(TXMLPersistFormat AFormat) {
  static TXMLPersistAttribute descs[xfStringsComma + 1];
  static bool init = false;
  if (!init) {
    for (int f = 0; f <= xfStringsComma; ++f) descs[f] = TXMLPersistAttribute(".", TXMLPersistFormat(f));
    init = true;
  }
  return descs[AFormat];
}

bool isStringListFormat(TXMLPersistFormat f) { return f >= xfStrings && f <= xfStringsComma; }

// "Item%d" with index 2 gives "Item2"; "%%" gives "%".
QString formatName(const QString& AName, int AIndex) {
  if (!AName.contains(QLatin1Char('%'))) return AName;
  QString out;
  for (int i = 0; i < AName.size(); ++i) {
    // A '%' before any other character, or at the end, is kept as it stands. The character after
    // "%%" is not looked at again as a placeholder: "%%d" gives "%d".
    if (AName[i] == QLatin1Char('%') && i + 1 < AName.size()) {
      const QChar c = AName[i + 1];
      if (c == QLatin1Char('d') || c == QLatin1Char('D')) {
        out += QString::number(AIndex);
        ++i;
        continue;
      }
      if (c == QLatin1Char('%')) {
        out += QLatin1Char('%');
        ++i;
        continue;
      }
    }
    out += AName[i];
  }
  return out;
}

// Ignores case for ASCII letters only, so "item" matches "ITEM"; bytes of other characters must be
// equal.
bool sameAsciiName(const char* a, const QByteArray& b) {
  const std::size_t n = std::strlen(a);
  if (n != std::size_t(b.size())) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[qsizetype(i)];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

const QByteArray& dotName() {
  static const QByteArray dot(".");
  return dot;
}

std::string_view view(const QByteArray& b) { return std::string_view(b.constData(), std::size_t(b.size())); }

[[noreturn]] void raise(const QString& AFormat, const QString& AArg) { throw Exception(AFormat.arg(AArg)); }

// The class of the object at hand for class-typed values.
const TTypeInfo* actualType(void* addr, const TTypeInfo* type) {
  // A member declared with a base class may hold a derived object; its own class decides which
  // members are stored.
  if (type && type->Kind == tkClass && addr) return static_cast<TPersistentObject*>(addr)->ClassType();
  return type;
}

}  // namespace

TXNode TNodeFunction::operator()() {
  if (!FResolved && !FStream) {
    // The parent is resolved first, so asking for a deep node makes the whole chain above it. This
    // stands outside the try: a failure up there is marked on the parent's function, not on this
    // one.
    const TXNode parent = (*FParent)();
    if (!parent.IsNull()) {
      try {
        FNode = FindNodePath(parent.Elem, FName, true);
      } catch (...) {
        FFailed = true;
        throw;
      }
    }
    // Set for a null parent too, so the null result is kept. After an exception it stays false and
    // the next call tries again.
    FResolved = true;
  }
  return FNode;
}

TXStreamNode TNodeFunction::StreamNode() {
  if (!FResolved && FStream) {
    const TXStreamNode parent = FParent->StreamNode();
    if (!parent.IsNull()) {
      try {
        FStreamNode = FStream->Find(parent, FName, false);
      } catch (...) {
        FFailed = true;
        throw;
      }
    }
    FResolved = true;
  }
  return FStreamNode;
}

const QByteArray& StorageName(const TXMLPersistAttribute& ADesc, const TTypeInfo* AType) {
  // The description's own name wins, then the name of the type, then for arrays the name of the
  // element type. The result refers into the description that supplied it and lives no longer than
  // that.
  if (!ADesc.Name().isEmpty()) return ADesc.NameUtf8();
  if (AType) {
    if (const TXMLPersistAttribute* td = AType->TypeDescription(); td && !td->Name().isEmpty())
      return td->NameUtf8();
    if ((AType->Kind == tkArray || AType->Kind == tkDynArray) && AType->ElemType) {
      if (const TXMLPersistAttribute* ed = AType->ElemType()->TypeDescription(); ed && !ed->Name().isEmpty())
        return ed->NameUtf8();
    }
  }
  raise(QStringLiteral("No storage name specified for \"%1\""), AType ? AType->Name : QString());
}

TXMLPersistAttribute TXMLSerializer::rootDescription(const TTypeInfo* type, const QString& APath) const {
  const TXMLPersistAttribute* td = type ? type->TypeDescription() : nullptr;
  // Without a path the type's description is used whole, options and digits included. With a path
  // only format, list kind and element names are taken over, so xoDontStore or xoDontRestore on
  // the type has no effect at a root named by the caller.
  if (APath.isEmpty() && td) return *td;
  TXMLPersistAttribute desc(APath);
  // Assign overwrites the name, so the path has to be set again after it.
  if (td) desc.Assign(*td), desc.SetName(APath);
  return desc;
}

void TXMLSerializer::XMLOut(TPersistentObject* AObject, pugi::xml_node ANode, const QString& APath) {
  XMLOutValue(AObject, AObject ? AObject->ClassType() : nullptr, ANode, APath);
}

void TXMLSerializer::XMLIn(TPersistentObject* AObject, pugi::xml_node ANode, const QString& APath) {
  XMLInValue(AObject, AObject ? AObject->ClassType() : nullptr, ANode, APath);
}

void TXMLSerializer::XMLOutValue(void* AValue, const TTypeInfo* AType, pugi::xml_node ANode, const QString& APath) {
  FError.clear();
  FWriting = true;
  const TXMLPersistAttribute desc = rootDescription(actualType(AValue, AType), APath);
  TNodeFunction root{TXNode(ANode)};
  writeValue(AValue, AType, root, &desc);
}

void TXMLSerializer::XMLOut(TPersistentObject* AObject, TXmlStreamWriter& AStream, TXStreamNode ANode,
                            const QString& APath) {
  XMLOutValue(AObject, AObject ? AObject->ClassType() : nullptr, AStream, ANode, APath);
}

void TXMLSerializer::XMLOutValue(void* AValue, const TTypeInfo* AType, TXmlStreamWriter& AStream, TXStreamNode ANode,
                                 const QString& APath) {
  FError.clear();
  FWriting = true;
  const TXMLPersistAttribute desc = rootDescription(actualType(AValue, AType), APath);
  TNodeFunction root(&AStream, ANode);
  // Set for this one write only and cleared on both ways out; otherwise the next write to a tree
  // would still take the stream branches.
  FStream = &AStream;
  try {
    writeValue(AValue, AType, root, &desc);
  } catch (...) {
    FStream = nullptr;
    throw;
  }
  FStream = nullptr;
}

void TXMLSerializer::XMLInValue(void* AValue, const TTypeInfo* AType, pugi::xml_node ANode, const QString& APath) {
  FError.clear();
  // Counts the replaced malformed sequences of one read; stringValue and readStrings add to it.
  FInvalidUtf8 = 0;
  FWriting = false;
  const TTypeInfo* type = actualType(AValue, AType);
  if (APath.isEmpty() && !(type && type->TypeDescription()))
    raise(QStringLiteral("No node specified for \"%1\""), type ? type->Name : QString());
  const TXMLPersistAttribute desc = rootDescription(type, APath);
  readValue(AValue, AType, TXNode(ANode), &desc);
}

// ---------------------------------------------------------------- writing

void TXMLSerializer::writeValue(void* addr, const TTypeInfo* type, TNodeFunction& parent,
                                const TXMLPersistAttribute* desc) {
  if (!addr) return;
  if (type && type->Kind == tkPointer) {
    // One level of indirection is followed. A null pointer stores nothing, not even an empty
    // element.
    addr = *static_cast<void**>(addr);
    type = type->ElemType();
    if (!addr) return;
  }
  type = actualType(addr, type);
  if (!desc) {
    desc = type ? type->TypeDescription() : nullptr;
    if (!desc) raise(QStringLiteral("No node specified for \"%1\""), type ? type->Name : QString());
  }
  if (desc->Has(xoDontStore)) return;
  if (!type) raise(QStringLiteral("No type information found for %1"), desc->Name());

  // With the name "." the value shares the node of its parent, and the function for an own node is
  // never called and so makes nothing.
  const bool dot = desc->Name() == QLatin1String(".");
  const QByteArray& name = dot ? dotName() : StorageName(*desc, type);
  TNodeFunction own(view(name), &parent);
  TNodeFunction& node = dot ? parent : own;

  bool list = desc->List() != xlNone;
  const bool isObject = type->Kind == tkClass;
  const bool composite = (isObject || type->Kind == tkRecord) && desc->Format() != xfXMLText;
  TPersistentObject* obj = isObject ? static_cast<TPersistentObject*>(addr) : nullptr;
  IXMLPersistNotify* notify = obj && type->AsNotify ? type->AsNotify(obj) : nullptr;
  if (notify) {
    // The object may do its own writing at the node and clear cont. Then its members are left
    // alone and the stAfterWrite call is left out as well.
    bool cont = true;
    notify->XMLLoadNotify(*this, node, cont, IXMLPersistNotify::stBeforeWrite);
    if (!cont) return;
  }
  // A class with a list handler is written as a list even when its description says xlNone.
  if (obj && type->AsListHandler) list = true;

  if (list) {
    writeList(addr, type, node, *desc);
  } else if (composite) {
    if (type->IsStringList && isStringListFormat(desc->Format()))
      writeStrings(*static_cast<TStringList*>(obj), node, desc->Format());
    else
      writeMembers(obj ? static_cast<void*>(obj) : addr, type, node);
  } else {
    ValueToText(addr, type, *desc, FText);
    // An empty text makes no element or attribute. readValue treats a missing node as empty text,
    // so an empty string still comes back empty.
    if (!FText.empty()) writeText(node, *desc);
  }
  if (notify) {
    bool cont = true;
    notify->XMLLoadNotify(*this, node, cont, IXMLPersistNotify::stAfterWrite);
  }
}

// Stores FText, the text of a scalar value, at its node.
void TXMLSerializer::writeText(TNodeFunction& node, const TXMLPersistAttribute& desc) {
  // An attribute holds no markup: it takes the text as its value.
  if (FStream) {
    // The node is made here, and its parents with it, now that there is text to put into it.
    const TXStreamNode n = node.StreamNode();
    if (n.IsNull()) return;
    if (desc.Format() == xfXMLText && !n.IsAttribute()) FStream->SetMarkup(n, FText);
    else FStream->SetText(n, FText);
    return;
  }
  TXNode n = node();
  if (desc.Format() == xfXMLText && !n.IsAttribute()) {
    pugi::xml_document doc;
    // The path may have led to an element that already has content, which would otherwise mix with
    // the new markup.
    n.Elem.remove_children();
    n.Elem.remove_attributes();
    if (doc.load_buffer(FText.data(), FText.size())) {
      // The outermost tag of the markup only wraps it: its attributes and children move to the
      // node, its name is dropped. Text <a x="1"><b/></a> stored at node c gives <c
      // x="1"><b/></c>. NodeMarkup supplies such a wrapping tag again on reading.
      pugi::xml_node src = doc.document_element();
      for (pugi::xml_attribute a = src.first_attribute(); a; a = a.next_attribute()) n.Elem.append_copy(a);
      for (pugi::xml_node c = src.first_child(); c; c = c.next_sibling()) n.Elem.append_copy(c);
    }
  } else {
    n.SetText(FText);
  }
}

void TXMLSerializer::writeMember(void* owner, const TMemberInfo& m, TNodeFunction& node) {
  const TTypeInfo* type = m.Type();
  const TXMLPersistAttribute* desc = &*m.Description;
  // A field is written from its place in the owner, and an object property from the object its
  // getter returns. Other properties have no address, so their value goes through a temporary.
  if (!m.IsProperty) {
    writeValue(m.Address(owner), type, node, desc);
  } else if (m.GetObject) {
    writeValue(m.GetObject(owner), type, node, desc);
  } else if (m.Get) {
    void* tmp = type->CreateValue();
    try {
      m.Get(owner, tmp);
      writeValue(tmp, type, node, desc);
    } catch (...) {
      // Writing can throw, for instance on an invalid node name, and the temporary has to be
      // destroyed on that way too.
      type->DestroyValue(tmp);
      throw;
    }
    type->DestroyValue(tmp);
  }
}

void TXMLSerializer::writeMembers(void* owner, const TTypeInfo* type, TNodeFunction& node) {
  const TMemberInfo* current = nullptr;
  try {
    // Fields of the class and then of its ancestors come first, then the properties in the same
    // order. This fixes the order of elements in the document.
    for (int pass = 0; pass < 2; ++pass)
      for (const TTypeInfo* t = type; t; t = t->Parent ? t->Parent() : nullptr)
        for (const TMemberInfo& m : pass == 0 ? t->Fields : t->Properties) {
          if (!m.Description) continue;
          current = &m;
          writeMember(owner, m, node);
        }
  } catch (const Exception& e) {
    // The element of this object itself could not be made (its name, or an
    // enclosing one, is invalid): that is an error of the enclosing object,
    // or of the caller for the root.
    if (node.Failed()) throw;
    // The error ends this object: members after the failing one are not written. The enclosing
    // object goes on with its next member, and a later error replaces this text.
    FError = QStringLiteral("Error in %1.%2: %3").arg(type->Name, current ? current->Name : QString(), e.Message());
  }
}

void TXMLSerializer::writeList(void* addr, const TTypeInfo* type, TNodeFunction& node,
                               const TXMLPersistAttribute& desc) {
  IXMLListHandler* handler = nullptr;
  int n = 0;
  if (type->Kind == tkClass) {
    handler = type->AsListHandler ? type->AsListHandler(static_cast<TPersistentObject*>(addr)) : nullptr;
    if (!handler) raise(QStringLiteral("Class %1 does not support persistence."), type->Name);
    n = handler->Count();
  } else if (type->Kind == tkArray) {
    n = type->ElemCount;
  } else if (type->Kind == tkDynArray) {
    n = int(type->DynLength(addr));
  }
  // Returning before the node is asked for keeps an empty list from leaving an element.
  if (n == 0) return;
  const QStringList& names = desc.ElementNames();
  // A single name serves all items, while several names must cover them: three names do for two
  // items but not for four.
  if (names.size() > 1 && names.size() < n) raise(QStringLiteral("Not enough storage names in %1"), desc.Name());
  const TXMLPersistAttribute& itemDesc = dotDescription(desc.Format());
  // Both calls are needed but only one resolves anything: a function bound to a stream makes no
  // tree node, and one without a stream gives no stream node.
  const TXNode listNode = node();
  const TXStreamNode streamList = node.StreamNode();
  if (FStream ? (streamList.IsNull() || streamList.IsAttribute()) : (listNode.IsNull() || listNode.IsAttribute()))
    return;
  std::string itemName;
  for (int i = 0; i < n; ++i) {
    void* item;
    const TTypeInfo* itemType;
    if (handler) {
      TPersistentObject* o = handler->GetItem(i);
      item = o;
      // A null item takes its name from the handler's item class. Its element is made before
      // writeValue passes over the null, so it stays in the document as an empty one.
      itemType = o ? o->ClassType() : handler->ItemClass();
    } else {
      itemType = type->ElemType();
      item = type->Kind == tkArray ? static_cast<char*>(addr) + std::size_t(i) * type->ElemSize
                                   : type->DynElement(addr, std::size_t(i));
    }
    if (!names.isEmpty()) {
      // Past the end of the names the first one is used, which happens only with a single name:
      // "Item%d" gives "Item0", "Item1" and so on, while "Item" repeats.
      itemName = formatName(names[i < names.size() ? i : 0], i).toStdString();
    } else {
      // The empty description makes StorageName fall back to the name of the item's type.
      const QByteArray sn = StorageName(TXMLPersistAttribute(), itemType);
      itemName = formatName(QString::fromUtf8(sn), i).toStdString();
    }
    if (FStream) {
      TNodeFunction itemNode(FStream, FStream->Find(streamList, itemName, true));
      writeValue(item, itemType, itemNode, &itemDesc);
    } else {
      // A new element is forced for each item; looking the name up instead would put items of
      // equal name into one element.
      TNodeFunction itemNode{FindNodePath(listNode.Elem, itemName, true, true)};
      writeValue(item, itemType, itemNode, &itemDesc);
    }
  }
}

void TXMLSerializer::writeStrings(TStringList& list, TNodeFunction& node, TXMLPersistFormat format) {
  // Like an empty list, a string list without lines leaves no element.
  if (list.Lines.isEmpty()) return;
  if (FStream) return writeStreamStrings(list, node, format);
  TXNode n = node();
  if (n.IsNull()) return;
  switch (format) {
    case xfStrings:
      for (const QString& line : list.Lines) {
        pugi::xml_node item = n.Elem.append_child("Item");
        toUtf8(line, FText);
        TXNode(item, item.append_attribute("Value")).SetText(FText);
      }
      break;
    case xfStringsNamedItems:
      for (int i = 0; i < list.Lines.size(); ++i) {
        pugi::xml_node item = n.Elem.append_child("Item");
        toUtf8(list.NameOf(i), FText);
        TXNode(item, item.append_attribute("Name")).SetText(FText);
        toUtf8(list.ValueFromIndex(i), FText);
        TXNode(item, item.append_attribute("Value")).SetText(FText);
      }
      break;
    default:
      // The remaining formats hold the whole list in one text, which can also go into an
      // attribute.
      stringsText(list, format);
      n.SetText(FText);
      break;
  }
}

// The same as writeStrings, to the stream.
void TXMLSerializer::writeStreamStrings(TStringList& list, TNodeFunction& node, TXMLPersistFormat format) {
  const TXStreamNode n = node.StreamNode();
  if (n.IsNull()) return;
  switch (format) {
    case xfStrings:
      for (const QString& line : list.Lines) {
        const TXStreamNode item = FStream->Find(n, "Item", true);
        toUtf8(line, FText);
        FStream->SetText(FStream->Find(item, "@Value", true), FText);
      }
      break;
    case xfStringsNamedItems:
      for (int i = 0; i < list.Lines.size(); ++i) {
        const TXStreamNode item = FStream->Find(n, "Item", true);
        toUtf8(list.NameOf(i), FText);
        FStream->SetText(FStream->Find(item, "@Name", true), FText);
        toUtf8(list.ValueFromIndex(i), FText);
        FStream->SetText(FStream->Find(item, "@Value", true), FText);
      }
      break;
    default:
      stringsText(list, format);
      FStream->SetText(n, FText);
      break;
  }
}

// FText of a string list stored as one text (xfStringsText, xfStringsComma).
void TXMLSerializer::stringsText(const TStringList& list, TXMLPersistFormat format) {
  if (format == xfStringsText) {
    QString text;
    // The last line gets its CR LF too: lines a and b give "a\r\nb\r\n". A list of one empty line
    // thus gives "\r\n" and stays distinct from a list without lines.
    for (const QString& line : list.Lines) text += line + QLatin1String("\r\n");
    toUtf8(text, FText);
  } else {
    toUtf8(JoinCommaText(list.Lines), FText);
  }
}

// ---------------------------------------------------------------- reading

bool TXMLSerializer::readValue(void* addr, const TTypeInfo* type, TXNode parent, const TXMLPersistAttribute* desc) {
  // The result is true only when the value was converted from text; readMember then hands its
  // temporary to the property's setter.
  if (!addr) return false;
  if (type && type->Kind == tkPointer) {
    addr = *static_cast<void**>(addr);
    type = type->ElemType();
    if (!addr) return false;
  }
  type = actualType(addr, type);
  if (!desc) {
    desc = type ? type->TypeDescription() : nullptr;
    if (!desc) raise(QStringLiteral("No node specified for \"%1\""), type ? type->Name : QString());
  }
  if (desc->Has(xoDontRestore)) return false;
  if (!type) raise(QStringLiteral("No type information found for %1"), desc->Name());

  const bool dot = desc->Name() == QLatin1String(".");
  const QByteArray& name = dot ? dotName() : StorageName(*desc, type);
  // Reading looks nodes up without creating them, so a path that is not there gives a null node
  // and the document is not changed.
  const TXNode node = dot ? parent : (parent.IsNull() || parent.IsAttribute()
                                          ? TXNode()
                                          : FindNodePath(parent.Elem, view(name), false));

  const bool isObject = type->Kind == tkClass;
  TPersistentObject* obj = isObject ? static_cast<TPersistentObject*>(addr) : nullptr;
  IXMLPersistNotify* notify = obj && type->AsNotify ? type->AsNotify(obj) : nullptr;
  // Wraps the node already found, because notifications take a node function in both directions.
  TNodeFunction nodeFn{node};
  if (notify) {
    bool cont = true;
    notify->XMLLoadNotify(*this, nodeFn, cont, IXMLPersistNotify::stBeforeRead);
    if (!cont) return false;
  }
  const bool list = desc->List() != xlNone || (obj && type->AsListHandler);
  const bool composite = isObject || (type->Kind == tkRecord && desc->Format() != xfXMLText);
  bool result = false;
  if (list && (isObject || type->Kind == tkArray || type->Kind == tkDynArray)) {
    // Called for a missing node as well: readList empties a variable-length list before it looks
    // for items, so a list absent from the document ends up empty.
    readList(addr, type, node, *desc);
  } else if (composite) {
    // Unlike a list or a text, an object or record whose element is missing keeps its present
    // contents.
    if (!node.IsNull()) {
      if (type->IsStringList && isStringListFormat(desc->Format()))
        readStrings(*static_cast<TStringList*>(obj), node, desc->Format());
      else
        readMembers(addr, type, node);
    }
  } else {
    // This is only a view, of the document's own text or of markup below, so markup has to live
    // until the value is converted.
    std::string_view text;
    std::string markup;
    if (!node.IsNull()) {
      if (desc->Format() == xfXMLText && !node.IsAttribute()) {
        markup = NodeMarkup(node.Elem).toStdString();
        text = markup;
      } else {
        text = node.Text();
      }
    } else if (!parent.IsNull() && !parent.IsAttribute() && parent.Elem.first_child()) {
      // An element without children yields no text by any path: the value
      // reads as empty either way (most often an attribute left out).
      QString fallback;
      if (GetNodeText(parent.Elem, QString::fromUtf8(name), fallback)) {
        markup = fallback.toStdString();
        text = markup;
      }
    }
    if (type->Kind == tkString) *static_cast<QString*>(addr) = stringValue(text);
    else TextToValue(text, addr, type, *desc);
    result = true;
  }
  // Also reached when the node was missing; the object is told that reading is over either way.
  if (notify) {
    bool cont = true;
    notify->XMLLoadNotify(*this, nodeFn, cont, IXMLPersistNotify::stAfterRead);
  }
  return result;
}

QString TXMLSerializer::stringValue(std::string_view AText) {
  // Short texts go through a table of decoded strings, so a value that repeats is decoded once and
  // its copies share their characters. Each text has one slot: "A" hashes to 1 * 31 + 65 = 96 and
  // takes slot 96 % kShortTextSlots, pushing out what was there.
  if (AText.size() > kShortTextMax) return documentText(AText.data(), AText.size(), &FInvalidUtf8);
  std::size_t hash = AText.size();
  for (const char c : AText) hash = hash * 31 + static_cast<unsigned char>(c);
  if (FShortTexts.empty()) FShortTexts.resize(kShortTextSlots);
  TShortText& slot = FShortTexts[hash % kShortTextSlots];
  // Different texts can fall into one slot, so the bytes are compared. A slot not used yet has
  // empty Bytes and would match an empty text, which the null test prevents.
  if (slot.Bytes.size() != AText.size() || slot.Bytes.compare(0, AText.size(), AText) != 0 || slot.Text.isNull()) {
    slot.Bytes.assign(AText.data(), AText.size());
    // documentText adds to the count it is given, so the count of the text before must go.
    slot.Replaced = 0;
    slot.Text = documentText(AText.data(), AText.size(), &slot.Replaced);
  }
  // Added on a hit too, so a malformed text counts every time it is read and not just when it is
  // decoded.
  FInvalidUtf8 += slot.Replaced;
  return slot.Text;
}

void TXMLSerializer::readMember(void* owner, const TMemberInfo& m, TXNode node) {
  const TTypeInfo* type = m.Type();
  const TXMLPersistAttribute* desc = &*m.Description;
  if (!m.IsProperty) {
    readValue(m.Address(owner), type, node, desc);
  } else if (m.GetObject) {
    readValue(m.GetObject(owner), type, node, desc);
  } else {
    void* tmp = type->CreateValue();
    try {
      // The temporary starts from the property's current value.
      if (m.Get) m.Get(owner, tmp);
      // Set is called only for a value read from text. A property without a setter drops what was
      // read.
      if (readValue(tmp, type, node, desc) && m.Set) m.Set(owner, tmp);
    } catch (...) {
      type->DestroyValue(tmp);
      throw;
    }
    type->DestroyValue(tmp);
  }
}

void TXMLSerializer::readMembers(void* owner, const TTypeInfo* type, TXNode node) {
  const TMemberInfo* current = nullptr;
  try {
    // Same order as in writeMembers, so fields are in place before property setters run.
    for (int pass = 0; pass < 2; ++pass)
      for (const TTypeInfo* t = type; t; t = t->Parent ? t->Parent() : nullptr)
        for (const TMemberInfo& m : pass == 0 ? t->Fields : t->Properties) {
          if (!m.Description) continue;
          current = &m;
          readMember(owner, m, node);
        }
  } catch (const Exception& e) {
    // The rest of this object is left unread and the enclosing object goes on. Only Exception
    // stops here: TXmlPieceFailed passes through all levels to the caller, since the document then
    // has to be read whole.
    FError = QStringLiteral("Error in %1.%2: %3").arg(type->Name, current ? current->Name : QString(), e.Message());
  }
}

void TXMLSerializer::readList(void* addr, const TTypeInfo* type, TXNode node, const TXMLPersistAttribute& desc) {
  TXMLPersistList mode = desc.List();
  const QStringList& names = desc.ElementNames();
  QByteArray singleName;
  // A single element name makes the list variable-length whatever its description says; arrays
  // choose their mode again below.
  if (names.size() == 1) {
    singleName = names[0].toUtf8();
    mode = xlList;
  }
  IXMLListHandler* handler = nullptr;
  int limit = 0;
  if (type->Kind == tkClass) {
    handler = type->AsListHandler ? type->AsListHandler(static_cast<TPersistentObject*>(addr)) : nullptr;
    if (!handler) raise(QStringLiteral("Class %1 does not support persistence."), type->Name);
    if (mode == xlNone) mode = xlList;
    // Old items go before the new ones are added. A fixed list keeps its items, which are filled
    // in place.
    if (mode == xlList) handler->Clear();
    if (names.isEmpty() && handler->ItemClass())
      if (const TXMLPersistAttribute* td = handler->ItemClass()->TypeDescription(); td && !td->Name().isEmpty())
        singleName = td->NameUtf8();
    // Taken after Clear: an emptied list gives 0, which means no limit, and a fixed list gives the
    // number of items to fill.
    limit = handler->Count();
  } else if (type->Kind == tkArray) {
    limit = type->ElemCount;
    if (names.isEmpty()) raise(QStringLiteral("Array requires element names in %1"), desc.Name());
    // With one plain name such as "Item" the elements are taken in document order. With "Item%d"
    // or several names each array element has a name of its own and is looked up by it.
    mode = (names.size() == 1 && !names[0].contains(QLatin1String("%d"), Qt::CaseInsensitive)) ? xlList
                                                                                                 : xlFixedList;
  } else if (type->Kind == tkDynArray) {
    mode = xlList;
    // Starts from nothing; readItemsOf grows the array by one for each item it finds.
    type->DynResize(addr, 0);
  }
  const TXMLPersistAttribute& itemDesc = dotDescription(desc.Format());
  const bool nodeIsElement = !node.IsNull() && !node.IsAttribute();

  if (mode == xlList) {
    if (nodeIsElement) readListItems(addr, type, handler, node.Elem, singleName, limit, itemDesc);
    return;
  }

  if (mode != xlFixedList || limit <= 0) return;
  if (names.size() > 1 && names.size() < limit) raise(QStringLiteral("Not enough storage names in %1"), desc.Name());
  for (int i = 0; i < limit; ++i) {
    void* item;
    const TTypeInfo* itemType;
    if (handler) {
      TPersistentObject* o = handler->GetItem(i);
      item = o;
      itemType = o ? o->ClassType() : handler->ItemClass();
    } else {
      item = static_cast<char*>(addr) + std::size_t(i) * type->ElemSize;
      itemType = type->ElemType();
    }
    if (names.isEmpty()) {
      // Without element names an item is looked up below the list's node under the name in its own
      // type description.
      readValue(item, itemType, node, nullptr);
    } else {
      // The index is put into the name just as writeList does it, counting from 0, so "Item%d"
      // finds the third item at "Item2".
      const TXMLPersistAttribute named(formatName(names.size() == 1 ? names[0] : names[i], i), desc.Format());
      readValue(item, itemType, node, &named);
    }
  }
}

// Reads the element children of ANode (those named ASingleName when given) as
// new list items, in document order, up to ALimit when it is above 0. When
// ANode is the list whose items were left in pieces, the pieces follow.
void TXMLSerializer::readListItems(void* addr, const TTypeInfo* type, IXMLListHandler* handler, pugi::xml_node ANode,
                                   const QByteArray& ASingleName, int ALimit, const TXMLPersistAttribute& AItemDesc) {
  // One count runs through the list element and all pieces, so array positions and the limit carry
  // on from one to the next.
  int count = 0;
  if (!readItemsOf(addr, type, handler, ANode, ASingleName, ALimit, AItemDesc, count)) return;
  // Only the list that was cut out of the text has its items in pieces; other lists are complete
  // in the tree.
  if (!FPieces || FPieces->Owner() != ANode) return;
  // Next releases the piece before it, so nothing may hold on to a node of an item once that item
  // is read.
  while (pugi::xml_node piece = FPieces->Next())
    if (!readItemsOf(addr, type, handler, piece, ASingleName, ALimit, AItemDesc, count)) return;
}

// The items below AParent, counted on from ACount; false once ALimit is reached.
bool TXMLSerializer::readItemsOf(void* addr, const TTypeInfo* type, IXMLListHandler* handler, pugi::xml_node AParent,
                                 const QByteArray& ASingleName, int ALimit, const TXMLPersistAttribute& AItemDesc,
                                 int& ACount) {
  pugi::xml_node child = AParent.first_child();
  while (child) {
    // Fetched before the item is read, because the child may be removed below and could not lead
    // to its sibling any more.
    pugi::xml_node next = child.next_sibling();
    // Text, comments and elements of another name are passed over and not counted.
    if (child.type() == pugi::node_element && (ASingleName.isEmpty() || sameAsciiName(child.name(), ASingleName))) {
      void* item = nullptr;
      const TTypeInfo* itemType = nullptr;
      if (handler) {
        TPersistentObject* o = handler->AddItem(TXNode(child), *this);
        item = o;
        itemType = o ? o->ClassType() : nullptr;
      } else if (type->Kind == tkArray) {
        item = static_cast<char*>(addr) + std::size_t(ACount) * type->ElemSize;
        itemType = type->ElemType();
      } else {
        // The address is taken after growing, since growing may move the elements.
        type->DynResize(addr, std::size_t(ACount) + 1);
        item = type->DynElement(addr, std::size_t(ACount));
        itemType = type->ElemType();
      }
      if (item) readValue(item, itemType, TXNode(child), &AItemDesc);
      // An element for which the handler gave no item is counted too.
      ++ACount;
      // Frees each item's part of the tree as soon as it is read, which keeps memory low on long
      // lists.
      if (FReleaseReadItems) AParent.remove_child(child);
      // False also keeps readListItems from fetching further pieces.
      if (ALimit > 0 && ACount >= ALimit) return false;
    }
    child = next;
  }
  return true;
}

void TXMLSerializer::readStrings(TStringList& list, TXNode node, TXMLPersistFormat format) {
  switch (format) {
    case xfStrings:
    case xfStringsNamedItems:
      list.Lines.clear();
      if (node.IsAttribute()) return;
      for (pugi::xml_node c = node.Elem.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const pugi::xml_attribute va = c.attribute("Value");
        // Without a Value attribute the text of the element is the value; the name below likewise
        // falls back to the tag, so <Color>red</Color> reads as Color=red.
        const char* v = va ? va.value() : c.text().get();
        const QString value = documentText(v, std::strlen(v), &FInvalidUtf8);
        if (format == xfStrings) {
          list.Lines.append(value);
        } else {
          const pugi::xml_attribute na = c.attribute("Name");
          const char* name = na ? na.value() : c.name();
          list.SetValue(documentText(name, std::strlen(name), &FInvalidUtf8), value);
        }
      }
      break;
    case xfStringsText: {
      const char* raw = node.Text();
      QString text = documentText(raw, std::strlen(raw), &FInvalidUtf8);
      // CR LF has to be replaced first; otherwise its CR would become a line break of its own and
      // every line would be followed by an empty one.
      text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
      // One final break closes the last line and does not begin another: "a\nb\n" gives a and b.
      if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
      // An empty remainder has two meanings. If the node had no text the list is empty; if it held
      // only the break just cut off, the list has one empty line.
      list.Lines = text.isEmpty() && QString::fromUtf8(node.Text()).isEmpty() ? QStringList()
                                                                               : text.split(QLatin1Char('\n'));
      break;
    }
    default: {
      const char* raw = node.Text();
      list.Lines = SplitCommaText(documentText(raw, std::strlen(raw), &FInvalidUtf8));
      break;
    }
  }
}
