/*
 * Checks the packing calls that add a progress display and error messages on top of the zipper.
 * QuickZipFiles reports to the installed progress object and returns a result code; ZipOpenFiles
 * returns the archive's name, or an empty string after an error was shown through the prompt. The
 * recording progress object drives cancelling, and a self-advancing clock makes time estimates
 * appear. Progress object, tick source and application path are shared by the whole program, so
 * they have to be put back after use. After failures the tests compare the folder's files and the
 * old archive's bytes.
 */
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

#include "../common/filesizelimit.h"
#include "support/apppath.h"
#include "support/version.h"
#include "zipmail/quickzip.h"
#include "zipmail/zipper.h"
#include "ziptestutil.h"

namespace {

// Stands in for the wait dialog: records what it is shown and cancels once it
// has shown CancelAfter status lines.
class TRecordingProgress : public IZipProgress {
public:
  QString Caption, Header;
  // This list and the two string lists grow together, so one index means the same report in all
  // three.
  std::vector<int> Percents;
  QStringList Statuses, TimeTexts;
  int Shown = 0, Closed = 0;
  // -1 never cancels, and 1 cancels as soon as one report has been made.
  int CancelAfter = -1;

  void Show(const QString& ACaption, const QString& AHeader) override {
    ++Shown;
    Caption = ACaption;
    Header = AHeader;
  }
  void ProgressStatus(int Progress, const QString& Status, const QString& TimeLeft) override {
    Percents.push_back(Progress);
    Statuses << Status;
    TimeTexts << TimeLeft;
  }
  bool Cancelled() const override { return CancelAfter >= 0 && int(Percents.size()) >= CancelAfter; }
  void Close() override { ++Closed; }
};

// A clock that runs 500 ms per reading, so that remaining-time texts appear
// within one packing run.
std::atomic<std::uint32_t> gTicks{0};
// Gives the value after the addition, so two readings in a row are 500 ms apart and ten of them
// span the five seconds without an estimate.
std::uint32_t fastTicks() { return gTicks += 500; }

class QuickZipTest : public ZipTest {
protected:
  void SetUp() override {
    ZipTest::SetUp();
    SetZipProgress(&Progress);
  }
  void TearDown() override {
    // Uninstalled while Progress still exists; the shared pointer would otherwise outlive the
    // object it refers to.
    SetZipProgress(nullptr);
    ZipTest::TearDown();
  }
  TRecordingProgress Progress;
};

TEST_F(QuickZipTest, PacksWithProgressAndNamesAsAsked) {
  const QByteArray a = textData(2000000, 11), b = textData(700000, 12);
  const QStringList files = {writeFile(QStringLiteral("p/a.lng"), a), writeFile(QStringLiteral("q/b.txt"), b)};
  for (const bool keepPaths : {false, true}) {
    SCOPED_TRACE(keepPaths);
    // Clears the records of the previous round. Assigning in place keeps the address that SetUp
    // installed.
    Progress = TRecordingProgress();
    const QString zip = path(keepPaths ? QStringLiteral("keep.zip") : QStringLiteral("flat.zip"));
    const TTickSource oldTicks = SetTickSource(fastTicks);
    const int result = QuickZipFiles(zip, files, QString(), nullptr, nullptr, keepPaths);
    // Restored before the assertion, because a failing ASSERT leaves the function at once and
    // would keep the fast clock installed.
    SetTickSource(oldTicks);
    ASSERT_EQ(result, xerSuccess);

    // With paths kept, an entry is named by the absolute path without its leading slash; otherwise
    // by the bare file name.
    const QStringList names = keepPaths ? QStringList{QFileInfo(files[0]).absoluteFilePath().mid(1),
                                                      QFileInfo(files[1]).absoluteFilePath().mid(1)}
                                        : QStringList{QStringLiteral("a.lng"), QStringLiteral("b.txt")};
    EXPECT_EQ(entryNames(zip), names);
    EXPECT_EQ(entryData(zip, names[0]), a);
    EXPECT_EQ(entryData(zip, names[1]), b);

    EXPECT_EQ(Progress.Shown, 1);
    EXPECT_EQ(Progress.Closed, 1);
    EXPECT_EQ(Progress.Caption, ApplicationTitle());
    EXPECT_EQ(Progress.Header, QStringLiteral("Please wait while packing 2 files into ") + QFileInfo(zip).fileName());
    ASSERT_GE(Progress.Percents.size(), 10u);
    EXPECT_EQ(Progress.Percents.front(), 0);
    EXPECT_EQ(Progress.Percents.back(), 100);
    // Equal neighbours are allowed here: the percentage may repeat but not fall.
    EXPECT_TRUE(std::is_sorted(Progress.Percents.begin(), Progress.Percents.end()));
    // The groups are the file, its own percentage, the overall percentage and the compression
    // ratio.
    const QRegularExpression status(QStringLiteral(
        "^Adding file (a\\.lng|b\\.txt) \\((\\d+)% complete\\), overall progress: (\\d+)%, Comp\\. ratio: (\\d+)%$"));
    for (int i = 0; i < Progress.Statuses.size(); ++i) {
      const auto m = status.match(Progress.Statuses[i]);
      ASSERT_TRUE(m.hasMatch()) << Progress.Statuses[i].toStdString();
      // The overall figure in the text has to be the one handed over as a number with the same
      // report.
      EXPECT_EQ(m.captured(3).toInt(), Progress.Percents[size_t(i)]);
    }
    const auto last = status.match(Progress.Statuses.last());
    EXPECT_EQ(last.captured(1), QStringLiteral("b.txt"));
    EXPECT_EQ(last.captured(2), QStringLiteral("100"));
    EXPECT_GT(last.captured(4).toInt(), 80);  // repetitive text packs to a fifth or less
    // Empty while the first five seconds run, then estimates.
    EXPECT_EQ(Progress.TimeTexts.front(), QString());
    EXPECT_TRUE(Progress.TimeTexts.last().startsWith(QStringLiteral("Time left: ")))
        << Progress.TimeTexts.last().toStdString();
  }
}

int gIdleCalls = 0;
void countIdle(void* AData, int AReserved) {
  // The data pointer has to arrive exactly as it was given to QuickZipFiles.
  EXPECT_EQ(AData, &gIdleCalls);
  EXPECT_EQ(AReserved, 0);
  ++gIdleCalls;
}

TEST_F(QuickZipTest, CancelGivesUserAbortAndNoArchive) {
  const QStringList files = {writeFile(QStringLiteral("big.bin"), noiseData(6000000, 13)),
                             writeFile(QStringLiteral("b.txt"), "b")};
  // Cancels after one report. The 6,000,000 bytes of the first file are there so that packing is
  // still under way by then.
  Progress.CancelAfter = 1;
  gIdleCalls = 0;
  const QString zip = path(QStringLiteral("cancel.zip"));
  EXPECT_EQ(QuickZipFiles(zip, files, QString(), countIdle, &gIdleCalls, false), xerUserAbort);
  EXPECT_GT(gIdleCalls, 0);
  EXPECT_EQ(Progress.Closed, 1);
  // Only the two source files remain: neither cancel.zip nor a temporary file.
  EXPECT_EQ(allFiles(), QStringList({QStringLiteral("b.txt"), QStringLiteral("big.bin")}));
}

TEST_F(QuickZipTest, ResultKnownAtOnceIsReturnedWithoutWaiting) {
  gIdleCalls = 0;
  EXPECT_EQ(QuickZipFiles(path(QStringLiteral("none.zip")), {path(QStringLiteral("missing.lng"))}, QString(), countIdle,
                          &gIdleCalls, false),
            xerNothingToDo);
  // The only file does not exist, so the result is there before any waiting starts and the idle
  // handler is not called.
  EXPECT_EQ(gIdleCalls, 0);
  // The header counts the files asked for, not those found.
  EXPECT_EQ(Progress.Header, QStringLiteral("Please wait while packing 1 files into none.zip"));
  EXPECT_EQ(Progress.Closed, 1);
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none.zip"))));
}

// The open files go into a new LanguageFiles.zip in the program's folder; the
// previous one is replaced only by a complete new one.
TEST_F(QuickZipTest, ZipOpenFilesReplacesThePreviousZipFile) {
  SetAppPath(Dir.path());
  const QString target = LanguageFilesZipName();
  EXPECT_EQ(target, Dir.path() + QStringLiteral("/LanguageFiles.zip"));
  const QString old = writeFile(QStringLiteral("old.txt"), "old");
  // This first archive holds old.txt. Its absence from the entry names further down shows that the
  // archive is replaced, not updated.
  ASSERT_EQ(ZipOpenFiles({old}), target);

  const QStringList files = {writeFile(QStringLiteral("x/Deu.lng"), textData(10000, 14)),
                             writeFile(QStringLiteral("y/Fra.lng"), textData(10000, 15))};
  EXPECT_EQ(ZipOpenFiles(files), target);
  EXPECT_EQ(entryNames(target), QStringList({QStringLiteral("Deu.lng"), QStringLiteral("Fra.lng")}));
  EXPECT_TRUE(Prompt.Messages.isEmpty());

  // Progress is not cleared here, so reports from the two packings above already count towards
  // this limit.
  Progress.CancelAfter = 1;
  const QByteArray before = readFile(target);
  const QStringList big = {writeFile(QStringLiteral("big.lng"), noiseData(6000000, 16))};
  EXPECT_EQ(ZipOpenFiles(big), QString());
  EXPECT_EQ(readFile(target), before) << "the previous zip file stays when packing fails";
  EXPECT_EQ(Prompt.Messages, QStringList{QStringLiteral("Operation aborted by user.")});
  EXPECT_EQ(Prompt.Kinds, std::vector<TMsgDlgType>{mtError});
  EXPECT_EQ(allFiles(),
            QStringList({QStringLiteral("LanguageFiles.zip"), QStringLiteral("big.lng"), QStringLiteral("old.txt"),
                         QStringLiteral("x/Deu.lng"), QStringLiteral("y/Fra.lng")}));
  // Takes back the path set above, so that later tests do not work in this test's folder.
  SetAppPath(QString());
}

// Under a file-size limit libzip's writes past it fail: an archive smaller than
// a stdio buffer flush would need and one well above 16 KB. The previous zip
// file stays byte for byte and no temporary file is left.
TEST_F(QuickZipTest, ZipOpenFilesCutShortByTheDiskKeepsThePreviousZipFile) {
  const QString target = path(QStringLiteral("LanguageFiles.zip"));
  ASSERT_EQ(ZipOpenFiles({writeFile(QStringLiteral("old.lng"), "old")}, target), target);
  const QByteArray before = readFile(target);
  for (const int size : {7000, 60000}) {
    SCOPED_TRACE(size);
    Prompt.Messages.clear();
    // Written before the limit applies; only the packing call runs under it. The second round
    // overwrites the file of the first.
    const QString file = writeFile(QStringLiteral("src/new.lng"), noiseData(size, 17));
    const QString result = UnderFileSizeLimit(kSaveTestLimit, [&] { return ZipOpenFiles({file}, target); });
    EXPECT_EQ(result, QString());
    // One message for each failure; its wording is not compared.
    EXPECT_EQ(Prompt.Messages.size(), 1);
    EXPECT_EQ(readFile(target), before);
    EXPECT_EQ(allFiles(), QStringList({QStringLiteral("LanguageFiles.zip"), QStringLiteral("old.lng"),
                                       QStringLiteral("src/new.lng")}));
  }
  // Without the limit the same file replaces the archive.
  EXPECT_EQ(ZipOpenFiles({path(QStringLiteral("src/new.lng"))}, target), target);
  EXPECT_EQ(entryNames(target), QStringList{QStringLiteral("new.lng")});
}

TEST_F(QuickZipTest, ZipOpenFilesShowsTheErrorAndReturnsNothing) {
  const QString file = writeFile(QStringLiteral("a.lng"), "a");
  // The target's folder does not exist and is not created; the call fails with a message instead.
  EXPECT_EQ(ZipOpenFiles({file}, path(QStringLiteral("missing/LanguageFiles.zip"))), QString());
  EXPECT_EQ(Prompt.Messages, QStringList{QStringLiteral("Cannot open zip file.")});
  EXPECT_EQ(Prompt.Kinds, std::vector<TMsgDlgType>{mtError});
}

}  // namespace
