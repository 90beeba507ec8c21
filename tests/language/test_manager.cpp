// The languages manager: valid languages and their order in every open file,
// renaming a code project-wide, the configuration file and the general unit.

#include "testutil.h"

#include "support/generaltexts.h"
#include "language/locales.h"
#include "support/apppath.h"
#include "support/exceptions.h"
#include "support/inifile.h"

#include <memory>
#include <vector>

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");

class ManagerTest : public LanguageTest {
protected:
  // The options land in the last section and have to be complete lines, each ending in CRLF. The
  // comment line in front lets a test see whether a rewrite keeps text it does not understand.
  // Repeated calls use the same file name.
  QString writeProject(const QString& options) {
    return writeFile(QStringLiteral("demo.tradux"),
                     (QStringLiteral("[Project]\r\nProjectName=Demo\r\n; keep this comment\r\n[Options]\r\n") + options)
                         .toUtf8());
  }
};

TEST_F(ManagerTest, ValidLanguagesReorderEveryRegisteredFile) {
  TLanguage a, b;
  // Languages() gives access to the list itself, so the assignment replaces it. Both files exist
  // before the valid list is set, because the call below is what reorders the files open at that
  // moment.
  a.Languages() = QStringList{ENU, FRA, QStringLiteral("ITA"), DEU};
  b.Languages() = QStringList{ENU, DEU};
  TLanguagesManager& m = LanguagesManager();
  // Commas, blanks and quotes are all accepted between codes. ITA is not in the list and moves
  // behind the valid codes in a, while b does not gain the FRA it lacks.
  m.SetValidLanguageList(QStringLiteral("DEU, ENU \"FRA\""));
  EXPECT_EQ(m.ValidLanguages(), (QStringList{DEU, ENU, FRA}));
  EXPECT_EQ(a.Languages(), (QStringList{DEU, ENU, FRA, QStringLiteral("ITA")}));
  EXPECT_EQ(b.Languages(), (QStringList{DEU, ENU}));
  EXPECT_EQ(m.ValidIndex(QStringLiteral("fra")), 2);
  EXPECT_EQ(m.ValidLanguageList(), QStringLiteral("DEU,ENU,FRA"));
  TLanguage c;
  EXPECT_EQ(c.Languages(), (QStringList{DEU, ENU, FRA})) << "a new file starts with the valid languages";
  // The code is already there in another letter case and is ignored, so only ITA is new and the
  // count goes from 3 to 4.
  m.AddValidLanguage(QStringLiteral("deu"));
  m.AddValidLanguage(QStringLiteral("ITA"));
  EXPECT_EQ(m.ValidLanguagesDisplayCount(), 4);
  EXPECT_EQ(a.Languages().last(), QStringLiteral("ITA")) << "adding does not reorder";
}

TEST_F(ManagerTest, WithoutValidLanguagesTheGeneralUnitsLanguagesServe) {
  TLanguage general(QStringLiteral("general"));
  // ENU is not added here but is expected in front of the three codes below, since a file puts it
  // into its list by itself.
  for (const char* c : {"DEU", "FRA", "ITA"}) general.AddLanguage(QString::fromLatin1(c));
  TLanguagesManager& m = LanguagesManager();
  EXPECT_TRUE(m.ValidLanguages().isEmpty());
  m.SetGeneralLanguage(&general);
  EXPECT_EQ(m.ValidLanguages(), (QStringList{ENU, DEU, FRA, QStringLiteral("ITA")}));
}

TEST_F(ManagerTest, ChangeLanguageIdRenamesEverywhere) {
  // SRB stands twice in the first list, in different letter case, to show that one replacement is
  // made per list. The second list has only the lower-case form, so it shows that the search
  // ignores case.
  const QString project = writeProject(QStringLiteral("ValidLanguagesEdit=ENU,SRB,DEU,srb\r\nValidLanguagesRun=srb\r\n"));
  TLanguagesManager& m = LanguagesManager();
  ASSERT_TRUE(m.UseLanguageConfigFile(project, true));
  m.SetValidLanguageList(QStringLiteral("ENU,SRB,DEU"));
  // Created after the valid list was set, so the file starts with ENU, SRB and DEU and has the old
  // code without adding it.
  TLanguage a;
  TLangItem* item = a.Add(QStringLiteral("Form1.Caption"), false);
  item->SetCaption(QStringLiteral("SRB"), QStringLiteral("Отвори"));
  m.ChangeLanguageID(QStringLiteral("SRB"), QStringLiteral("SRP"));
  EXPECT_EQ(m.ValidLanguages(), (QStringList{ENU, QStringLiteral("SRP"), DEU}));
  EXPECT_EQ(a.Languages(), (QStringList{ENU, QStringLiteral("SRP"), DEU}));
  EXPECT_EQ(item->DoGetCaption(QStringLiteral("SRP")), QStringLiteral("Отвори"));
  TIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(project));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("ValidLanguagesEdit")),
            QStringLiteral("ENU,SRP,DEU,srb")) << "only the first occurrence changes";
  EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("ValidLanguagesRun")), QStringLiteral("SRP"));
  // The project was written without a version. Saving the renamed lists also puts the current
  // version into the file.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("Version")), QStringLiteral("2.00"));
  EXPECT_TRUE(QString::fromUtf8(readFile(project)).contains(QStringLiteral("; keep this comment\r\n")));
}

// A file that has the new code already keeps its captions in it: renaming
// there would overwrite them with the old language's (or with empty ones when
// the file lacks the old language). A file without the old code stays as it
// is: it gains no empty captions in the new one. The other files are renamed.
TEST_F(ManagerTest, ChangeLanguageIdLeavesFilesThatHaveTheNewCode) {
  // codes is the language list before the call and after the one expected behind it. skipped marks
  // files the caller passes as exempt, refused those the call must report back. A skipped file is
  // not reported.
  struct Case {
    const char* name;
    QStringList codes;
    bool skipped;
    bool refused;
    QStringList after;
  };
  const QString SRB = QStringLiteral("SRB"), SRP = QStringLiteral("SRP");
  const Case cases[] = {
      {"both codes", {ENU, SRB, SRP}, false, true, {ENU, SRB, SRP}},
      {"new code only", {ENU, SRP}, false, true, {ENU, SRP}},
      {"new code in another case", {ENU, SRB, QStringLiteral("srp")}, false, true, {ENU, SRB, QStringLiteral("srp")}},
      {"old code only", {ENU, SRB}, false, false, {ENU, SRP}},
      {"skipped by the caller", {ENU, SRB}, true, false, {ENU, SRB}},
      {"neither code", {ENU, DEU}, false, false, {ENU, DEU}},
  };
  const QString project = writeProject(QStringLiteral("ValidLanguagesEdit=ENU,SRB\r\n"));
  TLanguagesManager& m = LanguagesManager();
  ASSERT_TRUE(m.UseLanguageConfigFile(project, true));
  // The files are held by pointer so that growing the vector does not move them: skip and
  // expectedRefused keep their addresses, and the manager reaches the open files too.
  std::vector<std::unique_ptr<TLanguage>> files;
  std::vector<TLanguage*> skip, expectedRefused;
  for (const Case& c : cases) {
    files.push_back(std::make_unique<TLanguage>());
    TLanguage& l = *files.back();
    l.Languages() = c.codes;
    TLangItem* item = l.Add(QStringLiteral("Form1.Caption"), false);
    // Each text names the code it was written under, in upper case. After the call, "text SRB"
    // found under SRP therefore proves that the caption moved and was not made anew.
    for (const QString& code : c.codes) item->SetCaption(code, QStringLiteral("text ") + code.toUpper());
    if (c.skipped) skip.push_back(&l);
    if (c.refused) expectedRefused.push_back(&l);
  }
  // The vectors are compared element by element, so the refused files also have to come back in
  // the order in which they were created.
  EXPECT_EQ(m.ChangeLanguageID(SRB, SRP, skip), expectedRefused);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    TLanguage& l = *files[i];
    EXPECT_EQ(l.Languages(), cases[i].after);
    TLangItem* item = l.Item(0);
    // This has to come before the captions are read, because DoGetCaption makes a record for a
    // language that has none and would spoil the count.
    EXPECT_EQ(item->Captions().Count(), int(cases[i].codes.size())) << "no caption record made";
    for (const QString& code : cases[i].codes) {
      const bool moved = !cases[i].refused && !cases[i].skipped && code == SRB;
      EXPECT_EQ(item->DoGetCaption(moved ? SRP : code), QStringLiteral("text ") + code.toUpper()) << code.toStdString();
    }
  }
  // The project's own list is renamed even though three of the open files refused the new code.
  EXPECT_EQ(ReadIniString(project, QStringLiteral("Options"), QStringLiteral("ValidLanguagesEdit"), QString()),
            QStringLiteral("ENU,SRP"));
}

// The file name leaves no room for the temporary file that replaces it, so
// the write fails also for root: the exception names the file and the file
// keeps every byte.
TEST_F(ManagerTest, WriteValidLanguagesThatCannotReplaceTheFileKeepsIt) {
  // The old version number matters: a successful write would change it together with the lists, so
  // the comparison of all bytes at the end notices even a partly done rewrite.
  const QByteArray text = "[Options]\r\nValidLanguagesEdit=ENU,DEU\r\nValidLanguagesRun=ENU\r\nVersion=1.00\r\n";
  const QString project = writeFile(QString(250, QLatin1Char('p')), text);
  TLanguagesManager& m = LanguagesManager();
  ASSERT_TRUE(m.UseLanguageConfigFile(project, false));
  try {
    m.WriteValidLanguages(QStringLiteral("DEU,ENU"), QStringLiteral("DEU"));
    // ADD_FAILURE does not leave the test, so the file's content is still compared when the
    // exception fails to come. The same holds for a wrong message in the handler.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString(250, QLatin1Char('p')))) << e.what();
  }
  EXPECT_EQ(readFile(project), text);
}

TEST_F(ManagerTest, ConfigFileVersions) {
  // 2.00 and 200 are the same version, and 201 is read as 2.01, which is newer than supported. An
  // older, missing or unreadable version is accepted without a message.
  struct Case {
    const char* options;
    bool ok;
  } cases[] = {
      {"Version=201\r\n", false}, {"Version=2.00\r\n", true}, {"Version=200\r\n", true},
      {"Version=100\r\n", true},  {"", true},                 {"Version=junk\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Each case needs a fresh manager and an empty message list, as the number of messages is
    // compared with exactly 0 or 1.
    ResetLanguagesManager();
    Prompt.Messages.clear();
    const QString project = writeProject(QString::fromLatin1(c.options));
    EXPECT_EQ(LanguagesManager().UseLanguageConfigFile(project, true), c.ok);
    // The file name is held even when the version is refused, so the return value alone tells
    // whether the file was accepted.
    EXPECT_EQ(LanguagesManager().LanguageConfigFile(), project);
    EXPECT_EQ(Prompt.Messages.size(), c.ok ? 0 : 1);
    if (!c.ok) {
      EXPECT_EQ(Prompt.Messages.value(0),
                QStringLiteral("Version mismatch error in language configuration file %1:\rExpected version 2.00, "
                               "found version 2.01")
                    .arg(project));
    }
  }
  ResetLanguagesManager();
  // A missing file gives false as well, yet language files mode is on afterwards. The return value
  // must not be taken for the mode.
  EXPECT_FALSE(LanguagesManager().UseLanguageConfigFile(path(QStringLiteral("missing.tradux")), true));
  EXPECT_TRUE(LanguagesManager().LanguageFilesMode());
}

TEST_F(ManagerTest, WriteValidLanguagesFillsAnEmptyEditList) {
  const QString project = writeProject(QString());
  TLanguagesManager& m = LanguagesManager();
  // No configuration file has been chosen yet, so the call has nowhere to write and leaves the
  // project on disk alone.
  m.WriteValidLanguages(QString(), QStringLiteral("ENU"));
  EXPECT_FALSE(QString::fromUtf8(readFile(project)).contains(QStringLiteral("ValidLanguagesRun")))
      << "outside language files mode nothing is written";
  ASSERT_TRUE(m.UseLanguageConfigFile(project, false));
  m.SetValidLanguageList(QStringLiteral("ENU,DEU,FRA"));
  // The edit list is passed empty and the file has none either, so the manager's own list
  // ENU,DEU,FRA is written in its place. The run list is written just as it is passed.
  m.WriteValidLanguages(QString(), QStringLiteral("ENU,DEU"));
  QString edit, run;
  m.ReadValidLanguages(true, edit);
  m.ReadValidLanguages(false, run);
  EXPECT_EQ(edit, QStringLiteral("ENU,DEU,FRA"));
  EXPECT_EQ(run, QStringLiteral("ENU,DEU"));
  EXPECT_EQ(ReadIniString(project, QStringLiteral("Options"), QStringLiteral("Version"), QString()),
            QStringLiteral("2.00"));
}

TEST_F(ManagerTest, LoadLanguageOptionsReadsTheProjectAndTheGeneralUnit) {
  // The item name differs from the variable's name in letter case, and the two still have to meet.
  // DEU comes first here and in the project, but the last check expects the English caption, whose
  // escaped ampersand reads back as &OK.
  writeFile(QStringLiteral("general.lng"),
            LngText({QStringLiteral("<Item Name=\"*slngDefOKCap\"><Values><Val Lng=\"DEU\" Cap=\"OK\"/>"
                                    "<Val Lng=\"ENU\" Cap=\"&amp;OK\"/></Values></Item>")},
                    QStringLiteral("general")));
  const QString project = writeProject(QStringLiteral("ValidLanguagesEdit=DEU,ENU\r\n"));
  SetAppPath(Dir.path());
  TLanguagesManager& m = LanguagesManager();
  ASSERT_TRUE(m.UseLanguageConfigFile(project, true));
  m.LoadLanguageOptions(QStringList());
  // The path belongs to the whole process. It is put back before the first ASSERT below, which
  // could otherwise leave the test with the path still set.
  SetAppPath(QString());
  ASSERT_NE(m.HeldGeneralLanguage(), nullptr);
  EXPECT_TRUE(m.HeldGeneralLanguage()->Items().Sorted());
  EXPECT_EQ(m.ValidLanguages(), (QStringList{DEU, ENU}));
  EXPECT_EQ(m.HeldGeneralLanguage()->Languages(), (QStringList{DEU, ENU}));
  EXPECT_EQ(m.UnitTranslation(QString()).VarCount(), GeneralTexts::EntryCount);
  // Pins the number of general texts; whoever adds or removes one has to change it here too.
  EXPECT_EQ(GeneralTexts::EntryCount, 88);
  EXPECT_EQ(GeneralTexts::slngDefOkCap, QStringLiteral("&OK"));
}

TEST_F(ManagerTest, MissingGeneralUnitRaisesOnceThenServesTheEmptyUnit) {
  SetAppPath(Dir.path());
  TLanguagesManager& m = LanguagesManager();
  m.UseLanguageConfigFile(path(QStringLiteral("none.tradux")), false);
  try {
    m.LoadLanguageOptions(QStringList());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Language unit general not found!"));
  }
  EXPECT_EQ(m.HeldGeneralLanguage(), nullptr);
  // The failed load leaves no unit held. This second request does not throw again but supplies a
  // unit without items, so callers can go on working.
  TLanguage* second = m.GeneralLanguage();
  SetAppPath(QString());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->ItemCount(), 0);
  EXPECT_EQ(Prompt.Messages.size(), 1) << "the missing file is reported once";
}

// A project without general.lng still gives its languages: the open files
// take their order and the language lists have them, and the missing unit is
// reported as before.
TEST_F(ManagerTest, MissingGeneralUnitStillGivesTheProjectsValidLanguages) {
  SetAppPath(Dir.path());
  const QString project = writeProject(QStringLiteral("ValidLanguagesEdit=DEU,ENU,FRA\r\n"));
  // Created before the project is chosen and in another order, so the order checked at the end can
  // only come from the load, which has to apply it although it ends in an exception.
  TLanguage file;
  file.Languages() = QStringList{ENU, FRA, DEU};
  TLanguagesManager& m = LanguagesManager();
  ASSERT_TRUE(m.UseLanguageConfigFile(project, true));
  try {
    m.LoadLanguageOptions(QStringList());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Language unit general not found!"));
  }
  SetAppPath(QString());
  EXPECT_EQ(m.ValidLanguages(), (QStringList{DEU, ENU, FRA}));
  EXPECT_EQ(file.Languages(), (QStringList{DEU, ENU, FRA}));
  EXPECT_EQ(m.GetLanguagesDisplayArray(true).size(), 3);
  EXPECT_EQ(Prompt.Messages.size(), 1) << "the missing file is reported once";
}

TEST_F(ManagerTest, RegVarRegistersEachPairOnce) {
  TTranslateList list(QStringLiteral("unit"));
  QString a, b;
  list.RegVar(QStringLiteral("*slngX"), a);
  // A pair is the name, compared without case, and the variable's address. This call repeats both
  // and adds nothing; the next one uses the same name with another variable and counts as new.
  list.RegVar(QStringLiteral("*SLNGX"), a);
  EXPECT_EQ(list.VarCount(), 1);
  list.RegVar(QStringLiteral("*slngX"), b);
  EXPECT_EQ(list.VarCount(), 2);
}

TEST_F(ManagerTest, FindDefaultLangIdTakesTheUserLocaleWhenValid) {
  SetUserLocaleOverride(QStringLiteral("de_DE.UTF-8"));
  TLanguagesManager& m = LanguagesManager();
  m.SetValidLanguageList(QStringLiteral("ENU,DEU"));
  EXPECT_EQ(m.FindDefaultLangID(), DEU);
  m.SetValidLanguageList(QStringLiteral("ENU,FRA"));
  // The user's DEU is not among the valid languages now. The result is empty, with no fallback to
  // ENU or to the first valid code, so callers have to handle that.
  EXPECT_EQ(m.FindDefaultLangID(), QString());
  SetUserLocaleOverride(QString());
}

TEST_F(ManagerTest, UnregisteringTheGeneralUnitForgetsIt) {
  auto general = std::make_unique<TLanguage>(QStringLiteral("general"));
  LanguagesManager().SetGeneralLanguage(general.get());
  // Destroying the unit has to clear the manager's pointer to it; otherwise the manager would go
  // on using freed memory.
  general.reset();
  EXPECT_EQ(LanguagesManager().HeldGeneralLanguage(), nullptr);
}

}  // namespace
