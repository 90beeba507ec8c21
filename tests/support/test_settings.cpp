/*
 * Exercises the reading and writing of application strings, the warning about missing write access
 * and the key names for window positions. The settings tests run in the fixture's company folder
 * and go through ReadAppString, ReadAppStringDef and WriteAppString; some first plant a file or an
 * obstacle on disk there. The warning test reads what was shown from the fixture's Prompt. The
 * last test has no fixture, so it sets the application title itself and clears it at the end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "../common/settingssandbox.h"
#include "support/settings.h"
#include "support/version.h"

namespace {

// Settings in a folder of their own, under an application name of the test,
// with a recording prompt for the warning.
class SettingsTest : public TSettingsSandboxTest {
protected:
  QString settingsFile() const {
    return companyDir() + QLatin1Char('/') + ApplicationTitle() + QStringLiteral(".conf");
  }
};

TEST_F(SettingsTest, AppStringsRoundTripAndMissingValuesGiveTheDefault) {
  // Starts non-empty, so the check below proves that a failed read clears the value instead of
  // leaving it untouched.
  QString value = QStringLiteral("stale");
  EXPECT_FALSE(ReadAppString(QString(), QStringLiteral("ImportDir"), value));
  EXPECT_TRUE(value.isEmpty());
  EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("Language"), QStringLiteral("ENU")), QStringLiteral("ENU"));

  ASSERT_TRUE(WriteAppString(QString(), QStringLiteral("Language"), QStringLiteral("ENU,DEU,FRA")));
  // The same key under another first argument: the reads below must give JPN here and still
  // ENU,DEU,FRA for the empty one.
  ASSERT_TRUE(WriteAppString(QStringLiteral("Other"), QStringLiteral("Language"), QStringLiteral("JPN")));
  EXPECT_TRUE(QFile::exists(settingsFile()));
  EXPECT_TRUE(ReadAppString(QString(), QStringLiteral("Language"), value));
  EXPECT_EQ(value, QStringLiteral("ENU,DEU,FRA"));
  EXPECT_EQ(ReadAppStringDef(QStringLiteral("Other"), QStringLiteral("Language"), QString()), QStringLiteral("JPN"));
  EXPECT_TRUE(Prompt.Messages.isEmpty());
}

TEST_F(SettingsTest, UnwritableSettingsReportFalseAndReadTheDefault) {
  // A plain file where the company folder belongs: nothing below it can be created.
  QFile blocker(companyDir());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(WriteAppString(QString(), QStringLiteral("ImportDir"), QStringLiteral("/tmp")));
  EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("ImportDir"), QStringLiteral("def")), QStringLiteral("def"));
}

TEST_F(SettingsTest, BrokenSettingsFileGivesDefaults) {
  // Opening a file for writing does not create its folder, so that has to exist first.
  ASSERT_TRUE(QDir().mkpath(companyDir()));
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // An unclosed section header, control bytes as a key, an entry without a key and stray brackets:
  // no Language value can come out of it.
  file.write("[General\n\x01\x02=\n=x\n[[[\n");
  file.close();
  EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("Language"), QStringLiteral("ENU")), QStringLiteral("ENU"));
}

// The settings file as written by hand or by another program: a value with
// commas reads as its text whether it is quoted or not.
TEST_F(SettingsTest, HandWrittenValuesReadAsTheirText) {
  // The space after a comma is lost, so "ENU, DEU" reads as "ENU,DEU". An empty value still counts
  // as found: the read returns true and replaces "stale" with empty text.
  const struct {
    const char* Line;
    const char* Text;
  } cases[] = {
      {"Language=ENU,DEU,FRA,ITA,ESP", "ENU,DEU,FRA,ITA,ESP"},
      {"Language=\"ENU,DEU,FRA,ITA,ESP\"", "ENU,DEU,FRA,ITA,ESP"},
      {"Language=ENU", "ENU"},
      {"Language=ENU, DEU", "ENU,DEU"},
      {"Language=", ""},
  };
  ASSERT_TRUE(QDir().mkpath(companyDir()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("[General]\n") + c.Line + "\n");
    // Closing flushes the buffered text, so the read below finds it on disk.
    file.close();
    QString value = QStringLiteral("stale");
    EXPECT_TRUE(ReadAppString(QString(), QStringLiteral("Language"), value));
    EXPECT_EQ(value, QString::fromLatin1(c.Text));
  }
}

TEST_F(SettingsTest, WriteWarningShowsOncePerRun) {
  ShowRegistryWriteWarning();
  ShowRegistryWriteWarning();
  ASSERT_EQ(Prompt.Messages.size(), 1);
  EXPECT_EQ(Prompt.Kinds[0], mtWarning);
  EXPECT_EQ(Prompt.LastButtons, btn(mbOK));
  // The message separates its lines with a carriage return alone; three of them give the four
  // parts.
  const QStringList lines = Prompt.Messages[0].split(QLatin1Char('\r'));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("You do not have the necessary user access rights for write access in "
                                     "HKEY_CURRENT_USER/Software."));
  EXPECT_EQ(lines[3], QStringLiteral("as soon as possible (run \"regedt32.exe\" but be careful)."));
  // After the reset the warning may show again; Prompt still holds the first one, hence two
  // messages.
  ResetRegistryWriteWarning();
  ShowRegistryWriteWarning();
  EXPECT_EQ(Prompt.Messages.size(), 2);
}

TEST(PositionKeyName, PrefixesAndIDs) {
  SetApplicationTitle(QStringLiteral("Korvex Language Editor"));
  // The part after the last backslash follows "Position-", and the hyphen goes when that part is
  // empty. Parts before it become the folder, except a leading one equal to the application title
  // in any case: "korvex language editor\Import" gives "Position-Import".
  const struct {
    const char* ID;
    const char* Key;
  } cases[] = {
      {"Main", "Position-Main"},
      {"", "Position"},
      {"Dialogs\\Search", "Dialogs/Position-Search"},
      {"Dialogs\\", "Dialogs/Position"},
      {"korvex language editor\\Import", "Position-Import"},
      {"Korvex Language Editor\\Sub\\Find", "Sub/Position-Find"},
  };
  for (const auto& c : cases) EXPECT_EQ(PositionKeyName(QString::fromUtf8(c.ID)), QString::fromUtf8(c.Key)) << c.ID;
  SetApplicationTitle(QString());
}

}  // namespace
