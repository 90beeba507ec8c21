// korvex-lng on damaged input as it comes back from translators: a project
// file whose language lists hold a NUL, a language file with bytes that are
// not UTF-8.

#include "clitest.h"
#include "../common/testhelpers.h"

#include <sys/resource.h>

namespace {

using DamagedCliTest = DemoFolderTest;

// Runs korvex-lng with at most 2 GB of address space and 60 seconds, so that
// a run that grows without end fails at once instead of taking the machine.
TRun boundedLng(const QString& AFolder, const QStringList& AArgs) {
  QProcess p;
  p.setWorkingDirectory(AFolder);
  p.setChildProcessModifier([] {
    rlimit cap{};
    getrlimit(RLIMIT_AS, &cap);
    const rlim_t limit = rlim_t(2) << 30;
    if (cap.rlim_cur == RLIM_INFINITY || cap.rlim_cur > limit) cap.rlim_cur = limit;
    setrlimit(RLIMIT_AS, &cap);
  });
  p.start(QStringLiteral(KORVEX_LNG_BINARY), AArgs);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "korvex-lng did not end";
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// "ENU,DE" followed by a NUL once made the list split append empty codes
// until the memory ran out; the NUL ends the last code like a blank.
TEST_F(DamagedCliTest, AProjectWhoseListEndsInANulLoads) {
  QByteArray project = read(QStringLiteral("demo.tradux"));
  project.replace("ValidLanguagesEdit=ENU,DEU,FRA,ITA,ESP,NLD,JPN", QByteArray("ValidLanguagesEdit=JPN,ENU,DE\0", 30));
  project.replace("ValidLanguagesRun=ENU,DEU,FRA", QByteArray("ValidLanguagesRun=ENU,DE\0", 25));
  write(QStringLiteral("demo.tradux"), project);
  const TRun stats = boundedLng(Dir.path(), {QStringLiteral("stats"), QStringLiteral("demo.tradux")});
  EXPECT_EQ(stats.Status, 0) << stats.Err.toStdString();
  EXPECT_EQ(stats.Err, QString());
  // The valid languages JPN, ENU (and no DE in the files) put Japanese first.
  const qsizetype main = stats.Out.indexOf(QStringLiteral("main.lng"));
  ASSERT_GE(main, 0) << stats.Out.toStdString();
  EXPECT_LT(stats.Out.indexOf(QStringLiteral("  JPN  items"), main),
            stats.Out.indexOf(QStringLiteral("  ENU  items"), main))
      << stats.Out.toStdString();
}

// Bytes that are not UTF-8 are read as U+FFFD: the file and their number are
// named once as a warning, and the command goes on as usual.
TEST_F(DamagedCliTest, TextsThatWereNotUtf8AreNamedAsAWarning) {
  QByteArray text = LngText({QStringLiteral("<Item Name=\"A.One\"><Values><Val Lng=\"ENU\" Cap=\"Open\"/>"
                                            "<Val Lng=\"DEU\" Cap=\"@@ffnen\"/></Values></Item>"),
                             QStringLiteral("<Item Name=\"A.Two\"><Values><Val Lng=\"ENU\" Cap=\"Close\"/>"
                                            "<Val Lng=\"DEU\" Cap=\"Schlie@@en\"/></Values></Item>")},
                            QStringLiteral("latin"));
  write(QStringLiteral("latin.lng"), text.replace("@@", "\xD6"));  // Latin-1 bytes in a UTF-8 file
  for (const char* command : {"stats", "check"}) {
    SCOPED_TRACE(command);
    const TRun run = boundedLng(Dir.path(), {QString::fromLatin1(command), QStringLiteral("latin.lng")});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err, QStringLiteral("warning: latin.lng: 2 byte sequences that are not valid UTF-8 were replaced "
                                      "by U+FFFD, which a save keeps.\n"));
  }
}

}  // namespace
