/*
 * Moves container documents between bytes, a pugixml tree and the persistent objects. Loading
 * copies the input into memory of pugixml's allocator, parses it there, whole or with its largest
 * list cut out, and then runs AfterLoad; XMLIn afterwards fills an object from the tree and from
 * any runs of items kept aside. Saving builds the tree and writes it as text, or sends the content
 * straight to a sink and falls back to the tree when that cannot be done. XMLOut serves both ways,
 * choosing by whether a stream writer is set. The header classes at the end store title, version
 * and save details ahead of the content and compare them on loading.
 */
#include "persist/xmlstream.h"

#include "persist/xmlvalue.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"
#include "support/userprompt.h"
#include "support/version.h"

#include <QBuffer>
#include <QFileDevice>
#include <cstring>

// Probes the library once by adding a node to a scratch document; the answer is kept for the life
// of the process.
bool XMLEngineAvailable() {
  static const bool available = [] {
    pugi::xml_document doc;
    return bool(doc.append_child(pugi::node_declaration));
  }();
  return available;
}

TXMLStream::TXMLStream() { StartXMLDoc(); }

TXMLStream::~TXMLStream() = default;

// Created on first use and then kept, so reads and writes of this object share one serializer with
// its error text, counters and text cache.
TXMLSerializer& TXMLStream::Serializer() {
  if (!FSerializer) FSerializer = std::make_unique<TXMLSerializer>();
  return *FSerializer;
}

void TXMLStream::StartXMLDoc() {
  // The pieces hold a node handle into the document about to be replaced, so they go first.
  FPieces.reset();
  if (!XMLEngineAvailable()) {
    FXMLDoc.reset();
    return;
  }
  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_node decl = doc->append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  FXMLDoc = std::move(doc);
}

// Starts a new document, so content already written or loaded is dropped: set the format before
// either.
void TXMLStream::SetFormatOptions(bool UseFormat, const QString& IndentStr) {
  FFormat = UseFormat;
  FIndent = IndentStr.toStdString();
  StartXMLDoc();
}

pugi::xml_node TXMLStream::GetRootNode() {
  if (!FXMLDoc) StartXMLDoc();
  if (!FXMLDoc) return {};
  pugi::xml_node root = FXMLDoc->document_element();
  if (!root) {
    root = FXMLDoc->append_child(FRootName.toUtf8().constData());
    // The root is already attached here, so an override of BeforeSave that asks for GetRootNode
    // again finds it and does not recurse. What BeforeSave writes also lands ahead of the caller's
    // content.
    BeforeSave();
  }
  return root;
}

namespace {

// The width of a code unit (1, 2 or 4 bytes) and the byte order pugixml
// reads a buffer in when no encoding is given: by its byte order mark or by
// the zero bytes around its first "<"; everything else is read byte by byte.
struct TUnitForm {
  std::size_t Width = 1;
  bool BigEndian = false;
};

TUnitForm unitForm(const unsigned char* d, std::size_t n) {
  // Four bytes are needed to tell the forms apart; anything shorter counts as single bytes.
  if (n < 4) return {};
  if ((d[0] == 0 && d[1] == 0 && d[2] == 0xFE && d[3] == 0xFF) || (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == '<'))
    return {4, true};
  // The four-byte forms are tested before the two-byte ones, because FF FE 00 00 also begins with
  // the two-byte mark FF FE. The bytes 3C 00 3F 00 ("<?" in UTF-16) fail here on the third byte
  // and come out as width 2, little-endian.
  if ((d[0] == 0xFF && d[1] == 0xFE && d[2] == 0 && d[3] == 0) || (d[0] == '<' && d[1] == 0 && d[2] == 0 && d[3] == 0))
    return {4, false};
  if ((d[0] == 0xFE && d[1] == 0xFF) || (d[0] == 0 && d[1] == '<')) return {2, true};
  if ((d[0] == 0xFF && d[1] == 0xFE) || (d[0] == '<' && d[1] == 0)) return {2, false};
  return {};
}

std::uint32_t unitAt(const unsigned char* p, TUnitForm f) {
  if (f.Width == 1) return *p;
  if (f.Width == 2) return f.BigEndian ? std::uint32_t(p[0] << 8 | p[1]) : std::uint32_t(p[1] << 8 | p[0]);
  // The top byte is widened before its shift: as a signed int, a byte of 0x80 or more shifted by
  // 24 would overflow.
  return f.BigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1] << 16 | p[2] << 8 | p[3])
                     : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2] << 16 | p[1] << 8 | p[0]);
}

// Byte offset of the first reference to character 0 in a document text
// ("&#0;", "&#x00;", or digits that pugixml's 32-bit sum wraps to 0), or -1.
// pugixml writes the NUL into the text, which then ends there: whatever
// follows in the value would be lost without a word. (References inside
// comments or CDATA, which are not decoded, are counted too.)
qint64 nulReferenceOffset(const void* ABuffer, std::size_t ASize) {
  const auto* d = static_cast<const unsigned char*>(ABuffer);
  const TUnitForm f = unitForm(d, ASize);
  // Trailing bytes that do not fill a unit are left out, so unitAt stays inside the buffer.
  const std::size_t units = ASize / f.Width;
  auto at = [&](std::size_t i) { return unitAt(d + i * f.Width, f); };
  for (std::size_t i = 0; i < units; ++i) {
    if (f.Width == 1) {
      // Most "&" of a text start a named reference: look for "&#" at once.
      const void* amp = memmem(d + i, ASize - i, "&#", 2);
      if (!amp) break;
      i = std::size_t(static_cast<const unsigned char*>(amp) - d);
    } else if (at(i) != '&') {
      continue;
    }
    if (i + 1 >= units || at(i + 1) != '#') continue;
    std::size_t k = i + 2;
    const bool hex = k < units && at(k) == 'x';
    if (hex) ++k;
    const std::size_t first = k;
    // Unsigned on purpose, to wrap as the parser's sum does: "&#4294967296;" reaches 429496729 *
    // 10 + 6 = 2^32, which is 0 here, and is reported.
    std::uint32_t value = 0;
    for (; k < units; ++k) {
      const std::uint32_t c = at(k);
      // Setting bit 0x20 folds "A" to "F" onto lower case, so "A" and "a" both give 10. The "x"
      // before the digits must be lower case.
      if (c >= '0' && c <= '9') value = value * (hex ? 16u : 10u) + (c - '0');
      else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') value = value * 16u + ((c | 0x20) - 'a' + 10);
      else break;
    }
    // Needs at least one digit and the closing ";", so "&#;" and an unfinished "&#0" do not count.
    // The index is in units and is turned into a byte offset for the message.
    if (k > first && k < units && at(k) == ';' && value == 0) return qint64(i * f.Width);
  }
  return -1;
}

}  // namespace

bool TXMLStream::loadBuffer(void* ABuffer, std::size_t ASize) {
  // Starting afresh means that a refused text leaves an empty document and no pieces, not the
  // content loaded before.
  StartXMLDoc();
  // Has to run before any parse: parsing in place overwrites the buffer, and the references with
  // it. This function owns ABuffer, so the early return frees it with pugixml's own deallocator.
  const qint64 nul = nulReferenceOffset(ABuffer, ASize);
  if (nul >= 0) {
    pugi::get_memory_deallocation_function()(ABuffer);
    FParseError = QStringLiteral("Reference to character 0 at offset %1").arg(nul);
    return false;
  }
  // The parse replaces the fresh document, declaration included.
  std::unique_ptr<pugi::xml_document> doc = loadInPieces(ABuffer, ASize);
  // No pieces: ABuffer still holds the whole text, possibly handed back by the pieces. From here
  // the document owns it, and frees it even when the parse fails.
  if (!doc) {
    doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result r = doc->load_buffer_inplace_own(
        ABuffer, ASize, pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
    if (!r) {
      FParseError = QStringLiteral("%1 at offset %2").arg(QString::fromUtf8(r.description())).arg(r.offset);
      return false;
    }
  }
  // Refused before anything walks or releases the tree recursively; the
  // document itself is freed page by page.
  if (!NestingWithin(*doc, kMaxXmlNesting)) {
    FParseError = QStringLiteral("Elements nested more than %1 levels deep").arg(kMaxXmlNesting);
    // The pieces refer to a list element of the document that is dropped on return.
    FPieces.reset();
    return false;
  }
  // Stored before AfterLoad, which reads the header through GetRootNode and so needs the new
  // document in place.
  FXMLDoc = std::move(doc);
  FParseError.clear();
  try {
    AfterLoad();
  } catch (const Exception& e) {
    FParseError = e.Message();
    // A header that cannot be read refuses the whole load; its document and pieces are dropped.
    StartXMLDoc();
    return false;
  }
  return true;
}

// AFrom is the smallest size in bytes that is read in pieces, and 0 turns this off. The list must
// also fill two runs: with 400 items per piece, 799 items are read whole, while 1000 come in runs
// of 400, 400 and 200.
void TXMLStream::SetReadInPieces(std::size_t AFrom, std::size_t AItemsPerPiece) {
  FPiecesFrom = AFrom;
  FItemsPerPiece = AItemsPerPiece;
}

// The document of a large UTF-8 text without its largest list's items, which
// FPieces keeps (with the text); null, and ABuffer still the caller's, when
// the text is small or anything about it is unusual.
std::unique_ptr<pugi::xml_document> TXMLStream::loadInPieces(void*& ABuffer, std::size_t ASize) {
  if (FPiecesFrom == 0 || ASize < FPiecesFrom) return nullptr;
  // The splitter looks for markup byte by byte, which does not work on two- or four-byte units.
  if (unitForm(static_cast<const unsigned char*>(ABuffer), ASize).Width != 1) return nullptr;
  std::unique_ptr<TXmlPieces> pieces = TXmlPieces::Split(static_cast<char*>(ABuffer), ASize, FItemsPerPiece);
  if (!pieces) return nullptr;
  auto doc = std::make_unique<pugi::xml_document>();
  const std::string& head = pieces->Head();
  const pugi::xml_parse_result r =
      doc->load_buffer(head.data(), head.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
  // The runs are later parsed as UTF-8, so a head that pugixml reads in another encoding must take
  // the usual way, or the items would be decoded differently from the rest.
  if (!r || r.encoding != pugi::encoding_utf8 || !pieces->Attach(*doc)) {
    // Takes the text back before the pieces are destroyed, as their destructor would free it; the
    // caller then parses it whole.
    ABuffer = pieces->Release();
    return nullptr;
  }
  FPieces = std::move(pieces);
  return doc;
}

bool TXMLStream::LoadFromStream(QIODevice* AStream) {
  if (!XMLEngineAvailable()) return false;
  // A random-access device is read from its start wherever it stands; a sequential one from where
  // it is.
  if (!AStream || (!AStream->isSequential() && !AStream->seek(0))) {
    StartXMLDoc();
    return false;
  }
  // Sequential devices have no usable size, so -1 sends them to readAll below. A size of 0 goes
  // there too, and ends as "no document" when nothing can be read.
  const qint64 size = AStream->isSequential() ? -1 : AStream->size();
  if (size > 0) {
    // Read straight into parser-owned memory: the parse works in place.
    void* buf = pugi::get_memory_allocation_function()(std::size_t(size));
    if (!buf) {
      StartXMLDoc();
      return false;
    }
    qint64 got = 0;
    // A device may deliver less than asked for, so reading goes on until the size is reached; 0 or
    // an error ends it.
    while (got < size) {
      const qint64 n = AStream->read(static_cast<char*>(buf) + got, size - got);
      if (n <= 0) break;
      got += n;
    }
    if (got != size) {
      // loadBuffer, which would take over the buffer, is not reached, so it is freed here.
      pugi::get_memory_deallocation_function()(buf);
      FParseError = QStringLiteral("read error");
      StartXMLDoc();
      return false;
    }
    return loadBuffer(buf, std::size_t(size));
  }
  return LoadFrom(AStream->readAll());
}

bool TXMLStream::LoadFrom(const QByteArray& AText) {
  if (!XMLEngineAvailable()) return false;
  if (AText.isEmpty()) {
    FParseError = QStringLiteral("no document");
    StartXMLDoc();
    return false;
  }
  // A copy is needed, since the parse writes into its buffer and releases it with pugixml's
  // deallocator; the caller's text stays unchanged.
  void* buf = pugi::get_memory_allocation_function()(std::size_t(AText.size()));
  if (!buf) return false;
  std::memcpy(buf, AText.constData(), std::size_t(AText.size()));
  return loadBuffer(buf, std::size_t(AText.size()));
}

std::string TXMLStream::SaveToText() {
  // Can be the second run within one save, as GetRootNode calls BeforeSave for a new root too. An
  // override must therefore update what it wrote before, not append to it.
  BeforeSave();
  std::string out;
  if (FXMLDoc) WriteXmlText(*FXMLDoc, out, FFormat, FIndent);
  return out;
}

bool TXMLStream::SaveToStream(QIODevice* AStream) {
  if (!FXMLDoc || !AStream) return false;
  try {
    // The whole text exists before the first byte is written, so an exception while building it
    // leaves the device as it was. A failing write can leave part of the text there.
    const std::string text = SaveToText();
    qint64 done = 0;
    while (done < qint64(text.size())) {
      const qint64 n = AStream->write(text.data() + done, qint64(text.size()) - done);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TXMLStream::SaveStreamed(TXmlRewindableSink& ASink, const std::function<void()>& AContent) {
  // A document that already has a root holds content that must be saved along with the new, so it
  // goes through the tree.
  if (!FXMLDoc || FXMLDoc->document_element()) return saveDocumentTo(ASink, AContent);
  try {
    TXmlStreamWriter writer(ASink, FFormat, FIndent);
    // The nodes before the root, such as the declaration, are copied from the document, as the
    // writer starts without them.
    for (pugi::xml_node n = FXMLDoc->first_child(); n; n = n.next_sibling()) writer.WriteLeading(n);
    // From here XMLOut writes to the stream. The writer is local, so each way out of this function
    // must clear the pointer again.
    FStreamWriter = &writer;
    FStreamRoot = writer.Find(writer.Document(), FRootName.toUtf8().toStdString(), false);
    // Same order as in the tree: what BeforeSave writes comes ahead of the content.
    BeforeSave();
    AContent();
    writer.Finish();
  } catch (const TXmlSinkFailed&) {
    FStreamWriter = nullptr;
    return false;
  } catch (const TXmlNotStreamable&) {
    // Cleared before the second attempt, so that XMLOut goes to the tree. AContent runs again from
    // its beginning, so it must be repeatable.
    FStreamWriter = nullptr;
    return ASink.Rewind() && saveDocumentTo(ASink, AContent);
  } catch (...) {
    FStreamWriter = nullptr;
    throw;
  }
  FStreamWriter = nullptr;
  return true;
}

bool TXMLStream::saveDocumentTo(TXmlRewindableSink& ASink, const std::function<void()>& AContent) {
  // Creates the root, and with it what BeforeSave writes, before AContent adds anything.
  GetRootNode();
  AContent();
  const std::string text = SaveToText();
  return ASink.Write(text.data(), text.size());
}

void TXMLStream::XMLOut(TPersistentObject* AObject, const QString& ARootPath) {
  if (FStreamWriter) Serializer().XMLOut(AObject, *FStreamWriter, FStreamRoot, ARootPath);
  else Serializer().XMLOut(AObject, GetRootNode(), ARootPath);
}

// Remembers where the device stood, so that Rewind keeps whatever was written ahead of this sink.
TXmlDeviceSink::TXmlDeviceSink(QIODevice* ADevice) : FDevice(ADevice), FStart(ADevice ? ADevice->pos() : 0) {}

bool TXmlDeviceSink::Write(const char* AData, std::size_t ASize) {
  if (!FDevice) return false;
  for (std::size_t done = 0; done < ASize;) {
    const qint64 n = FDevice->write(AData + done, qint64(ASize - done));
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

bool TXmlDeviceSink::Rewind() {
  if (!FDevice || FDevice->isSequential() || !FDevice->seek(FStart)) return false;
  // Seeking alone would leave old text behind a shorter second one: 500 bytes written from offset
  // 100, then replaced by 300, would keep the bytes from 400 to 600.
  if (auto* file = qobject_cast<QFileDevice*>(FDevice)) return file->resize(FStart);
  if (auto* buffer = qobject_cast<QBuffer*>(FDevice)) buffer->buffer().truncate(FStart);
  return true;
}

void TXMLStream::XMLIn(TPersistentObject* AObject, const QString& ARootPath) {
  // Lent for this one read and taken back on both ways out: the runs can be read once, and a later
  // load frees the pieces. The header read in AfterLoad goes to the serializer directly, without a
  // source, and so uses up no run.
  Serializer().SetPieceSource(FPieces.get());
  try {
    Serializer().XMLIn(AObject, GetRootNode(), ARootPath);
  } catch (...) {
    Serializer().SetPieceSource(nullptr);
    throw;
  }
  Serializer().SetPieceSource(nullptr);
  // Items left unread in pieces mean the list was not read as a list (or
  // not at all): only the whole document gives the usual result then.
  if (FPieces && !FPieces->Finished()) throw TXmlPieceFailed();
}

// ---------------------------------------------------------------- header

const TTypeInfo* TXMLAppInfo::staticType() {
  static const TTypeInfo info = TTypeBuilder<TXMLAppInfo>("TXMLAppInfo")
                                    .field<&TXMLAppInfo::Title>("Title", TXMLPersistAttribute("Title"))
                                    .field<&TXMLAppInfo::Version>("Version", TXMLPersistAttribute("Version"))
                                    .build();
  return &info;
}

void TXMLAppInfo::Setup(const QString& ATitle, const QString& AVersion) {
  Title = ATitle.isEmpty() ? ApplicationTitle() : ATitle;
  // The "R" is put before the default release text only; a version passed in is stored as it is.
  Version = AVersion.isEmpty() ? QLatin1Char('R') + ReleaseText() : AVersion;
}

const TTypeInfo* TXMLSaveInfo::staticType() {
  // The quoted names are the ones used in the document: AppInfo is stored as ApplicationInfo, and
  // changing such a name means existing files no longer match.
  static const TTypeInfo info =
      TTypeBuilder<TXMLSaveInfo>("TXMLSaveInfo")
          .field<&TXMLSaveInfo::SaveDate>("SaveDate", TXMLPersistAttribute("SaveDate", xfDateTime))
          .field<&TXMLSaveInfo::Author>("Author", TXMLPersistAttribute("Author"))
          .field<&TXMLSaveInfo::Company>("Company", TXMLPersistAttribute("Company"))
          .field<&TXMLSaveInfo::AppInfo>("AppInfo", TXMLPersistAttribute("ApplicationInfo"))
          .build();
  return &info;
}

void TXMLSaveInfo::Setup(double ADate, const QString& AAuthor, const QString& ACompany) {
  // A date of 0 stands for the current time, so 0 itself cannot be stored this way. AppInfo is
  // left alone here; SetupNow fills it as well.
  SaveDate.Value = ADate == 0 ? NowDateTime() : ADate;
  Author = AAuthor;
  Company = ACompany;
}

void TXMLSaveInfo::SetupNow() {
  Setup(0, QString(), QString());
  AppInfo.Setup(QString(), QString());
}

const TTypeInfo* TXMLDocProps::staticType() {
  // The described name, DocumentProperties, is what an empty path resolves to in reading and
  // writing, and must stay equal to the name BeforeSave uses for an empty header.
  static const TTypeInfo info =
      TTypeBuilder<TXMLDocProps, TPersistentObject>("TXMLDocProps")
          .describe(TXMLPersistAttribute("DocumentProperties"))
          .field<&TXMLDocProps::FTitle>("FTitle", TXMLPersistAttribute("Title"))
          .field<&TXMLDocProps::FVersion>("FVersion", TXMLPersistAttribute("Version", xfVersion))
          .field<&TXMLDocProps::SaveInfo>("SaveInfo", TXMLPersistAttribute("SaveInfo"))
          .build();
  return &info;
}

void TXMLDocProps::Setup(const QString& ATitle, std::uint16_t AVersion) {
  FTitle = ATitle;
  FVersion = AVersion;
  // Also empties author and company, so these have to be set after Setup.
  SaveInfo.SetupNow();
}

bool TXMLDocProps::Check(const QString& ASetupTitle, std::uint16_t ASetupVersion) const {
  // The version must match exactly, minor part included: 0x0201 does not pass for 0x0200.
  return SameText(FTitle, ASetupTitle) && FVersion == ASetupVersion;
}

bool TXMLDocProps::CheckMessage(const QString& ASetupTitle, std::uint16_t ASetupVersion, QString& AMessage) const {
  AMessage.clear();
  if (Check(ASetupTitle, ASetupVersion)) return true;
  // A wrong title is reported before the version is looked at, since versions of different formats
  // do not compare. With 0x0200 expected and 0x0105 found, the other message reads "version
  // expected 02.00, found 01.05".
  if (!SameText(FTitle, ASetupTitle))
    AMessage = QStringLiteral("unexpected format");
  else
    AMessage = QStringLiteral("version mismatch (version expected %1, found %2)")
                   .arg(VersionToText(ASetupVersion), VersionToText(FVersion));
  return false;
}

TXMLFileDocProp::TXMLFileDocProp() = default;

// The header alone: items kept in pieces are left for the content's read.
void TXMLFileDocProp::AfterLoad() { Serializer().XMLIn(&FDocProp, GetRootNode(), QString()); }

void TXMLFileDocProp::BeforeSave() {
  const std::string_view name("DocumentProperties");
  // XMLOut picks stream or tree by itself. An empty header still gets its bare element, in either
  // target, so that its place ahead of the content is taken.
  if (!FDocProp.IsEmpty()) XMLOut(&FDocProp, QString());
  else if (StreamWriter()) StreamWriter()->Find(StreamRoot(), name, false);
  else FindNodePath(GetRootNode(), name, true);
}

bool TXMLFileDocProp::Check(const QString& ASetupTitle, std::uint16_t ASetupVersion, bool Silent) {
  QString msg;
  const bool ok = FDocProp.CheckMessage(ASetupTitle, ASetupVersion, msg);
  // Silent suppresses the dialog and does not change the result. FErrorMessage is not set here,
  // unlike in checkLoaded.
  if (!ok && !Silent) MessageDialog(msg, mtError, btn(mbOK));
  return ok;
}

bool TXMLFileDocProp::checkLoaded(bool ALoaded, const QString& ASetupTitle, std::uint16_t ASetupVersion) {
  if (!ALoaded) {
    // Covers every failed load with one text; details from the parser, where there are any, are in
    // FParseError.
    FErrorMessage = QStringLiteral("invalid format");
    return false;
  }
  return FDocProp.CheckMessage(ASetupTitle, ASetupVersion, FErrorMessage);
}

bool TXMLFileDocProp::QuickLoadAndCheck(QIODevice* AStream, const QString& ASetupTitle,
                                        std::uint16_t ASetupVersion) {
  // A successful load has already filled FDocProp through AfterLoad, so the check needs no further
  // read.
  return checkLoaded(LoadFromStream(AStream), ASetupTitle, ASetupVersion);
}

bool TXMLFileDocProp::QuickLoadAndCheck(const QByteArray& AText, const QString& ASetupTitle,
                                        std::uint16_t ASetupVersion) {
  return checkLoaded(LoadFrom(AText), ASetupTitle, ASetupVersion);
}
