// The serializer's walk over objects: storage names, lists, properties,
// run-time classes, notifications and how errors are contained.

#include "persisttest.h"

#include "support/exceptions.h"

#include <array>
#include <memory>
#include <vector>

using namespace persisttest;

namespace {

// ---------------------------------------------------------------- test types

struct TPoint {
  int X = 0;
  int Y = 0;
  static const TTypeInfo* staticType();
};

// The function-local static is built on the first call, and the same address is returned from then
// on. The name "Point" in describe is what TNames::Named falls back on, since that member's own
// name is empty.
const TTypeInfo* TPoint::staticType() {
  static const TTypeInfo info = TTypeBuilder<TPoint>("TPoint")
                                    .describe(TXMLPersistAttribute("Point"))
                                    .field<&TPoint::X>("X", TXMLPersistAttribute("@X"))
                                    .field<&TPoint::Y>("Y", TXMLPersistAttribute("@Y"))
                                    .build();
  return &info;
}

// One member per form of storage name.
class TNames : public TPersistentObject {
  KX_OBJECT(TNames)
public:
  QString Plain, Path, Attr, PathAttr;
  TPoint Here;    // "." : its members go into this object's own element
  TPoint Named;   // no name of its own: the record type's name
  int Hidden = 0; // no description: never stored
};

// "a/b" stores the text in an element b inside a, while "a/@c" stores it as attribute c of a. Both
// paths lead through the same a element, so Path "2" and PathAttr "4" come out together as <a
// c="4"><b>2</b></a>. Hidden is registered with std::nullopt, which differs from the empty name of
// Named: the one keeps the member out of the document, the other asks for the type's name.
const TTypeInfo* TNames::staticType() {
  static const TTypeInfo info = TTypeBuilder<TNames, TPersistentObject>("TNames")
                                    .describe(TXMLPersistAttribute("Names"))
                                    .field<&TNames::Plain>("Plain", TXMLPersistAttribute("Plain"))
                                    .field<&TNames::Path>("Path", TXMLPersistAttribute("a/b"))
                                    .field<&TNames::Attr>("Attr", TXMLPersistAttribute("@attr"))
                                    .field<&TNames::PathAttr>("PathAttr", TXMLPersistAttribute("a/@c"))
                                    .field<&TNames::Here>("Here", TXMLPersistAttribute("."))
                                    .field<&TNames::Named>("Named", TXMLPersistAttribute(""))
                                    .field<&TNames::Hidden>("Hidden", std::nullopt)
                                    .build();
  return &info;
}

// A class without a type description, and one whose member has no name.
class TBare : public TPersistentObject {
  KX_OBJECT(TBare)
public:
  int Count = 1;
  QString After = QStringLiteral("after");
};

// No describe call, so the class has no name to fall back on and a caller has to pass one. Count
// has an empty name and its type, Integer, has none either, which makes it fail. After stands
// behind it to show that the walk over the object ends at the failing member.
const TTypeInfo* TBare::staticType() {
  static const TTypeInfo info = TTypeBuilder<TBare, TPersistentObject>("TBare")
                                    .field<&TBare::Count>("Count", TXMLPersistAttribute(""))
                                    .field<&TBare::After>("After", TXMLPersistAttribute("After"))
                                    .build();
  return &info;
}

class TEntry : public TPersistentObject {
  KX_OBJECT(TEntry)
public:
  TEntry() = default;
  TEntry(const QString& AName, int ASize) : Name(AName), Size(ASize) {}
  QString Name;
  int Size = 0;
};

// "Entry" is the element name that list items get when the list gives no element names of its own.
// Both members are attributes, so an item takes a single element without children.
const TTypeInfo* TEntry::staticType() {
  static const TTypeInfo info = TTypeBuilder<TEntry, TPersistentObject>("TEntry")
                                    .describe(TXMLPersistAttribute("Entry"))
                                    .field<&TEntry::Name>("Name", TXMLPersistAttribute("@Name"))
                                    .field<&TEntry::Size>("Size", TXMLPersistAttribute("@Size"))
                                    .build();
  return &info;
}

using TEntryList = TXMLPersistentList<TEntry>;

// Adds to what the list already holds. Add returns a pointer to the new item, which is then
// overwritten by assignment. Sizes start at 1, so fill(list, 2) gives e0 with 1 and e1 with 2, and
// a Size of 0 after reading means that the attribute was absent.
void fill(TEntryList& AList, int ACount) {
  for (int i = 0; i < ACount; ++i) *AList.Add() = TEntry(QStringLiteral("e%1").arg(i), i + 1);
}

// Works through the handler interface, so it serves TEntryList and TBag alike. The cast is not
// checked: the list must hold TEntry items.
std::vector<std::string> names(const IXMLListHandler& AList) {
  std::vector<std::string> out;
  for (int i = 0; i < AList.Count(); ++i) out.push_back(str(static_cast<TEntry*>(AList.GetItem(i))->Name));
  return out;
}

// A list class whose description names its element and its items.
class TNamedList : public TEntryList {
  KX_OBJECT(TNamedList)
};

// Adds no fields, just a description. Here the class itself carries the item names, whereas in
// TCatalog they come from the description of the member that holds the list.
const TTypeInfo* TNamedList::staticType() {
  static const TTypeInfo info = TTypeBuilder<TNamedList, TEntryList>("TNamedList")
                                    .describe(TXMLPersistAttribute("Named", QStringLiteral("Item%d")))
                                    .build();
  return &info;
}

// Sets the kind of list explicitly, for the cases that need xlFixedList or xlList rather than what
// the constructor leaves in place.
TXMLPersistAttribute listDesc(const char* AName, const char* AElements, TXMLPersistList AList) {
  TXMLPersistAttribute d(QString::fromUtf8(AName), QString::fromUtf8(AElements));
  d.SetList(AList);
  return d;
}

// Lists of every kind, with a plain member after them.
class TCatalog : public TPersistentObject {
  KX_OBJECT(TCatalog)
public:
  TEntryList Entries;    // items named after their type
  TEntryList Numbered;   // "Item%d"
  TEntryList TwoNames;   // "First,Second"
  std::array<int, 3> Fixed{};      // "V%d"
  std::array<int, 3> Repeated{};   // "V": one name without an index
  std::vector<int> Dynamic;        // "N"
  QString Tail;
};

// The order of the fields is the order in the document and the order of the walk. Tail comes last
// so that its absence shows that an error in one of the lists ended the walk.
const TTypeInfo* TCatalog::staticType() {
  static const TTypeInfo info =
      TTypeBuilder<TCatalog, TPersistentObject>("TCatalog")
          .describe(TXMLPersistAttribute("Catalog"))
          .field<&TCatalog::Entries>("Entries", TXMLPersistAttribute("Entries"))
          .field<&TCatalog::Numbered>("Numbered", TXMLPersistAttribute("Numbered", QStringLiteral("Item%d")))
          .field<&TCatalog::TwoNames>("TwoNames", TXMLPersistAttribute("Two", QStringLiteral("First,Second")))
          .field<&TCatalog::Fixed>("Fixed", TXMLPersistAttribute("Fixed", QStringLiteral("V%d")))
          .field<&TCatalog::Repeated>("Repeated", TXMLPersistAttribute("Repeated", QStringLiteral("V")))
          .field<&TCatalog::Dynamic>("Dynamic", TXMLPersistAttribute("Dynamic", QStringLiteral("N")))
          .field<&TCatalog::Tail>("Tail", TXMLPersistAttribute("Tail"))
          .build();
  return &info;
}

// A list handler whose items exist before reading; AddItem sees each child.
class TBag : public TPersistentObject, public IXMLListHandler {
  KX_OBJECT(TBag)
public:
  // Counting the calls lets a test tell a list that is emptied before reading (one call) from a
  // fixed list that is filled in place (none).
  void Clear() override {
    ++Cleared;
    Items.clear();
  }
  // Items keeps ownership and the serializer gets a plain pointer to fill. Because the entries are
  // held by unique_ptr, that pointer stays valid when the vector grows. The element name is
  // recorded as it is spelled in the document, so a test can see which children were taken and in
  // what order.
  TPersistentObject* AddItem(const TXNode& Node, TXMLSerializer& Serializer) override {
    Seen.push_back(Node.Elem.name());
    EXPECT_FALSE(Serializer.Writing());
    Items.push_back(std::make_unique<TEntry>());
    return Items.back().get();
  }
  int Count() const override { return int(Items.size()); }
  // The index is not checked, so it must lie between 0 and Count() - 1.
  TPersistentObject* GetItem(int Index) const override { return Items[std::size_t(Index)].get(); }
  const TTypeInfo* ItemClass() const override { return TEntry::staticType(); }

  std::vector<std::unique_ptr<TEntry>> Items;
  std::vector<std::string> Seen;
  int Cleared = 0;
};

// With neither a description nor fields, the bag has no storage name. The tests supply "Bag" as a
// path or through the description of a member.
const TTypeInfo* TBag::staticType() {
  static const TTypeInfo info = TTypeBuilder<TBag, TPersistentObject>("TBag").build();
  return &info;
}

// Members whose descriptions are wrong for their type.
class TMisfits : public TPersistentObject {
  KX_OBJECT(TMisfits)
public:
  QString Before = QStringLiteral("b");
  TEntry Single{QStringLiteral("s"), 1};  // element names but no list handler
  QString After = QStringLiteral("a");
};

// The element names "A,B" make the serializer treat Single as a list, but TEntry does not
// implement IXMLListHandler. Before and After frame it, so that a test can see how far the walk
// got.
const TTypeInfo* TMisfits::staticType() {
  static const TTypeInfo info =
      TTypeBuilder<TMisfits, TPersistentObject>("TMisfits")
          .describe(TXMLPersistAttribute("Misfits"))
          .field<&TMisfits::Before>("Before", TXMLPersistAttribute("Before"))
          .field<&TMisfits::Single>("Single", TXMLPersistAttribute("Single", QStringLiteral("A,B")))
          .field<&TMisfits::After>("After", TXMLPersistAttribute("After"))
          .build();
  return &info;
}


// ---------------------------------------------------------------- storage names

TEST(StorageNameTest, EachFormOfNameWritesAndReadsBack) {
  // Each member gets a different digit, so a value that ends up in the wrong place changes one of
  // the results below.
  TNames out;
  out.Plain = QStringLiteral("1");
  out.Path = QStringLiteral("2");
  out.Attr = QStringLiteral("3");
  out.PathAttr = QStringLiteral("4");
  out.Here = TPoint{5, 6};
  out.Named = TPoint{7, 8};
  out.Hidden = 9;
  const std::string xml = writeObject(out);
  // Here adds no element of its own, so its X and Y become attributes of Names, next to attr.
  // Named turns into a Point element, and the 9 in Hidden appears nowhere.
  EXPECT_EQ(xml,
            "<R><Names attr=\"3\" X=\"5\" Y=\"6\"><Plain>1</Plain><a c=\"4\"><b>2</b></a>"
            "<Point X=\"7\" Y=\"8\"/></Names></R>");

  TNames in;
  EXPECT_EQ(str(readObject(in, xml.c_str())), "");
  EXPECT_EQ(str(in.Plain + in.Path + in.Attr + in.PathAttr), "1234");
  // Folds both coordinates into one number: 5 * 10 + 6 gives 56, so swapped members would show as
  // 65.
  EXPECT_EQ(in.Here.X * 10 + in.Here.Y, 56);
  EXPECT_EQ(in.Named.X * 10 + in.Named.Y, 78);
  EXPECT_EQ(in.Hidden, 0);
}

TEST(StorageNameTest, AttributesReadThroughElementNamesAndTheReverse) {
  TNames in;
  // A value other than the default shows that Plain is really overwritten from the attribute.
  in.Plain = QStringLiteral("old");
  // Each member but Named stands in the form it is not written in, or in the form that its partner
  // uses: Plain and b are attributes here, attr, Y and c are elements. Reading looks for the other
  // form when the described one is missing, so the four texts still give "1234".
  EXPECT_EQ(str(readObject(in,
                           "<R><Names Plain=\"1\" X=\"5\"><Y>6</Y><attr>3</attr><a b=\"2\"><c>4</c></a></Names></R>")),
            "");
  EXPECT_EQ(str(in.Plain + in.Path + in.Attr + in.PathAttr), "1234");
  EXPECT_EQ(in.Here.X * 10 + in.Here.Y, 56);
  // A child that holds more than text gives no value.
  EXPECT_EQ(str(readObject(in, "<R><Names><attr>3<x/></attr></Names></R>")), "");
  // The object still held "3" from the read before. The result is an empty string, neither the old
  // value nor the "3" in front of the child element.
  EXPECT_EQ(str(in.Attr), "");
}

TEST(StorageNameTest, MissingNamesAreErrors) {
  // A member without a name of a type without one: caught at its object.
  TBare bare;
  QString error;
  pugi::xml_document doc;
  TXMLSerializer serializer;
  // The path names the object itself, so the failure comes from Count inside it and is kept in
  // Error() instead of being thrown.
  serializer.XMLOut(&bare, doc.append_child("R"), QStringLiteral("Bare"));
  EXPECT_EQ(str(serializer.Error()), "Error in TBare.Count: No storage name specified for \"Integer\"");
  EXPECT_EQ(markup(doc.document_element()), "<R/>");  // the remaining member is left out

  // The root object without a name reaches the caller.
  try {
    // An empty path makes the serializer use the name in the class description, and TBare has
    // none. There is no enclosing object to contain this error, so it is thrown. ADD_FAILURE keeps
    // the test from passing when nothing is thrown.
    serializer.XMLOut(&bare, doc.document_element(), QString());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(str(e.Message()), "No storage name specified for \"TBare\"");
  }
  try {
    // Reading fails for the same reason, but with a message of its own.
    serializer.XMLIn(&bare, doc.document_element(), QString());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(str(e.Message()), "No node specified for \"TBare\"");
  }
}

TEST(StorageNameTest, PlainObjectPathIsFoundAgainAndReused) {
  TNames out;
  out.Plain = QStringLiteral("1");
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  TXMLSerializer serializer;
  serializer.XMLOut(&out, root, QStringLiteral("Content/Units/Unit"));
  out.Plain = QStringLiteral("2");
  // The second write finds the elements of the path and goes into the same Unit, so Plain changes
  // from 1 to 2 and no second Unit appears. A list written twice behaves differently, see
  // ListWrittenTwiceAppendsASecondSet.
  serializer.XMLOut(&out, root, QStringLiteral("Content/Units/Unit"));
  EXPECT_EQ(markup(root),
            "<R><Content><Units><Unit X=\"0\" Y=\"0\"><Plain>2</Plain><Point X=\"0\" Y=\"0\"/></Unit></Units>"
            "</Content></R>");
}

// ---------------------------------------------------------------- lists

TEST(ListTest, ItemsAreNamedAfterTheirTypeOrTheElementNames) {
  TCatalog out;
  fill(out.Entries, 2);
  fill(out.Numbered, 3);
  fill(out.TwoNames, 2);
  out.Fixed = {1, 2, 3};
  out.Repeated = {4, 5, 6};
  out.Dynamic = {7, 8};
  // Covers the ways of naming items: "Item%d" and "V%d" count from 0, "First,Second" is used up by
  // position, and a single name such as "V" or "N" is repeated for each value.
  const std::string xml = writeObject(out);
  EXPECT_EQ(xml,
            "<R><Catalog>"
            "<Entries><Entry Name=\"e0\" Size=\"1\"/><Entry Name=\"e1\" Size=\"2\"/></Entries>"
            "<Numbered><Item0 Name=\"e0\" Size=\"1\"/><Item1 Name=\"e1\" Size=\"2\"/>"
            "<Item2 Name=\"e2\" Size=\"3\"/></Numbered>"
            "<Two><First Name=\"e0\" Size=\"1\"/><Second Name=\"e1\" Size=\"2\"/></Two>"
            "<Fixed><V0>1</V0><V1>2</V1><V2>3</V2></Fixed>"
            "<Repeated><V>4</V><V>5</V><V>6</V></Repeated>"
            "<Dynamic><N>7</N><N>8</N></Dynamic>"
            "</Catalog></R>");

  TCatalog in;
  // The target starts with more items than the document holds, five entries against two and four
  // numbers against two. Old items that survived the read would show up in the comparisons.
  fill(in.Entries, 5);
  in.Dynamic = {1, 1, 1, 1};
  EXPECT_EQ(str(readObject(in, xml.c_str())), "");
  EXPECT_EQ(names(in.Entries), (std::vector<std::string>{"e0", "e1"}));
  EXPECT_EQ(in.Entries.Items(1)->Size, 2);
  EXPECT_EQ(names(in.TwoNames), (std::vector<std::string>{"e0", "e1"}));
  EXPECT_EQ(in.Fixed, (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(in.Repeated, (std::array<int, 3>{4, 5, 6}));
  EXPECT_EQ(in.Dynamic, (std::vector<int>{7, 8}));
}

TEST(ListTest, EmptyListsWriteNothing) {
  TCatalog out;  // empty lists and string; the fixed arrays always have items
  const std::string xml = writeObject(out);
  EXPECT_EQ(xml.find("<Entries"), std::string::npos);
  EXPECT_EQ(xml.find("<Dynamic"), std::string::npos);
  EXPECT_EQ(xml.find("<Tail"), std::string::npos);

  TEntryList emptyList;
  // No element is created for any part of the path, not even for Deep.
  EXPECT_EQ(writeObject(emptyList, QStringLiteral("Deep/List")), "<R/>");
}

TEST(ListTest, MissingListElementLeavesTheListEmpty) {
  TCatalog in;
  fill(in.Entries, 2);
  in.Tail = QStringLiteral("old");
  EXPECT_EQ(str(readObject(in, "<R><Catalog/></R>")), "");
  // An empty list is written as nothing, so a missing element has to read back as an empty list.
  // Otherwise the two old entries would survive a save and load of an empty list.
  EXPECT_EQ(in.Entries.Count(), 0);
  EXPECT_EQ(str(in.Tail), "");  // an absent string member reads as empty
  // Without the object's own element nothing changes.
  fill(in.Entries, 1);
  // Here Catalog itself is missing, which differs from a Catalog without content: the object is
  // left as it was and its one entry stays.
  EXPECT_EQ(str(readObject(in, "<R/>")), "");
  EXPECT_EQ(in.Entries.Count(), 1);
}

TEST(ListTest, ListWrittenTwiceAppendsASecondSet) {
  TEntryList list;
  fill(list, 2);
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  TXMLSerializer serializer;
  serializer.XMLOut(&list, root, QStringLiteral("L"));
  // The L element is found again, but items are added behind the existing ones instead of
  // replacing them. A caller that saves a list again into the same document has to remove the old
  // element first if it wants one set.
  serializer.XMLOut(&list, root, QStringLiteral("L"));
  EXPECT_EQ(markup(root),
            "<R><L><Entry Name=\"e0\" Size=\"1\"/><Entry Name=\"e1\" Size=\"2\"/>"
            "<Entry Name=\"e0\" Size=\"1\"/><Entry Name=\"e1\" Size=\"2\"/></L></R>");
  TEntryList back;
  serializer.XMLIn(&back, root, QStringLiteral("L"));
  // Two sets of two entries: the reader cannot tell them apart and takes them as one list of four.
  EXPECT_EQ(back.Count(), 4);
}

TEST(ListTest, TooFewElementNamesIsAnErrorOfTheOwner) {
  TCatalog out;
  fill(out.Entries, 1);
  // "First,Second" names the items 0 and 1, so item 2 has no name left.
  fill(out.TwoNames, 3);
  out.Tail = QStringLiteral("t");
  QString error;
  const std::string xml = writeObject(out, QString(), &error);
  // The message is prefixed with the class and member that own the list, not with the item that
  // failed.
  EXPECT_EQ(str(error), "Error in TCatalog.TwoNames: Not enough storage names in Two");
  // Members before the failing one are written, the ones after it are not.
  EXPECT_NE(xml.find("<Entries>"), std::string::npos);
  // The first two items did have names, yet no part of the list remains in the document.
  EXPECT_EQ(xml.find("<Two"), std::string::npos);
  EXPECT_EQ(xml.find("<Tail"), std::string::npos);
}

TEST(ListTest, ArrayDescriptionErrors) {
  // A plain struct without a type description of its own, so it goes through XMLOutValue and
  // XMLInValue, which take the type as an argument.
  struct TArrays {
    std::array<int, 3> Values{1, 2, 3};
    QString After = QStringLiteral("a");
  };
  // In the first case there are no element names and Integer has none to fall back on; writing
  // reports the element type, reading the array. In the second case A and B cover two of the three
  // values, so the third has no name in either direction.
  const struct {
    TXMLPersistAttribute Desc;
    const char* WriteError;
    const char* ReadError;
  } cases[] = {
      {listDesc("Arr", "", xlFixedList), "Error in TArrays.Values: No storage name specified for \"Integer\"",
       "Error in TArrays.Values: Array requires element names in Arr"},
      {listDesc("Arr", "A,B", xlList), "Error in TArrays.Values: Not enough storage names in Arr",
       "Error in TArrays.Values: Not enough storage names in Arr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ReadError);
    const TTypeInfo type = TTypeBuilder<TArrays>("TArrays")
                               .field<&TArrays::Values>("Values", c.Desc)
                               .field<&TArrays::After>("After", TXMLPersistAttribute("After"))
                               .build();
    TArrays value;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("R");
    TXMLSerializer serializer;
    serializer.XMLOutValue(&value, &type, root, QStringLiteral("B"));
    EXPECT_EQ(str(serializer.Error()), c.WriteError);
    EXPECT_EQ(markup(root).find("After"), std::string::npos);

    TEST_XML(in, "<R><B><Arr><A>7</A><B>8</B></Arr><After>x</After></B></R>");
    // The same serializer is used again. In the first case the two messages differ, which shows
    // that the error of the write does not stay behind after the read.
    serializer.XMLInValue(&value, &type, in.document_element(), QStringLiteral("B"));
    EXPECT_EQ(str(serializer.Error()), c.ReadError);
    // The document holds "x" for After, but the walk ended at Values, so the initial "a" is still
    // there.
    EXPECT_EQ(str(value.After), "a");
  }
}

TEST(ListTest, ArrayReadStopsAtItsLastElement) {
  TCatalog in;
  EXPECT_EQ(str(readObject(in, "<R><Catalog><Repeated><V>1</V><x>9</x><v>2</v><V>3</V><V>4</V></Repeated>"
                               "<Fixed><V2>3</V2><V0>1</V0></Fixed></Catalog></R>")),
            "");
  // The element x is passed over and v matches V because case does not count, which gives 1, 2, 3.
  // The array is then full and the fourth match, with the value 4, is ignored.
  EXPECT_EQ(in.Repeated, (std::array<int, 3>{1, 2, 3}));
  // Fixed lists read each element by its own name; a missing one reads as 0.
  EXPECT_EQ(in.Fixed, (std::array<int, 3>{1, 0, 3}));
}

TEST(ListTest, HandlerGetsEachMatchingChildInDocumentOrder) {
  TBag bag;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<R><Bag><Entry Name=\"a\"/><Other Name=\"b\"/>text<entry Name=\"c\"/></Bag></R>"));
  TXMLSerializer serializer;
  serializer.XMLIn(&bag, doc.document_element(), QStringLiteral("Bag"));
  EXPECT_EQ(bag.Cleared, 1);
  // Other does not match the item type's name and the text is no element, so AddItem sees neither
  // of them. The lower-case entry matches.
  EXPECT_EQ(bag.Seen, (std::vector<std::string>{"Entry", "entry"}));
  EXPECT_EQ(names(bag), (std::vector<std::string>{"a", "c"}));

  // With several element names every element child is an item.
  TBag all;
  // The box makes the bag a member, so that a description with element names can be attached to
  // it. None of the children is called A or B: with several names the children are taken by being
  // elements, not by their names.
  const TTypeInfo type = TTypeBuilder<TValueBox<TBag>>("TBox")
                             .field<&TValueBox<TBag>::Value>("Value", TXMLPersistAttribute("Bag", QStringLiteral("A,B")))
                             .build();
  TValueBox<TBag> box;
  // The path "." puts the box into R itself, so its member is looked up directly as R/Bag.
  serializer.XMLInValue(&box, &type, doc.document_element(), QStringLiteral("."));
  EXPECT_EQ(box.Value.Seen, (std::vector<std::string>{"Entry", "Other", "entry"}));
}

TEST(ListTest, FixedListIsFilledInPlace) {
  const struct {
    TXMLPersistAttribute Desc;
    std::vector<std::string> Names;
  } cases[] = {
      // Named items: each item from its own element.
      {listDesc("Bag", "E0,E1", xlFixedList), {"a", "b"}},
      // Without names every item is read from the first element of the item type.
      {listDesc("Bag", "", xlFixedList), {"a", "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Names[1]);
    const TTypeInfo type =
        TTypeBuilder<TValueBox<TBag>>("TBox").field<&TValueBox<TBag>::Value>("Value", c.Desc).build();
    TValueBox<TBag> box;
    // The items must exist before the read, because a fixed list gets no new ones. Their values
    // differ from those in the document, so that leftovers can be noticed.
    box.Value.Items.push_back(std::make_unique<TEntry>(QStringLiteral("x"), 1));
    box.Value.Items.push_back(std::make_unique<TEntry>(QStringLiteral("y"), 2));
    const TEntry* first = box.Value.Items[0].get();
    // E1 stands before E0, so reading by position would give "b", "a" instead of the expected "a",
    // "b". Without element names both items are read from the first Entry, and the later one with
    // "c" is not used.
    TEST_XML(doc, "<R><Bag><Entry Name=\"a\"/><E1 Name=\"b\"/><E0 Name=\"a\"/><Entry Name=\"c\"/></Bag></R>");
    TXMLSerializer serializer;
    serializer.XMLInValue(&box, &type, doc.document_element(), QStringLiteral("."));
    EXPECT_EQ(str(serializer.Error()), "");
    EXPECT_EQ(box.Value.Cleared, 0);
    // Comparing addresses proves that the existing object was filled and not replaced by a new
    // one.
    EXPECT_EQ(box.Value.Items[0].get(), first);
    EXPECT_EQ(names(box.Value), c.Names);
    EXPECT_EQ(box.Value.Items[1]->Size, 0);  // absent attribute reads as 0
  }
}

TEST(ListTest, ClassWithoutListHandlerCannotBeAList) {
  TMisfits out;
  QString error;
  const std::string xml = writeObject(out, QString(), &error);
  EXPECT_EQ(str(error), "Error in TMisfits.Single: Class TEntry does not support persistence.");
  EXPECT_EQ(xml, "<R><Misfits><Before>b</Before></Misfits></R>");

  TMisfits in;
  // The document has no Single element, yet the error is raised: it depends on the member's type
  // and description, not on what the document holds.
  EXPECT_EQ(str(readObject(in, "<R><Misfits><Before>x</Before><After>y</After></Misfits></R>")),
            "Error in TMisfits.Single: Class TEntry does not support persistence.");
  // Before was read as "x" ahead of the failing member. After keeps its initial "a" although the
  // document holds "y".
  EXPECT_EQ(str(in.Before + in.After), "xa");
}

TEST(ListTest, RootPathKeepsTheElementNamesOfTheClassDescription) {
  TNamedList list;
  fill(list, 2);
  const char* items = "<Item0 Name=\"e0\" Size=\"1\"/><Item1 Name=\"e1\" Size=\"2\"/>";
  EXPECT_EQ(writeObject(list), std::string("<R><Named>") + items + "</Named></R>");
  // The path replaces the list's own element name, Named. The item names still come from "Item%d"
  // in the class description.
  EXPECT_EQ(writeObject(list, QStringLiteral("Other")), std::string("<R><Other>") + items + "</Other></R>");
}

TEST(ListTest, ReleasedItemsLeaveTheDocumentAsTheyAreRead) {
  TEST_XML(doc, "<R><L><Entry Name=\"a\"/><Keep/><Entry Name=\"b\"/></L></R>");
  TEntryList list;
  TXMLSerializer serializer;
  // With this option the element of an item is removed from the document once it has been read, so
  // the same items cannot be read from it a second time. Keep is not an item and stays.
  serializer.SetReleaseReadItems(true);
  serializer.XMLIn(&list, doc.document_element(), QStringLiteral("L"));
  EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(markup(doc.document_element()), "<R><L><Keep/></L></R>");
}

TEST(ListTest, RootPathNamesTheListElement) {
  TEntryList list;
  fill(list, 2);
  // The last part of the path names the list element and the part before it is created as its
  // parent. The items are still named after their type.
  const std::string xml = writeObject(list, QStringLiteral("Top/L"));
  EXPECT_EQ(xml, "<R><Top><L><Entry Name=\"e0\" Size=\"1\"/><Entry Name=\"e1\" Size=\"2\"/></L></Top></R>");
  TEntryList back;
  EXPECT_EQ(str(readObject(back, xml.c_str(), QStringLiteral("Top/L"))), "");
  EXPECT_EQ(names(back), (std::vector<std::string>{"e0", "e1"}));
}

}  // namespace
