// Objects as the serializer walks them: properties, run-time classes,
// notifications, pointers, and how member errors are contained.

#include "persisttest.h"

#include "support/exceptions.h"

#include <memory>
#include <string>
#include <vector>

using namespace persisttest;

namespace {

// ---------------------------------------------------------------- test types

class TInner : public TPersistentObject {
  // Members are registered in the order A, Bad, C, so the faulty name sits between two good ones.
  // A shows what was handled before the error, and C shows that the rest of this object was
  // skipped.
  KX_OBJECT(TInner)
public:
  QString A, Bad, C;  // Bad has a storage name with an empty last segment
};

const TTypeInfo* TInner::staticType() {
  // The local static is built on the first call and lives until the program ends, so the returned
  // pointer stays valid. The other staticType methods here follow the same pattern. Registration
  // order matters too: the error tests expect A to be handled before Bad and C after it.
  static const TTypeInfo info = TTypeBuilder<TInner, TPersistentObject>("TInner")
                                    .describe(TXMLPersistAttribute("Inner"))
                                    .field<&TInner::A>("A", TXMLPersistAttribute("A"))
                                    .field<&TInner::Bad>("Bad", TXMLPersistAttribute("x/"))
                                    .field<&TInner::C>("C", TXMLPersistAttribute("C"))
                                    .build();
  return &info;
}

// Places a TInner between two strings. When the inner object fails, After tells whether the owner
// carried on with its own remaining members.
class TOuter : public TPersistentObject {
  KX_OBJECT(TOuter)
public:
  QString First;
  TInner In;
  QString After;
};

const TTypeInfo* TOuter::staticType() {
  // The text given to describe is the element name used when the caller passes no path, hence
  // <R><Outer>. The path "In/Deeper" puts the member two elements deep, so C ends up at
  // Outer/In/Deeper/C.
  static const TTypeInfo info = TTypeBuilder<TOuter, TPersistentObject>("TOuter")
                                    .describe(TXMLPersistAttribute("Outer"))
                                    .field<&TOuter::First>("First", TXMLPersistAttribute("First"))
                                    .field<&TOuter::In>("In", TXMLPersistAttribute("In/Deeper"))
                                    .field<&TOuter::After>("After", TXMLPersistAttribute("After"))
                                    .build();
  return &info;
}

// The same, but the inner object's own storage name is the faulty one.
class TBadOuter : public TPersistentObject {
  KX_OBJECT(TBadOuter)
public:
  QString First;
  TInner In;
  QString After;
};

const TTypeInfo* TBadOuter::staticType() {
  // "In/" has an empty last segment, so the failure comes while the owner is locating its member,
  // before any member of TInner is reached. That makes it an error of TBadOuter.In and not of
  // TInner.
  static const TTypeInfo info = TTypeBuilder<TBadOuter, TPersistentObject>("TBadOuter")
                                    .describe(TXMLPersistAttribute("Outer"))
                                    .field<&TBadOuter::First>("First", TXMLPersistAttribute("First"))
                                    .field<&TBadOuter::In>("In", TXMLPersistAttribute("In/"))
                                    .field<&TBadOuter::After>("After", TXMLPersistAttribute("After"))
                                    .build();
  return &info;
}

// A plain record without the TPersistentObject base; its static type information is enough for it
// to be a member of a persistent class. When comes before Note, so a date that cannot be read also
// keeps Note from being read.
struct TStamp {
  TDateTime When;
  QString Note;
  static const TTypeInfo* staticType();
};

const TTypeInfo* TStamp::staticType() {
  // No describe call here: the record is stored under the name its owner gives the member, which
  // is "Stamp" in TLog.
  static const TTypeInfo info = TTypeBuilder<TStamp>("TStamp")
                                    .field<&TStamp::When>("When", TXMLPersistAttribute("When", xfDateTime))
                                    .field<&TStamp::Note>("Note", TXMLPersistAttribute("Note"))
                                    .build();
  return &info;
}

// The record is followed by a string, so After shows that an error inside Stamp does not stop the
// log object itself.
class TLog : public TPersistentObject {
  KX_OBJECT(TLog)
public:
  TStamp Stamp;
  QString After;
};

const TTypeInfo* TLog::staticType() {
  static const TTypeInfo info = TTypeBuilder<TLog, TPersistentObject>("TLog")
                                    .describe(TXMLPersistAttribute("Log"))
                                    .field<&TLog::Stamp>("Stamp", TXMLPersistAttribute("Stamp"))
                                    .field<&TLog::After>("After", TXMLPersistAttribute("After"))
                                    .build();
  return &info;
}

class TEntry : public TPersistentObject {
  KX_OBJECT(TEntry)
public:
  QString Name;
};

const TTypeInfo* TEntry::staticType() {
  // The leading @ stores the value as an attribute of the object's element and not as a child
  // element, giving output such as <Child Name="c"/>.
  static const TTypeInfo info = TTypeBuilder<TEntry, TPersistentObject>("TEntry")
                                    .describe(TXMLPersistAttribute("Entry"))
                                    .field<&TEntry::Name>("Name", TXMLPersistAttribute("@Name"))
                                    .build();
  return &info;
}

// Has one property for each kind of access: read and write, read only, write only, and an object
// reached through a getter. The data members behind them are public so that the tests can set and
// check them without going through the properties.
class TProps : public TPersistentObject {
  KX_OBJECT(TProps)
public:
  int GetValue() const { return FValue; }
  void SetValue(const int& AValue) {
    FValue = AValue;
    // Counts setter calls, which lets a test see that a read assigns the value once, even when the
    // element is absent and the result is 0.
    ++Sets;
  }
  QString GetFixed() const { return QStringLiteral("fixed"); }
  void SetSecret(const QString& AValue) { FSecret = AValue; }
  // Hands out a plain pointer while FChild keeps ownership. There is no setter, so reading has to
  // fill the existing entry and must leave the pointer itself unchanged.
  TEntry* GetChild() const { return FChild.get(); }

  QString Field;
  int FValue = 0;
  int Sets = 0;
  // Starts with a text that is not empty, so that a setter call with an empty string can be told
  // from no call at all.
  QString FSecret = QStringLiteral("unset");
  std::unique_ptr<TEntry> FChild = std::make_unique<TEntry>();
};

const TTypeInfo* TProps::staticType() {
  // Field is registered last on purpose: it is still written first, which shows that fields go
  // before properties whatever their order here.
  static const TTypeInfo info = TTypeBuilder<TProps, TPersistentObject>("TProps")
                                    .describe(TXMLPersistAttribute("Props"))
                                    .property<&TProps::GetValue, &TProps::SetValue>("Value", TXMLPersistAttribute("Value"))
                                    .property<&TProps::GetFixed>("Fixed", TXMLPersistAttribute("Fixed"))
                                    .writeOnlyProperty<&TProps::SetSecret, QString>("Secret", TXMLPersistAttribute("Secret"))
                                    .property<&TProps::GetChild>("Child", TXMLPersistAttribute("Child"))
                                    .field<&TProps::Field>("Field", TXMLPersistAttribute("Field"))
                                    .build();
  return &info;
}

class TShape : public TPersistentObject {
  KX_OBJECT(TShape)
public:
  QString Name;
  QString GetTag() const { return QStringLiteral("shape"); }
};

const TTypeInfo* TShape::staticType() {
  static const TTypeInfo info = TTypeBuilder<TShape, TPersistentObject>("TShape")
                                    .describe(TXMLPersistAttribute("Shape"))
                                    .field<&TShape::Name>("Name", TXMLPersistAttribute("@Name"))
                                    .property<&TShape::GetTag>("Tag", TXMLPersistAttribute("@Tag"))
                                    .build();
  return &info;
}

// Adds a field and a computed property to TShape. Holders declare their members as TShape, so
// Radius and Diameter appear in the XML only if the object's run-time class is used.
class TCircle : public TShape {
  KX_OBJECT(TCircle)
public:
  int Radius = 0;
  int GetDiameter() const { return 2 * Radius; }
};

const TTypeInfo* TCircle::staticType() {
  // Naming TShape as the base brings in Name and Tag. For a circle with radius 3 and name c, the
  // attributes come out as Radius, Name, Diameter, Tag.
  static const TTypeInfo info = TTypeBuilder<TCircle, TShape>("TCircle")
                                    .field<&TCircle::Radius>("Radius", TXMLPersistAttribute("@Radius"))
                                    .property<&TCircle::GetDiameter>("Diameter", TXMLPersistAttribute("@Diameter"))
                                    .build();
  return &info;
}

// Covers both an owning and a plain pointer to a base class. Ref does not own its target, so
// whoever sets it must keep the object alive while the holder is in use.
class THolder : public TPersistentObject {
  KX_OBJECT(THolder)
public:
  std::unique_ptr<TShape> Owned;
  TShape* Ref = nullptr;
};

const TTypeInfo* THolder::staticType() {
  static const TTypeInfo info = TTypeBuilder<THolder, TPersistentObject>("THolder")
                                    .describe(TXMLPersistAttribute("Holder"))
                                    .field<&THolder::Owned>("Owned", TXMLPersistAttribute("Owned"))
                                    .field<&THolder::Ref>("Ref", TXMLPersistAttribute("Ref"))
                                    .build();
  return &info;
}

// Records each getter call, setter call and notification in a single list, so that a test can
// check their order relative to each other and not just their number.
class TWatched : public TPersistentObject, public IXMLPersistNotify {
  KX_OBJECT(TWatched)
public:
  QString GetText() const {
    Log.push_back("get");
    return FText;
  }
  void SetText(const QString& AValue) {
    FText = AValue;
    Log.push_back("set");
  }
  // Writing reports steps 2 and 3, reading reports 0 and 1. Clearing Continue at 0 or 2 leaves the
  // object unhandled and also drops the closing step; at 3 the text has already been written, so
  // it changes nothing.
  void XMLLoadNotify(TXMLSerializer&, TNodeFunction& Node, bool& Continue, int Step) override {
    Log.push_back(std::to_string(Step));
    EXPECT_TRUE(Continue);
    // The node is looked up before reading starts. It is null when the element is absent, as with
    // <R/>, and the name is then recorded as "(none)".
    if (Step == IXMLPersistNotify::stBeforeRead) NodeName = Node().IsNull() ? "(none)" : Node().Elem.name();
    if (Step == Stop) Continue = false;
  }

  QString FText;
  // Matches none of the steps 0 to 3, so by default Continue is left as it came.
  int Stop = -1;
  // Mutable because GetText is const but still has to record its call.
  mutable std::vector<std::string> Log;
  std::string NodeName;
};

const TTypeInfo* TWatched::staticType() {
  static const TTypeInfo info = TTypeBuilder<TWatched, TPersistentObject>("TWatched")
                                    .describe(TXMLPersistAttribute("Watched"))
                                    .property<&TWatched::GetText, &TWatched::SetText>("Text", TXMLPersistAttribute("Text"))
                                    .build();
  return &info;
}

class TCaption : public TPersistentObject {
  KX_OBJECT(TCaption)
public:
  std::uint32_t Counter = 0;
  QString Caption;
  int* Extra = nullptr;
};

const TTypeInfo* TCaption::staticType() {
  // xoSkip0 leaves a zero counter out of the XML. Reading mirrors this: a missing Cnt attribute
  // sets the counter back to 0. Extra goes through its pointer, so the number it points to is
  // stored, and a null pointer writes nothing.
  static const TTypeInfo info =
      TTypeBuilder<TCaption, TPersistentObject>("TCaption")
          .describe(TXMLPersistAttribute("Val"))
          .field<&TCaption::Counter>("Counter", TXMLPersistAttribute::WithOptions("@Cnt", opt(xoSkip0)))
          .field<&TCaption::Caption>("Caption", TXMLPersistAttribute("@Cap"))
          .field<&TCaption::Extra>("Extra", TXMLPersistAttribute("@Extra"))
          .build();
  return &info;
}


// ---------------------------------------------------------------- tests

TEST(ObjectTest, ObjectWritingNothingLeavesNoElement) {
  // Elements on the way to a member must not remain when nothing is stored below them. This holds
  // for Outer, In and Deeper as well as for the elements of an explicit path.
  TOuter empty;  // only empty strings, nested two levels deep
  EXPECT_EQ(writeObject(empty), "<R/>");
  EXPECT_EQ(writeObject(empty, QStringLiteral("Content/Units/Unit")), "<R/>");
  TOuter one;
  one.In.C = QStringLiteral("c");
  // A single string deep inside brings back every element above it, but not its empty neighbours.
  EXPECT_EQ(writeObject(one), "<R><Outer><In><Deeper><C>c</C></Deeper></In></Outer></R>");
}

TEST(ObjectTest, AbsentStringsReadAsEmptyAbsentObjectsStayUnchanged) {
  // Two rules meet here. First has no element and is overwritten with an empty string, whereas the
  // whole In object has no element and is not visited, so its A keeps the old value.
  TOuter in;
  in.First = QStringLiteral("old");
  in.In.A = QStringLiteral("keep");
  in.After = QStringLiteral("old");
  EXPECT_EQ(str(readObject(in, "<R><Outer><After>new</After></Outer></R>")), "");
  EXPECT_EQ(str(in.First), "");
  EXPECT_EQ(str(in.In.A), "keep");
  EXPECT_EQ(str(in.After), "new");
}

TEST(ObjectTest, SkippedZeroCounterAndPointerMembers) {
  int extra = 5;
  TCaption out;
  out.Caption = QStringLiteral("x");
  EXPECT_EQ(writeObject(out), "<R><Val Cap=\"x\"/></R>");
  out.Counter = 3;
  out.Extra = &extra;
  EXPECT_EQ(writeObject(out), "<R><Val Cnt=\"3\" Cap=\"x\" Extra=\"5\"/></R>");

  TCaption in;
  // A value other than zero is needed here, since otherwise the reset by the missing Cnt attribute
  // could not be seen.
  in.Counter = 7;
  in.Extra = &extra;
  EXPECT_EQ(str(readObject(in, "<R><Val Cap=\"y\" Extra=\"9\"/></R>")), "");
  EXPECT_EQ(in.Counter, 0u);
  // The value was read through the pointer into the local variable, which held 5 before.
  EXPECT_EQ(extra, 9);
  in.Extra = nullptr;  // a null pointer member is left alone
  EXPECT_EQ(str(readObject(in, "<R><Val Cnt=\"2\" Extra=\"9\"/></R>")), "");
  EXPECT_EQ(in.Counter, 2u);
}

TEST(ObjectTest, PropertiesByAccess) {
  TProps out;
  out.Field = QStringLiteral("f");
  out.FValue = 5;
  out.FChild->Name = QStringLiteral("c");
  // Fields first, then readable properties; a write-only property is not written.
  EXPECT_EQ(writeObject(out),
            "<R><Props><Field>f</Field><Value>5</Value><Fixed>fixed</Fixed><Child Name=\"c\"/></Props></R>");

  TProps in;
  TEntry* child = in.FChild.get();
  // Fixed has no setter, so the text "other" is passed over without an error.
  EXPECT_EQ(str(readObject(in, "<R><Props><Value>7</Value><Fixed>other</Fixed><Secret>s</Secret>"
                               "<Child Name=\"d\"/></Props></R>")),
            "");
  EXPECT_EQ(in.FValue, 7);
  EXPECT_EQ(in.Sets, 1);
  EXPECT_EQ(str(in.FSecret), "s");
  EXPECT_EQ(in.FChild.get(), child);  // an object property is read in place
  EXPECT_EQ(str(child->Name), "d");

  // Absent scalars are still assigned: the empty text converted.
  EXPECT_EQ(str(readObject(in, "<R><Props/></R>")), "");
  EXPECT_EQ(in.FValue, 0);
  EXPECT_EQ(in.Sets, 2);
  EXPECT_EQ(str(in.FSecret), "");
}

TEST(ObjectTest, ClassMembersAreHandledAsTheirRunTimeClass) {
  THolder out;
  // The concrete type is kept until the fields are set; after the move, the holder knows the
  // object only as a TShape.
  auto circle = std::make_unique<TCircle>();
  circle->Name = QStringLiteral("c");
  circle->Radius = 3;
  TCircle referenced;
  referenced.Radius = 1;
  out.Owned = std::move(circle);
  out.Ref = &referenced;
  // Own members before inherited ones, fields before properties.
  const std::string xml = writeObject(out);
  // Diameter is computed as 2 * 3 = 6 and 2 * 1 = 2. The second circle has no Name attribute
  // because its name is empty.
  EXPECT_EQ(xml,
            "<R><Holder><Owned Radius=\"3\" Name=\"c\" Diameter=\"6\" Tag=\"shape\"/>"
            "<Ref Radius=\"1\" Diameter=\"2\" Tag=\"shape\"/></Holder></R>");

  THolder in;
  // Both pointers get a circle beforehand, as reading fills objects that already exist. The cast
  // to TCircle further down relies on this. Diameter and Tag are in the XML as well but have no
  // setter, so reading them changes nothing.
  in.Owned = std::make_unique<TCircle>();
  TCircle target;
  in.Ref = &target;
  EXPECT_EQ(str(readObject(in, xml.c_str())), "");
  EXPECT_EQ(static_cast<TCircle*>(in.Owned.get())->Radius, 3);
  EXPECT_EQ(str(in.Owned->Name), "c");
  EXPECT_EQ(target.Radius, 1);

  THolder none;  // empty references write and read nothing
  EXPECT_EQ(writeObject(none), "<R/>");
  EXPECT_EQ(str(readObject(none, xml.c_str())), "");
}

TEST(NotifyTest, StepsAroundWritingAndReadingAndContinue) {
  // Each row gives the expected call list and the text afterwards. In the last row the element is
  // absent: both read steps are still reported, but neither getter nor setter runs, so the text
  // stays "t".
  const struct {
    bool Writing;
    int Stop;
    std::vector<std::string> Log;
    const char* Xml;  // written, or read from
    const char* Text;
  } cases[] = {
      {true, -1, {"2", "get", "3"}, "<R><Watched><Text>t</Text></Watched></R>", "t"},
      {true, 2, {"2"}, "<R/>", "t"},
      {true, 3, {"2", "get", "3"}, "<R><Watched><Text>t</Text></Watched></R>", "t"},
      // A readable property is read into a copy of its current value.
      {false, -1, {"0", "get", "set", "1"}, "<R><Watched><Text>new</Text></Watched></R>", "new"},
      {false, 0, {"0"}, "<R><Watched><Text>new</Text></Watched></R>", "t"},
      {false, -1, {"0", "1"}, "<R/>", "t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Writing ? "write " : "read ") + std::to_string(c.Stop) + " " + c.Xml);
    TWatched w;
    w.FText = QStringLiteral("t");
    w.Stop = c.Stop;
    if (c.Writing) {
      EXPECT_EQ(writeObject(w, QString(), nullptr, true), c.Xml);
    } else {
      EXPECT_EQ(str(readObject(w, c.Xml)), "");
      // Converted to std::string because comparing two character pointers would compare addresses.
      // The name is also expected when reading stops at step 0, since it is recorded before
      // Continue is cleared.
      EXPECT_EQ(w.NodeName, std::string(c.Xml) == "<R/>" ? "(none)" : "Watched");
    }
    EXPECT_EQ(w.Log, c.Log);
    EXPECT_EQ(str(w.FText), c.Text);
  }
}

TEST(ErrorTest, MemberErrorSkipsTheRestOfItsObjectOnly) {
  TOuter out;
  out.First = QStringLiteral("f");
  out.In.A = QStringLiteral("a");
  out.In.Bad = QStringLiteral("b");
  out.In.C = QStringLiteral("c");
  out.After = QStringLiteral("z");
  QString error;
  const std::string xml = writeObject(out, QString(), &error);
  EXPECT_EQ(str(error), "Error in TInner.Bad: Invalid XML node name \"x/\".");
  // First and A come before the faulty member and stay in the output. Writing is not rolled back:
  // the part finished before the error is kept.
  EXPECT_NE(xml.find("<First>f</First><In><Deeper><A>a</A>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<C>"), std::string::npos) << xml;
  // The error ends TInner alone; its owner closes In and goes on with After.
  EXPECT_NE(xml.find("</In><After>z</After></Outer>"), std::string::npos) << xml;

  TOuter in;
  in.In.C = QStringLiteral("keep");
  EXPECT_EQ(str(readObject(in, "<R><Outer><In><Deeper><A>1</A><x/><C>3</C></Deeper></In><After>4</After></Outer></R>")),
            "Error in TInner.Bad: Invalid XML node name \"x/\".");
  // A was read as 1 before the error, C kept its old text because it follows Bad, and After was
  // read as 4, which together give "1keep4".
  EXPECT_EQ(str(in.In.A + in.In.C + in.After), "1keep4");
}

TEST(ErrorTest, FaultyNameOfAMemberObjectIsAnErrorOfItsOwner) {
  TBadOuter out;
  out.First = QStringLiteral("f");
  out.In.A = QStringLiteral("a");
  out.After = QStringLiteral("z");
  QString error;
  // Compare with the previous test: the fault now belongs to the outer object, so it is the outer
  // object's remaining member that is skipped.
  EXPECT_EQ(writeObject(out, QString(), &error).find("After"), std::string::npos);
  EXPECT_EQ(str(error), "Error in TBadOuter.In: Invalid XML node name \"In/\".");

  TBadOuter in;
  in.After = QStringLiteral("keep");
  EXPECT_EQ(str(readObject(in, "<R><Outer><First>1</First><In><A>2</A></In><After>3</After></Outer></R>")),
            "Error in TBadOuter.In: Invalid XML node name \"In/\".");
  // First was read as 1, In.A stays empty because its object was never entered, and After keeps
  // its text, which together give "1keep".
  EXPECT_EQ(str(in.First + in.In.A + in.After), "1keep");
}

TEST(ErrorTest, UnreadableDateIsCaughtAtItsRecord) {
  TLog in;
  in.Stamp.Note = QStringLiteral("keep");
  const QString error =
      readObject(in, "<R><Log><Stamp><When>yesterday</When><Note>n</Note></Stamp><After>a</After></Log></R>");
  // Just the prefix and the offending text are checked, so the wording of the conversion error may
  // change without breaking the test.
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error in TStamp.When: "))) << str(error);
  EXPECT_TRUE(error.contains(QStringLiteral("yesterday"))) << str(error);
  // Note follows When in the record and is skipped, although the XML has a value for it. After
  // belongs to the log object and is read as usual.
  EXPECT_EQ(str(in.Stamp.Note), "keep");
  EXPECT_EQ(str(in.After), "a");
}

// Here the faulty name is the path of the root object itself. No owner is left to contain the
// error, so it is thrown to the caller, and its message lacks the "Error in Class.Member" prefix.
TEST(ErrorTest, ErrorsOfTheRootObjectReachTheCaller) {
  TOuter out;
  out.First = QStringLiteral("f");
  TXMLSerializer serializer;
  TEST_XML(doc, "<R><Content/></R>");
  const struct {
    bool Writing;
    const char* Path;
    const char* Message;
  } cases[] = {
      {true, "Content/", "Invalid XML node name \"Content/\"."},
      {false, "Content/", "Invalid XML node name \"Content/\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    try {
      if (c.Writing) serializer.XMLOut(&out, doc.document_element(), QString::fromUtf8(c.Path));
      else serializer.XMLIn(&out, doc.document_element(), QString::fromUtf8(c.Path));
      // Reached only when the call above returns normally, which would otherwise let the test pass
      // unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(str(e.Message()), c.Message);
    }
  }
}

TEST(ErrorTest, EachCallStartsWithoutError) {
  TOuter bad;
  bad.In.Bad = QStringLiteral("b");
  TOuter good;
  good.First = QStringLiteral("f");
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  // One serializer is used for all four calls, so an error left from one call would show up after
  // the next.
  TXMLSerializer serializer;
  serializer.XMLOut(&bad, root, QString());
  EXPECT_FALSE(serializer.Error().isEmpty());
  serializer.XMLOut(&good, root, QString());
  EXPECT_EQ(str(serializer.Error()), "");
  serializer.XMLIn(&bad, root, QString());
  EXPECT_FALSE(serializer.Error().isEmpty());
  // No node of this name was written, so there is nothing to read, yet the error of the previous
  // call must still be cleared.
  serializer.XMLIn(&good, root, QStringLiteral("Nothing"));
  EXPECT_EQ(str(serializer.Error()), "");
}

}  // namespace
