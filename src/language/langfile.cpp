// The language file format: what the language classes put into the XML
// container and how they are rebuilt from it.

#include "language/language.h"

#include "language/languagesmanager.h"
#include "language/refchains.h"
#include "persist/xmlstream.h"
#include "support/apppath.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"
#include "support/savefile.h"
#include "support/userprompt.h"

#include <QFile>
#include <QFileInfo>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>

namespace {
const QString kContentPath = QStringLiteral("Content/LanguageUnits/LanguageUnit");
}

const TTypeInfo* TLanguage::staticType() {
  static const TTypeInfo info =
      TTypeBuilder<TLanguage, TPersistentObject>("TLanguage")
          .describe(TXMLPersistAttribute("LanguageUnit"))
          .field<&TLanguage::FLoadID>("FLoadID", TXMLPersistAttribute("UnitID"))
          .field<&TLanguage::FHeader>("FHeader", TXMLPersistAttribute("Header", xfStrings))
          .field<&TLanguage::FList>("FList", TXMLPersistAttribute("LanguageItems"))
          .build();
  return &info;
}

void TLanguage::XMLLoadNotify(TXMLSerializer&, TNodeFunction&, bool&, int Step) {
  if (Step == stBeforeRead) {
    Clear();
  } else if (Step == stAfterRead) {
    TLanguagesManager& manager = LanguagesManager();
    SetLangOrder(manager.ValidLanguages());
    if (SameText(FLoadID, QStringLiteral("general")) && !manager.HeldGeneralLanguage())
      manager.SetGeneralLanguage(this);
  }
}

void TLanguage::PrepareDocument(TXMLFileDocProp& ADoc) {
  ADoc.SetFormatOptions(true, QString());
  ADoc.DocumentProperties().Setup(LanguageFileTitle(), LanguageFileVersion);
}

namespace {

// The temporary file of a save, as the destination of the streamed text.
class TAtomicFileSink : public TXmlRewindableSink {
public:
  explicit TAtomicFileSink(TAtomicFile& AFile) : FFile(AFile) {}
  bool Write(const char* AData, std::size_t ASize) override { return FFile.Write(AData, qint64(ASize)); }
  bool Rewind() override { return FFile.Rewind(); }

private:
  TAtomicFile& FFile;
};

}  // namespace

bool TLanguage::SaveTo(TXMLFileDocProp& ADoc, TXmlRewindableSink& ASink) {
  return ADoc.SaveStreamed(ASink, [&] { ADoc.XMLOut(this, kContentPath); });
}

std::string TLanguage::DocumentText(TXMLFileDocProp& ADoc) {
  ADoc.XMLOut(this, kContentPath);
  return ADoc.SaveToText();
}

bool TLanguage::SaveToStream(QIODevice* AStream) {
  TXMLFileDocProp doc;
  PrepareDocument(doc);
  TXmlDeviceSink sink(AStream);
  try {
    return AStream && SaveTo(doc, sink);
  } catch (const std::exception&) {
    return false;
  }
}

// The text goes to the temporary file as it is produced, in pieces: no
// document or text of the whole file is held in memory.
bool TLanguage::SaveToFile(const QString& AFileName) {
  FSaveError.clear();
  TAtomicFile file(AFileName);
  QString reason;
  if (!file.Open(reason)) throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, reason));
  TAtomicFileSink sink(file);
  try {
    TXMLFileDocProp doc;
    PrepareDocument(doc);
    if (!SaveTo(doc, sink)) {
      FSaveError = file.Reason();
      return false;
    }
  } catch (const std::exception& e) {
    FSaveError = QString::fromLocal8Bit(e.what());
    return false;
  }
  if (file.Commit(reason) == srSaved) return true;
  FSaveError = reason;
  return false;
}

bool TLanguage::LoadFromStream(QIODevice* AStream) {
  // A large file's item list is parsed in runs while the model grows, so the
  // tree of the whole file never exists at once.
  constexpr std::size_t kPiecesFrom = std::size_t(4) << 20;
  constexpr std::size_t kItemsPerPiece = 2000;
  return LoadFromStream(AStream, kPiecesFrom, kItemsPerPiece);
}

bool TLanguage::LoadFromStream(QIODevice* AStream, std::size_t APiecesFrom, std::size_t AItemsPerPiece) {
  const qint64 size = AStream && !AStream->isSequential() ? AStream->size() : 0;
  const bool ok = readFrom(AStream, APiecesFrom, AItemsPerPiece);
#ifdef __GLIBC__
  // The document of a large file was freed in pieces between the model's
  // blocks: give the free pages among them back, so that the file costs what
  // its model holds. For a small file that would cost more time than it
  // returns memory.
  constexpr qint64 kTrimFrom = qint64(16) << 20;
  if (size >= kTrimFrom) malloc_trim(0);
#else
  Q_UNUSED(size);
#endif
  return ok;
}

// Should a run of items fail to parse on its own, the file is read again as
// a whole, which reports what is wrong as it always did. By then the model
// holds what the runs before gave: only an empty model, restored by Clear,
// is read in runs.
bool TLanguage::readFrom(QIODevice* AStream, std::size_t APiecesFrom, std::size_t AItemsPerPiece) {
  // The second read starts over from the device: it has to be able to seek.
  if (!AStream || AStream->isSequential()) APiecesFrom = 0;
  if (FList.Count() > 0 || !FLanguages.isEmpty() || !FHeader.Lines.isEmpty()) APiecesFrom = 0;
  const QString loadID = FLoadID;
  try {
    return readDocument(AStream, APiecesFrom, AItemsPerPiece);
  } catch (const TXmlPieceFailed&) {
    Clear();
    FLoadID = loadID;
    return readDocument(AStream, 0, 0);
  }
}

bool TLanguage::readDocument(QIODevice* AStream, std::size_t APiecesFrom, std::size_t AItemsPerPiece) {
  FLoadError.clear();
  FInvalidUtf8 = 0;
  TXMLFileDocProp doc;
  doc.SetReadInPieces(APiecesFrom, AItemsPerPiece);
  if (!doc.QuickLoadAndCheck(AStream, LanguageFileTitle(), LanguageFileVersion)) {
    // Of a file kept in runs only the part around the items was parsed: what
    // is wrong with the whole of it comes first, as when it is read whole.
    if (doc.InPieces()) throw TXmlPieceFailed();
    FLoadError = doc.ErrorMessage();
    return false;
  }
  // The file's item elements are released as they are read: a large file
  // gives its parse memory back while the model grows.
  doc.Serializer().SetReleaseReadItems(true);
  FLoading = std::make_unique<TLoadState>();
  try {
    doc.XMLIn(this, kContentPath);
  } catch (...) {
    FLoading.reset();
    throw;
  }
  FLoading.reset();
  FLoadError = doc.Serializer().Error();
  FInvalidUtf8 = doc.Serializer().InvalidUtf8Count();
  return true;
}

bool TLanguage::LoadFromFile(const QString& AFileName) {
  if (FLoadID.isEmpty()) FLoadID = QFileInfo(AFileName).completeBaseName();
  if (!QFileInfo(AFileName).isFile()) {
    ShowMessage(QStringLiteral("Could not find language file \"%1\"").arg(AFileName));
    FLoadError = QStringLiteral("file not found");
    return false;
  }
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
  return LoadFromStream(&file);
}

bool TLanguage::AutoLoad(const QString& ALoadID) {
  FLoadID = ALoadID;
  const bool ok = LoadFromFile(AppPath() + ALoadID + QStringLiteral(".lng"));
  FList.SortByName();
  return ok;
}
