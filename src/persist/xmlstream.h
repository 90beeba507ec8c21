#pragma once
// XML container documents: one root element, a DocumentProperties header
// naming the kind of document and its format version, and a content part.

#include "persist/typeinfo.h"
#include "persist/xmlpieces.h"
#include "persist/xmlserializer.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>

class TXmlRewindableSink;

// True when the XML engine can create documents; asked once per run.
bool XMLEngineAvailable();

// Holds one XML document: loads it, saves it, and maps objects into and out
// of it through the serializer (created on first use, owned by the stream).
class TXMLStream {
public:
  TXMLStream();
  virtual ~TXMLStream();
  TXMLStream(const TXMLStream&) = delete;
  TXMLStream& operator=(const TXMLStream&) = delete;

  const QString& RootName() const { return FRootName; }
  void SetRootName(const QString& AName) { FRootName = AName; }

  // Starts a new, empty document that keeps the format options of the old one.
  void StartXMLDoc();
  // Sets automatic formatting and the indent string, then starts a new empty
  // document: what the old one held is discarded.
  void SetFormatOptions(bool UseFormat, const QString& IndentStr);

  // Parse the whole stream from its start; false (and an empty document) on any failure.
  bool LoadFromStream(QIODevice* AStream);
  bool LoadFrom(const QByteArray& AText);
  // Writes the document as UTF-8 XML at the stream's position; false when writing failed.
  bool SaveToStream(QIODevice* AStream);
  // The document's XML text, as SaveToStream writes it.
  std::string SaveToText();

  // Writes the document to ASink while AContent maps objects into it (with
  // XMLOut, as into a document), without building the document: the same
  // text as SaveToText after AContent, in pieces. A layout the stream cannot
  // follow (see TXmlNotStreamable) is built as a document after all, once
  // ASink has dropped what it took (TXmlRewindableSink). False when ASink
  // refused text or could not drop it. The document must hold no root yet.
  bool SaveStreamed(TXmlRewindableSink& ASink, const std::function<void()>& AContent);

  void XMLOut(TPersistentObject* AObject, const QString& ARootPath);
  void XMLIn(TPersistentObject* AObject, const QString& ARootPath);

  // The document element; created (with BeforeSave) when the document has none.
  pugi::xml_node GetRootNode();
  pugi::xml_node RootNode() { return GetRootNode(); }
  pugi::xml_document* XMLDoc() const { return FXMLDoc.get(); }
  TXMLSerializer& Serializer();

  // Documents of at least AFrom bytes are loaded in pieces (0: never): their
  // largest list keeps its items outside the document, and XMLIn reads them
  // in runs of AItemsPerPiece, each parsed when its turn comes. XMLIn throws
  // TXmlPieceFailed when a run cannot be parsed: load the document again
  // without pieces then.
  void SetReadInPieces(std::size_t AFrom, std::size_t AItemsPerPiece);
  // True when the last load kept a list's items in pieces.
  bool InPieces() const { return FPieces != nullptr; }

  // Parse reason of the last failed load, for messages ("" when unknown).
  const QString& ParseError() const { return FParseError; }

protected:
  virtual void AfterLoad() {}
  virtual void BeforeSave() {}
  // While SaveStreamed runs: the stream and its root element (else nullptr).
  TXmlStreamWriter* StreamWriter() const { return FStreamWriter; }
  TXStreamNode StreamRoot() const { return FStreamRoot; }

private:
  bool loadBuffer(void* ABuffer, std::size_t ASize);
  std::unique_ptr<pugi::xml_document> loadInPieces(void*& ABuffer, std::size_t ASize);
  bool saveDocumentTo(TXmlRewindableSink& ASink, const std::function<void()>& AContent);

  QString FRootName = QStringLiteral("Korvex_XML");
  std::unique_ptr<pugi::xml_document> FXMLDoc;
  std::unique_ptr<TXMLSerializer> FSerializer;
  bool FFormat = true;
  std::string FIndent = "  ";
  QString FParseError;
  std::size_t FPiecesFrom = 0;
  std::size_t FItemsPerPiece = 0;
  std::unique_ptr<TXmlPieces> FPieces;
  TXmlStreamWriter* FStreamWriter = nullptr;
  TXStreamNode FStreamRoot;
};

// A sink that can drop everything it took so far and start again.
class TXmlRewindableSink : public TXmlTextSink {
public:
  virtual bool Rewind() = 0;
};

// Writes into a device from its position at construction (rewinding a
// sequential device is not possible).
class TXmlDeviceSink : public TXmlRewindableSink {
public:
  explicit TXmlDeviceSink(QIODevice* ADevice);
  bool Write(const char* AData, std::size_t ASize) override;
  bool Rewind() override;

private:
  QIODevice* FDevice;
  qint64 FStart;
};

// Title and version of the program that saved a document.
struct TXMLAppInfo {
  QString Title;
  QString Version;
  static const TTypeInfo* staticType();
  // An empty title or version becomes the running program's title or "R" + release.
  void Setup(const QString& ATitle, const QString& AVersion);
  bool IsEmpty() const { return Title.isEmpty(); }
};

// Save date, author, company and the saving program.
struct TXMLSaveInfo {
  TDateTime SaveDate;
  QString Author;
  QString Company;
  TXMLAppInfo AppInfo;
  static const TTypeInfo* staticType();
  void Setup(double ADate, const QString& AAuthor, const QString& ACompany);
  void SetupNow();
  bool IsEmpty() const { return SaveDate.Value == 0; }
};

// The DocumentProperties header: title and version of the document kind.
class TXMLDocProps : public TPersistentObject {
  KX_OBJECT(TXMLDocProps)
public:
  const QString& Title() const { return FTitle; }
  std::uint16_t Version() const { return FVersion; }
  TXMLSaveInfo SaveInfo;

  void Setup(const QString& ATitle, std::uint16_t AVersion);
  bool Check(const QString& ASetupTitle, std::uint16_t ASetupVersion) const;
  bool CheckMessage(const QString& ASetupTitle, std::uint16_t ASetupVersion, QString& AMessage) const;
  bool IsEmpty() const { return FTitle.isEmpty(); }

private:
  QString FTitle;
  std::uint16_t FVersion = 0;
};

// A container whose header is written as the first element below the root
// and read back after every load.
class TXMLFileDocProp : public TXMLStream {
public:
  TXMLFileDocProp();
  TXMLDocProps& DocumentProperties() { return FDocProp; }
  const QString& ErrorMessage() const { return FErrorMessage; }

  // Checks the header; unless Silent, a failure is shown as an error.
  bool Check(const QString& ASetupTitle, std::uint16_t ASetupVersion, bool Silent);
  // Loads the whole stream and checks its header; the reason of a failure is
  // kept in ErrorMessage ("invalid format", "unexpected format", "version mismatch …").
  bool QuickLoadAndCheck(QIODevice* AStream, const QString& ASetupTitle, std::uint16_t ASetupVersion);
  bool QuickLoadAndCheck(const QByteArray& AText, const QString& ASetupTitle, std::uint16_t ASetupVersion);

protected:
  void AfterLoad() override;
  void BeforeSave() override;

private:
  bool checkLoaded(bool ALoaded, const QString& ASetupTitle, std::uint16_t ASetupVersion);

  TXMLDocProps FDocProp;
  QString FErrorMessage;
};
