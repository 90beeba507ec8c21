/*
 * Checks the binding to libzip and packing with TxcZipper, both in the caller's thread and in the
 * background. A test sets options and handlers, then calls PackZipFile: a synchronous call returns
 * the final result, a background call returns xerProcessStarted and delivers the result through
 * the completed event. The archives are read back to compare names and bytes, and failed runs are
 * checked for leftover files and for an unchanged old archive. The loaded library is shared by the
 * whole program, so the tests that reload it must leave a usable one behind.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <thread>

#include "support/exceptions.h"
#include "support/infolines.h"
#include "zipmail/zipper.h"
#include "ziptestutil.h"

namespace {

// The version in brackets is the one the test sets as an override. Lines are separated by a bare
// \r.
const char* const kMismatch =
    "DLL version mismatch detected: libzip [V1.5.9], expected: V1.6.0 or higher.\r"
    "Zipping functionality not available.\r\rDownload Korvex Zipper Freeware from https://korvex-labs.example/zipper";

class ZipBindingTest : public ZipTest {
protected:
  void TearDown() override {
    // The override has to go before the reload, since the version is judged while loading. The
    // unload is needed too: loading an already loaded library changes nothing, and the rejected
    // state would reach the next test.
    SetZipLibraryVersionOverride(QString());
    UnloadZipDll();
    LoadZipDll();
    ZipTest::TearDown();
  }
};

TEST_F(ZipBindingTest, TooOldLibraryIsRejectedWithBothVersions) {
  UnloadZipDll();
  const qsizetype linesBefore = InfoLines().size();
  // Set between unload and load, because the check takes place during loading.
  SetZipLibraryVersionOverride(QStringLiteral("1.5.9"));
  LoadZipDll();
  // The argument decides whether the reason is shown: false only answers, true also puts up the
  // message, as the two checks of Prompt.Messages demonstrate.
  EXPECT_FALSE(ZipDllAvailable(false));
  EXPECT_EQ(ZipUnavailableText(), QString::fromUtf8(kMismatch));
  // A rejected library adds nothing to the information lines.
  EXPECT_EQ(InfoLines().size(), linesBefore);
  EXPECT_TRUE(Prompt.Messages.isEmpty());

  EXPECT_FALSE(ZipDllAvailable(true));
  ASSERT_EQ(Prompt.Messages.size(), 1);
  EXPECT_EQ(Prompt.Messages[0], QString::fromUtf8(kMismatch));
  EXPECT_EQ(Prompt.Kinds[0], mtError);

  try {
    TxcZipper zipper;
    // Reached only when the constructor does not throw.
    ADD_FAILURE() << "a zipper was created without the library";
  } catch (const Exception& e) {
    // The exception names just the missing library; the version mismatch is told by
    // ZipUnavailableText.
    EXPECT_EQ(e.Message(), QStringLiteral("The following DLL cannot be found: libzip"));
  }
}

TEST_F(ZipBindingTest, AcceptedLibraryAddsItsInformationLinesOnce) {
  UnloadZipDll();
  SetZipLibraryVersionOverride(QStringLiteral("1.6"));  // read as 1.6.0, the minimum
  // The list may already hold lines from an earlier load, so positions are counted from here.
  const qsizetype before = InfoLines().size();
  LoadZipDll();
  // The second call finds the library loaded and must not add the lines again.
  LoadZipDll();
  ASSERT_TRUE(ZipDllAvailable(true));
  EXPECT_TRUE(Prompt.Messages.isEmpty());
  // A rule, a heading and the library line. The last one contains its own line break, so the path
  // is no separate entry. Fatal, because the entries are indexed below.
  ASSERT_EQ(InfoLines().size(), before + 3);
  EXPECT_EQ(InfoLines()[before], QString(65, QLatin1Char('-')));
  EXPECT_EQ(InfoLines()[before + 1], QStringLiteral("This software uses ZIP compression:"));
  const QString path = ZipLibraryPath();
  // The version appears as it was given, 1.6, although the check reads it as 1.6.0.
  EXPECT_EQ(InfoLines()[before + 2], QStringLiteral("DLL: libzip [V1.6]\r\nFull path: ") + path);
  EXPECT_TRUE(QFileInfo(path).isAbsolute());
  EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
  // Only the start of the name is compared, as the version suffix after .so depends on the
  // installed library.
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("libzip.so"))) << path.toStdString();
  EXPECT_TRUE(InfoLinesText().endsWith(QStringLiteral("Full path: ") + path));

  // Without the override the library's own version is what the line names.
  UnloadZipDll();
  SetZipLibraryVersionOverride(QString());
  LoadZipDll();
  EXPECT_EQ(InfoLines().last(),
            QStringLiteral("DLL: libzip [V%1]\r\nFull path: %2").arg(QString::fromLatin1(zip_libzip_version()), path));
}

TEST(ZipResultTest, DescriptionsOfResultCodes) {
  // 530 lies between the known codes 527 and 531 and still gets the fallback text, so a gap in the
  // range counts as unknown just like 2 and -1. 999 has a text of its own.
  const struct {
    int Code;
    const char* Text;
  } cases[] = {
      {0, "Operation completed successfully."},
      {1, "The background process has been started."},
      {503, "Cannot open zip file."},
      {504, "Cannot create temporary file."},
      {509, "No files were processed."},
      {517, "The user aborted the request to insert a new disk (or no InsertDisk event was implemented)."},
      {518, "Operation aborted by user."},
      {527,
       "At least one 'SkippingFile' event was triggered because an error prevented a file from being "
       "processed."},
      {531, "The SfxProgramGroupItems or SfxExtensionsToRegister contains an invalid item."},
      {999, "An unexpected error occured."},
      {530, "An unknown error occurred."},
      {2, "An unknown error occurred."},
      {-1, "An unknown error occurred."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(GetErrorDescription(c.Code), QString::fromUtf8(c.Text));
  }
}

using ZipperTest = ZipTest;

TEST_F(ZipperTest, StoredNamesFollowPreservePathsAndBasePath) {
  const QByteArray a = textData(200000, 1), b = textData(3000, 2);
  const QString fileA = writeFile(QStringLiteral("src/sub/a.lng"), a);
  const QString fileB = writeFile(QStringLiteral("src/b.txt"), b);
  QString rooted = QFileInfo(fileA).absoluteFilePath().mid(1);
  // With the base path src, src/sub/a.lng is stored as sub/a.lng. Without preserved paths the base
  // path makes no difference, and without a base path the absolute path minus its leading slash is
  // used.
  const struct {
    bool PreservePaths;
    QString BasePath;
    QStringList Names;
  } cases[] = {
      {true, path(QStringLiteral("src")), {QStringLiteral("sub/a.lng"), QStringLiteral("b.txt")}},
      {false, path(QStringLiteral("src")), {QStringLiteral("a.lng"), QStringLiteral("b.txt")}},
      {true, QString(), {rooted, QFileInfo(fileB).absoluteFilePath().mid(1)}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Names.join(QLatin1Char(',')).toStdString());
    const QString zip = path(QStringLiteral("out%1.zip").arg(++n));
    TxcZipper zipper;
    zipper.SetPreservePaths(c.PreservePaths);
    zipper.SetBasePath(c.BasePath);
    // Not a result code expected here, so it would show that the completed event did not come. The
    // event is also sent for synchronous packing.
    int completed = -1;
    zipper.SetOnCompleted([&](const xcdProcessCompletedParams& p) { completed = p.xResult; });
    EXPECT_EQ(zipper.PackZipFile(zip, {fileA, fileB}, QString(), false, false), xerSuccess);
    EXPECT_EQ(completed, xerSuccess);
    ASSERT_EQ(entryNames(zip), c.Names);
    EXPECT_EQ(entryData(zip, c.Names[0]), a);
    EXPECT_EQ(entryData(zip, c.Names[1]), b);
    // A quarter of 200000 is 50000 bytes, and the second file's entry has to fit in as well.
    EXPECT_LT(QFileInfo(zip).size(), a.size() / 4);  // level 9 deflate on repetitive text
  }
}

// Background packing: every handler runs on the owner's thread, progress comes
// in order and the completed event comes last.
TEST_F(ZipperTest, BackgroundEventsArriveInOrderOnTheOwnersThread) {
  // 3000000 + 0 + 2000000 bytes make up the total checked below. The empty file in the middle
  // tests a percentage where there are no bytes to count.
  const QStringList files = {writeFile(QStringLiteral("one.lng"), textData(3000000, 3)),
                             writeFile(QStringLiteral("empty.txt"), QByteArray()),
                             writeFile(QStringLiteral("two.bin"), noiseData(2000000, 4))};
  const QString zip = path(QStringLiteral("bg.zip"));
  TxcZipper zipper;
  const auto owner = std::this_thread::get_id();
  bool foreignThread = false;
  std::vector<int> global;
  std::vector<std::pair<QString, int>> fileEvents;
  QStringList order;
  xcdProcessCompletedParams done;
  int completedCount = 0;
  zipper.SetOnGlobalStatus([&](const xcdGlobalStatusParams& p) {
    // Accumulated over all events, so a single one on another thread is enough to fail the test.
    foreignThread |= std::this_thread::get_id() != owner;
    global.push_back(p.nBytesPercent);
    order << QStringLiteral("global");
  });
  zipper.SetOnFileStatus([&](const xcdFileStatusParams& p) {
    foreignThread |= std::this_thread::get_id() != owner;
    // A completed event is stored with a negative percentage. That keeps -100 for completion apart
    // from an ordinary progress event at 100.
    fileEvents.emplace_back(QFileInfo(p.szFilename).fileName(), p.bFileCompleted ? -p.nBytesPercent : p.nBytesPercent);
    order << QStringLiteral("file");
  });
  zipper.SetOnCompleted([&](const xcdProcessCompletedParams& p) {
    foreignThread |= std::this_thread::get_id() != owner;
    done = p;
    ++completedCount;
    order << QStringLiteral("completed");
  });
  ASSERT_EQ(zipper.PackZipFile(zip, files, QString(), false, true), xerProcessStarted);
  EXPECT_TRUE(zipper.Busy());
  // A second call during packing is refused with xerBusy and leaves the running one undisturbed.
  EXPECT_EQ(zipper.PackZipFile(zip, files, QString(), false, true), xerBusy);
  // No Qt event loop runs here, so the owner has to fetch the events itself. Without ProcessEvents
  // no handler would be called and the loop would not end.
  while (completedCount == 0) {
    zipper.WaitForEvents(1000);
    zipper.ProcessEvents();
  }
  EXPECT_FALSE(foreignThread);
  EXPECT_EQ(done.xResult, xerSuccess);
  EXPECT_EQ(done.nFilesProcessed, 3);
  EXPECT_EQ(done.lBytesTotal, 5000000);
  EXPECT_EQ(order.last(), QStringLiteral("completed"));
  ASSERT_GE(global.size(), 10u);
  EXPECT_EQ(global.front(), 0);
  EXPECT_EQ(global.back(), 100);
  EXPECT_TRUE(std::is_sorted(global.begin(), global.end()));

  // Per file: 0 first, rising, then one completed event at 100; files in list order.
  std::vector<std::pair<QString, int>> expectedEdges = {
      {QStringLiteral("one.lng"), 0},      {QStringLiteral("one.lng"), -100}, {QStringLiteral("empty.txt"), 0},
      {QStringLiteral("empty.txt"), -100}, {QStringLiteral("two.bin"), 0},    {QStringLiteral("two.bin"), -100}};
  std::vector<std::pair<QString, int>> edges;
  for (std::size_t i = 0; i < fileEvents.size(); ++i) {
    // An event is the first of its file when the event before it carries another name.
    const bool first = i == 0 || fileEvents[i - 1].first != fileEvents[i].first;
    // Events at 0, 40, 100 and -100 for one file leave 0 and -100 as its edges; the 40 and the 100
    // only go through the check below.
    if (first || fileEvents[i].second < 0) edges.push_back(fileEvents[i]);
    if (!first && fileEvents[i].second >= 0) {
      // Strictly greater: within a file no percentage is reported twice.
      EXPECT_GT(fileEvents[i].second, fileEvents[i - 1].second);
    }
  }
  EXPECT_EQ(edges, expectedEdges);
  EXPECT_GT(fileEvents.size(), 20u);
  EXPECT_EQ(entryNames(zip).size(), 3);
  EXPECT_EQ(entryData(zip, QFileInfo(files[2]).absoluteFilePath().mid(1)), readFile(files[2]));
}

// With a Qt event loop in the owner's thread nobody has to poll.
TEST_F(ZipperTest, BackgroundEventsReachARunningEventLoop) {
  // QCoreApplication refers to argc and argv for as long as it exists, so they are declared before
  // it and outlive it.
  int argc = 1;
  char name[] = "test_zipmail";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const QString file = writeFile(QStringLiteral("a.lng"), textData(500000, 5));
  TxcZipper zipper;
  zipper.SetPreservePaths(false);
  QEventLoop loop;
  int result = -1, statusEvents = 0;
  zipper.SetOnGlobalStatus([&](const xcdGlobalStatusParams&) { ++statusEvents; });
  zipper.SetOnCompleted([&](const xcdProcessCompletedParams& p) {
    result = p.xResult;
    loop.quit();
  });
  // A guard against hanging: if no completed event arrives within 20 s, the loop ends with 1 and
  // the comparison with 0 fails. With loop as its context, the timer's call is dropped once the
  // loop is gone.
  QTimer::singleShot(20000, &loop, [&] { loop.exit(1); });
  ASSERT_EQ(zipper.PackZipFile(path(QStringLiteral("loop.zip")), {file}, QString(), false, true), xerProcessStarted);
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_EQ(result, xerSuccess);
  EXPECT_GE(statusEvents, 2);
  EXPECT_EQ(entryNames(path(QStringLiteral("loop.zip"))), QStringList{QStringLiteral("a.lng")});
}

TEST_F(ZipperTest, UpdatesAnExistingZipFile) {
  const QString zip = path(QStringLiteral("upd.zip"));
  TxcZipper zipper;
  zipper.SetPreservePaths(false);
  const QString a = writeFile(QStringLiteral("a.txt"), "first a");
  const QString b = writeFile(QStringLiteral("b.txt"), "only b");
  ASSERT_EQ(zipper.PackZipFile(zip, {a, b}, QString(), false, false), xerSuccess);
  writeFile(QStringLiteral("a.txt"), "second a");
  const QString c = writeFile(QStringLiteral("c.txt"), "new c");
  // The same zipper packs into the archive it has just written: a.txt is replaced, c.txt is added,
  // and b.txt stays although it is not in this list.
  ASSERT_EQ(zipper.PackZipFile(zip, {a, c}, QString(), false, false), xerSuccess);
  const auto entries = readWithLibzip(zip);
  const std::map<QString, QByteArray> expected = {
      {QStringLiteral("a.txt"), "second a"}, {QStringLiteral("b.txt"), "only b"}, {QStringLiteral("c.txt"), "new c"}};
  EXPECT_EQ(entries, expected);
}

// Files that cannot be packed are reported and left out; the rest is packed.
TEST_F(ZipperTest, SkippedFilesAndTheirResults) {
  const QString a = writeFile(QStringLiteral("x/a.txt"), "a in x");
  const QString a2 = writeFile(QStringLiteral("y/a.txt"), "a in y");
  const QString missing = path(QStringLiteral("missing.txt"));
  // With paths off, both a.txt files would get the same name; the first one listed is stored and
  // the second skipped. A folder in the list is left out without a reason and does not change the
  // result. When nothing remains to be packed, no archive is created.
  const struct {
    QStringList Files;
    int Result;
    QStringList Entries;
    std::vector<TxcdSkippingReason> Reasons;
  } cases[] = {
      {{a, missing}, xerFilesSkipped, {QStringLiteral("a.txt")}, {xsrFileNotFound}},
      {{a, a2}, xerFilesSkipped, {QStringLiteral("a.txt")}, {xsrDuplicateFilenames}},
      {{missing}, xerNothingToDo, {}, {xsrFileNotFound}},
      {{}, xerNothingToDo, {}, {}},
      {{path(QStringLiteral("x")), a}, xerSuccess, {QStringLiteral("a.txt")}, {}},  // a folder is excluded
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Files.join(QLatin1Char(',')).toStdString());
    const QString zip = path(QStringLiteral("skip%1.zip").arg(++n));
    TxcZipper zipper;
    zipper.SetPreservePaths(false);
    std::vector<TxcdSkippingReason> reasons;
    zipper.SetOnSkippingFile([&](const xcdSkippingFileParams& p) { reasons.push_back(p.xReason); });
    EXPECT_EQ(zipper.PackZipFile(zip, c.Files, QString(), false, false), c.Result);
    EXPECT_EQ(reasons, c.Reasons);
    if (c.Entries.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists(zip));
    } else {
      EXPECT_EQ(entryNames(zip), c.Entries);
      // The content shows which of the two files with the same name was stored.
      EXPECT_EQ(entryData(zip, QStringLiteral("a.txt")), QByteArray("a in x"));
    }
  }
}

// The preprocessing handler renames or excludes files. One that disappears
// after it was listed fails the archive as a whole: libzip cannot leave it out
// once writing has begun, so nothing is written and the old zip file stays.
TEST_F(ZipperTest, PreprocessingRenamesExcludesAndLosesFiles) {
  const QString a = writeFile(QStringLiteral("a.txt"), "a");
  const QString b = writeFile(QStringLiteral("b.txt"), "b");
  const QString c = writeFile(QStringLiteral("c.txt"), "c");
  const QString zip = path(QStringLiteral("pre.zip"));
  TxcZipper zipper;
  zipper.SetPreservePaths(false);
  zipper.SetOnPreProcFile([&](xcdZipPreprocessingFileParams& p) {
    // The new name is normalized before it is stored: the leading slash goes, renamed/.. cancels
    // out and the single dot disappears, which leaves x/A.txt.
    if (p.szFilename == QLatin1String("a.txt")) p.szFilename = QStringLiteral("/renamed/../x/./A.txt");
    // Excluding a file here is a choice and not an error, so the result below is still xerSuccess.
    p.bExcluded = p.szFilename == QLatin1String("b.txt");
  });
  ASSERT_EQ(zipper.PackZipFile(zip, {a, b, c}, QString(), false, false), xerSuccess);
  EXPECT_EQ(entryNames(zip), QStringList({QStringLiteral("x/A.txt"), QStringLiteral("c.txt")}));
  const QByteArray before = readFile(zip);

  std::vector<std::pair<QString, TxcdSkippingReason>> skipped;
  zipper.SetOnSkippingFile([&](const xcdSkippingFileParams& p) { skipped.emplace_back(p.szFilename, p.xReason); });
  zipper.SetOnPreProcFile([&](xcdZipPreprocessingFileParams& p) {
    // Removed from inside the handler, when the file has already been found. That is why the
    // reason is xsrReadError and not xsrFileNotFound.
    if (p.szSourceFilename == c) QFile::remove(c);
  });
  // a.txt could still be read, but the archive fails as a whole, so the result is the one for no
  // files processed.
  EXPECT_EQ(zipper.PackZipFile(zip, {a, c}, QString(), false, false), xerNothingToDo);
  EXPECT_EQ(skipped, (std::vector<std::pair<QString, TxcdSkippingReason>>{{c, xsrReadError}}));
  EXPECT_EQ(readFile(zip), before);
  // c.txt is gone because the handler deleted it; beyond that nothing changed and no temporary
  // file remains.
  EXPECT_EQ(allFiles(), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("pre.zip")}));
}

TEST_F(ZipperTest, TargetsThatCannotBeWritten) {
  const QString a = writeFile(QStringLiteral("a.txt"), "data");
  const QString notZip = writeFile(QStringLiteral("old.zip"), "this is not a zip file");
  // A missing folder, or a folder in place of a file, fails when the target is opened. In /proc it
  // is the temporary file that cannot be created. An existing file that is no archive is refused
  // rather than overwritten.
  const struct {
    QString Target;
    int Result;
  } cases[] = {
      {path(QStringLiteral("no/such/folder/x.zip")), xerOpenZipFile},
      {Dir.path(), xerOpenZipFile},
      {QStringLiteral("/proc/korvex-test.zip"), xerCreateTempFile},  // read-only even for root
      {notZip, xerNotAZipFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target.toStdString());
    TxcZipper zipper;
    EXPECT_EQ(zipper.PackZipFile(c.Target, {a}, QString(), false, false), c.Result);
  }
  EXPECT_EQ(readFile(notZip), QByteArray("this is not a zip file"));
  EXPECT_EQ(allFiles(), QStringList({QStringLiteral("a.txt"), QStringLiteral("old.zip")}));
}

// Abort from a handler: the result is 518, a new target does not appear, an
// existing one keeps its bytes, and no temporary file is left behind.
TEST_F(ZipperTest, AbortLeavesNoArchiveAndKeepsTheOldOne) {
  const QString big = writeFile(QStringLiteral("big.bin"), noiseData(4000000, 6));
  const QString small = writeFile(QStringLiteral("small.txt"), "small");
  const QString existing = path(QStringLiteral("existing.zip"));
  {
    // The zipper has a scope of its own, so it is destroyed before the archive's bytes are taken
    // for comparison.
    TxcZipper zipper;
    ASSERT_EQ(zipper.PackZipFile(existing, {small}, QString(), false, false), xerSuccess);
  }
  const QByteArray before = readFile(existing);
  for (const QString& target : {path(QStringLiteral("new.zip")), existing}) {
    for (const bool threaded : {false, true}) {
      SCOPED_TRACE(target.toStdString() + (threaded ? " threaded" : " synchronous"));
      TxcZipper zipper;
      int result = -1;
      zipper.SetOnFileStatus([&](const xcdFileStatusParams& p) {
        // The percentage belongs to the current file, so small.txt already meets this when it
        // reaches 100. Abort can therefore be called more than once in a run.
        if (p.nBytesPercent >= 10) zipper.Abort();
      });
      zipper.SetOnCompleted([&](const xcdProcessCompletedParams& p) { result = p.xResult; });
      const int started = zipper.PackZipFile(target, {small, big}, QString(), false, threaded);
      // A synchronous call has sent the completed event before it returns, so only the background
      // case has to fetch events until the result replaces the -1.
      while (threaded && result < 0) {
        zipper.WaitForEvents(1000);
        zipper.ProcessEvents();
      }
      // The return value is looked at only in the background case, where it says that packing has
      // started. The outcome comes from the completed event in both cases.
      EXPECT_EQ(threaded ? started : result, threaded ? xerProcessStarted : xerUserAbort);
      EXPECT_EQ(result, xerUserAbort);
      EXPECT_EQ(allFiles(),
                QStringList({QStringLiteral("big.bin"), QStringLiteral("existing.zip"), QStringLiteral("small.txt")}));
      // Also checked when the target is new.zip, where existing.zip is not involved at all.
      EXPECT_EQ(readFile(existing), before);
    }
  }
}

// A file that grows while it is packed: stored as read, with a warning.
TEST_F(ZipperTest, FileChangingWhilePackedGivesAWarning) {
  const QString file = writeFile(QStringLiteral("grow.txt"), textData(100000, 7));
  TxcZipper zipper;
  zipper.SetPreservePaths(false);
  bool appended = false;
  std::vector<TxcdWarning> warnings;
  zipper.SetOnFileStatus([&](const xcdFileStatusParams&) {
    // Only the first event appends; without the flag the file would grow again with each report.
    if (appended) return;
    appended = true;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("appended while packing");
  });
  zipper.SetOnWarning([&](const xcdWarningParams& p) { warnings.push_back(p.xWarning); });
  const QString zip = path(QStringLiteral("grow.zip"));
  // A warning does not stop the packing: the result differs from xerSuccess, but the archive is
  // written.
  EXPECT_EQ(zipper.PackZipFile(zip, {file}, QString(), false, false), xerWarnings);
  EXPECT_EQ(warnings, std::vector<TxcdWarning>{xwnFileChangedSize});
  // The text is appended before the file has been read to its end, so the stored entry includes it
  // and equals the final file.
  EXPECT_EQ(entryData(zip, QStringLiteral("grow.txt")), readFile(file));
}

TEST_F(ZipperTest, PasswordEncryptsWithTheBestMethodLibzipCanWrite) {
  const QByteArray data = textData(50000, 8);
  const QString file = writeFile(QStringLiteral("secret.lng"), data);
  // Whether the classic method can be written depends on how libzip was built, so the test asks
  // for it; the 1 stands for encrypting. Where it cannot, AES-256 is expected for xemCompatible as
  // well.
  const bool classic = zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1) != 0;
  const struct {
    TxcdEncryptionMethod Method;
    int Stored;
  } cases[] = {
      {xemWinZipAES, ZIP_EM_AES_256},
      {xemCompatible, classic ? ZIP_EM_TRAD_PKWARE : ZIP_EM_AES_256},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    const QString zip = path(QStringLiteral("enc%1.zip").arg(++n));
    TxcZipper zipper;
    zipper.SetPreservePaths(false);
    zipper.SetEncryptionMethod(c.Method);
    // The password holds a character outside ASCII, so packing and reading have to encode it in
    // the same way.
    ASSERT_EQ(zipper.PackZipFile(zip, {file}, QStringLiteral("pässword"), false, false), xerSuccess);
    std::map<QString, int> methods;
    const auto entries = readWithLibzip(zip, QStringLiteral("pässword"), &methods);
    EXPECT_EQ(methods[QStringLiteral("secret.lng")], c.Stored);
    EXPECT_EQ(entries.at(QStringLiteral("secret.lng")), data);
    // With a wrong password the entry is still listed, as at() throws for a missing key, but its
    // data must not come out as the original.
    EXPECT_NE(readWithLibzip(zip, QStringLiteral("wrong")).at(QStringLiteral("secret.lng")), data);
  }
}

TEST_F(ZipperTest, CompressionLevelAndMethod) {
  const QByteArray data = textData(400000, 9);
  const QString file = writeFile(QStringLiteral("c.lng"), data);
  // Either level 0 or the stored method is enough to switch compression off: deflate at level 0
  // stays large, and so does storing at level 9.
  const struct {
    std::uint8_t Level;
    std::uint8_t Method;
    bool Compressed;
  } cases[] = {{9, xcmDeflate64, true}, {1, xcmDeflated, true}, {0, xcmDeflated, false}, {9, xcmStored, false}};
  int n = 0;
  for (const auto& c : cases) {
    // Traced before the increment, so trace 0 belongs to c1.zip.
    SCOPED_TRACE(n);
    const QString zip = path(QStringLiteral("c%1.zip").arg(++n));
    TxcZipper zipper;
    zipper.SetPreservePaths(false);
    zipper.SetCompressionLevel(c.Level);
    zipper.SetCompressionMethod(c.Method);
    ASSERT_EQ(zipper.PackZipFile(zip, {file}, QString(), false, false), xerSuccess);
    // Half of 400000 is 200000 bytes. Compressed archives must stay below that and uncompressed
    // ones must not, so both directions are tested by the one comparison.
    EXPECT_EQ(QFileInfo(zip).size() < data.size() / 2, c.Compressed);
    EXPECT_EQ(entryData(zip, QStringLiteral("c.lng")), data);
  }
}

}  // namespace
