#pragma once
// Helpers of the persistence tests: documents parsed from string literals,
// the markup the serializer left, and one-member records whose member
// description each table row chooses.

#include "persist/typeinfo.h"
#include "persist/xmlnode.h"
#include "persist/xmlserializer.h"
#include "persist/xmlwriter.h"

#include <QString>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>

// A document parsed from a literal, in the style of pugixml's own tests.
#define TEST_XML(name, text) \
  pugi::xml_document name;   \
  ASSERT_TRUE(name.load_string(text)) << (text)

namespace persisttest {

inline std::string markup(pugi::xml_node ANode) { return NodeMarkup(ANode).toStdString(); }

inline std::string str(const QString& s) { return s.toStdString(); }

// Collects streamed text.
struct TStringSink : TXmlTextSink {
  std::string Text;
  bool Write(const char* AData, std::size_t ASize) override {
    Text.append(AData, ASize);
    return true;
  }
};

// Writes AValue straight to a stream below a root element "R", as the
// serializer writes it into a document, and checks that the stream has the
// document's markup AMarkup and error AError. Layouts the stream cannot
// follow are left to the document.
inline void expectStreamedAlike(void* AValue, const TTypeInfo* AType, const QString& APath,
                                const std::string& AMarkup, const QString& AError) {
  TStringSink sink;
  TXMLSerializer serializer;
  try {
    TXmlStreamWriter writer(sink, false, std::string());
    serializer.XMLOutValue(AValue, AType, writer, writer.Find(writer.Document(), "R", false), APath);
    writer.Finish();
  } catch (const TXmlNotStreamable&) {
    return;
  }
  EXPECT_EQ(sink.Text, AMarkup) << "streamed";
  EXPECT_EQ(str(serializer.Error()), str(AError)) << "streamed";
}

// Writes AObject below a root element "R" and returns the markup; a
// serializer error fails the test unless AError takes it. Written to a
// stream too (unless AOnce: objects that count their writes), the object
// gives the same markup.
inline std::string writeObject(TPersistentObject& AObject, const QString& APath = QString(),
                               QString* AError = nullptr, bool AOnce = false) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  TXMLSerializer serializer;
  serializer.XMLOut(&AObject, root, APath);
  if (AError) *AError = serializer.Error();
  else EXPECT_EQ(str(serializer.Error()), "");
  if (!AOnce) expectStreamedAlike(&AObject, AObject.ClassType(), APath, markup(root), serializer.Error());
  return markup(root);
}

// Reads AObject from the document element of AXml; returns the serializer's error text.
inline QString readObject(TPersistentObject& AObject, const char* AXml, const QString& APath = QString()) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(AXml)) << AXml;
  TXMLSerializer serializer;
  serializer.XMLIn(&AObject, doc.document_element(), APath);
  return serializer.Error();
}


// A record holding one member, stored as "V" below the box element "B".
template <class T>
struct TValueBox {
  T Value{};
};

template <class T>
TTypeInfo boxType(const TXMLPersistAttribute& ADesc) {
  return TTypeBuilder<TValueBox<T>>("TValueBox").template field<&TValueBox<T>::Value>("Value", ADesc).build();
}

inline TXMLPersistAttribute valueDesc(TXMLPersistFormat AFormat = xfNormal, int ADigits = 15,
                                      TXMLPersistOptions AOpt = 0) {
  return TXMLPersistAttribute("V", AFormat, ADigits, AOpt);
}

// The markup of the root <R> after AValue was written through ADesc.
template <class T>
std::string writeBox(const T& AValue, const TXMLPersistAttribute& ADesc) {
  const TTypeInfo type = boxType<T>(ADesc);
  TValueBox<T> box{AValue};
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  TXMLSerializer serializer;
  serializer.XMLOutValue(&box, &type, root, QStringLiteral("B"));
  EXPECT_EQ(str(serializer.Error()), "");
  TValueBox<T> again{AValue};
  expectStreamedAlike(&again, &type, QStringLiteral("B"), markup(root), serializer.Error());
  return markup(root);
}

// What writeBox gives for a stored text; nothing stored leaves the root empty.
inline std::string boxed(const std::string& AText) {
  return AText.empty() ? std::string("<R/>") : "<R><B><V>" + AText + "</V></B></R>";
}

// The value read through ADesc from <R><B><V>AText</V></B></R>, starting from AInitial.
template <class T>
T readBox(const char* AText, const TXMLPersistAttribute& ADesc, T AInitial = T{}) {
  const TTypeInfo type = boxType<T>(ADesc);
  TValueBox<T> box{AInitial};
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  root.append_child("B").append_child(ADesc.NameUtf8().constData()).text().set(AText);
  TXMLSerializer serializer;
  serializer.XMLInValue(&box, &type, root, QStringLiteral("B"));
  EXPECT_EQ(str(serializer.Error()), "");
  return box.Value;
}

}  // namespace persisttest
