// Project files (.tradux) from arbitrary bytes, read as the editor and
// korvex-lng read them. Reading never crashes or hangs. The comma lists of
// [Options] split into at most one code per character, and the codes come
// back unchanged when the list is written and split again. The valid
// languages the options give reorder an open file without losing or adding a
// code: the valid codes it holds first, in the list's order, each once. A
// code renamed in the project's lists changes its first occurrence in each
// and nothing else of the file. The [TreeInfo] lines give a structure tree
// that places every file once and a tab order that keeps every file.
//
// The input is the whole project file; it is read from a file, as both
// programs read it.

#include "fuzzsupport.h"

#include "app/structuretree.h"
#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/apppath.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"
#include "support/inifile.h"
#include "support/projectchoice.h"
#include "support/projectfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

const QString kNewCode = QStringLiteral("QQZ");

// The folder of the project file; the language files it names are never there.
const QTemporaryDir& folder() {
  static const QTemporaryDir dir;
  return dir;
}

QString writeProject(const QByteArray& AInput) {
  const QString name = folder().filePath(QStringLiteral("fuzz.tradux"));
  QFile file(name);
  FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the project file can be written");
  FuzzCheck(file.write(AInput) == AInput.size(), "the project file can be written");
  return name;
}

QString describe(const QStringList& AList) {
  QStringList parts;
  for (const QString& s : AList) parts << Visible(s);
  return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The codes of one comma list.
QStringList checkList(const QString& AText) {
  const QStringList codes = SplitCommaText(AText);
  FuzzCheck(codes.size() <= AText.size() + 1, "a list gives at most one code per character",
            Visible(AText) + QStringLiteral(" -> %1 codes").arg(codes.size()));
  const QStringList again = SplitCommaText(JoinCommaText(codes));
  FuzzCheck(again == codes, "a list written and split again gives the same codes",
            describe(codes) + QStringLiteral(" -> ") + Visible(JoinCommaText(codes)) + QStringLiteral(" -> ") +
                describe(again));
  return codes;
}

// ALanguages ordered by AValid as the valid languages order a file: each
// valid code the file holds (its first entry of that code, any letter case)
// in the list's order, a code listed twice placed once; the rest behind.
QStringList orderedBy(QStringList ALanguages, const QStringList& AValid) {
  QStringList placed;
  for (const QString& code : AValid) {
    if (IndexOfText(placed, code) >= 0) continue;
    const int i = IndexOfText(ALanguages, code);
    if (i >= 0) placed.append(ALanguages.takeAt(i));
  }
  return placed + ALanguages;
}

// What the languages manager makes of the options: the valid languages and
// the order of a file open meanwhile.
void checkOptions(const QString& AFile, const QStringList& AEdit) {
  ResetLanguagesManager();
  TLanguagesManager& manager = LanguagesManager();
  TLanguage open;
  QStringList codes{QStringLiteral("DEU"), QStringLiteral("FRA"), QStringLiteral("ENU")};
  for (int i = 0; i < AEdit.size() && i < 3; ++i) codes.append(AEdit.at(AEdit.size() - 1 - i));
  open.Languages() = codes;
  manager.UseLanguageConfigFile(AFile, false);
  try {
    manager.LoadLanguageOptions({});
  } catch (const Exception&) {
    // No general unit in the folder: "Language unit general not found!".
  }
  FuzzCheck(manager.ValidLanguages() == AEdit, "the valid languages are the project's edit list",
            describe(manager.ValidLanguages()) + QStringLiteral(" vs ") + describe(AEdit));
  const QStringList expected = orderedBy(codes, AEdit);
  FuzzCheck(open.Languages() == expected, "the valid languages reorder an open file",
            describe(codes) + QStringLiteral(" by ") + describe(AEdit) + QStringLiteral(" gave ") +
                describe(open.Languages()) + QStringLiteral(", not ") + describe(expected));
}

// A value enclosed in one pair of quotes reads back without them (as the
// profile functions read it), so such a list cannot come back as written.
bool readsBackAsWritten(const QStringList& ACodes) {
  const QString text = JoinCommaText(ACodes);
  return !(text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
           text.back() == text.front());
}

// Renames a code of the lists in the file, as "Change Language ID..." does
// in every open project.
void checkRename(const QString& AFile, const TProjectFile& AProject, const QStringList& AEdit,
                 const QStringList& ARun) {
  ResetLanguagesManager();
  TLanguagesManager& manager = LanguagesManager();
  if (!manager.UseLanguageConfigFile(AFile, false)) return;  // of a newer version: never written
  manager.SetValidLanguageList(AProject.ValidLanguagesEdit);
  const QString old = AEdit.isEmpty() ? QStringLiteral("ENU") : AEdit.first();
  try {
    manager.ChangeLanguageIDInConfigFile(old, kNewCode);
  } catch (const Exception& e) {
    // The file's encoding cannot hold a written character: it stays as it was.
    TProjectFile same;
    FuzzCheck(ReadProjectFile(AFile, same) && same.ValidLanguagesEdit == AProject.ValidLanguagesEdit,
              "a refused write leaves the file", e.Message());
    return;
  }
  TProjectFile after;
  FuzzCheck(ReadProjectFile(AFile, after), "the written project file can be read");
  const QStringList lists[2] = {AEdit, ARun};
  const QString written[2] = {after.ValidLanguagesEdit, after.ValidLanguagesRun};
  for (int k = 0; k < 2; ++k) {
    QStringList expected = lists[k];
    const int i = IndexOfText(expected, old);
    if (i >= 0) expected[i] = kNewCode;
    // An empty edit list is written as the valid languages, which it gave.
    if (k == 0 && expected.isEmpty()) expected = SplitCommaText(manager.ValidLanguageList());
    if (k == 1 && lists[1].isEmpty()) continue;  // an empty run list is not written
    if (!readsBackAsWritten(expected)) continue;
    FuzzCheck(SplitCommaText(written[k]) == expected, "a renamed code changes its first occurrence only",
              describe(lists[k]) + QStringLiteral(" -> ") + Visible(written[k]));
  }
  FuzzCheck(after.ProjectName == AProject.ProjectName && after.Autoload == AProject.Autoload &&
                after.TreeInfo == AProject.TreeInfo && after.TestExe == AProject.TestExe,
            "a rename leaves the rest of the project");
}

void checkTree(const QString& AFile, const TProjectFile& AProject) {
  QStringList files;
  for (const QString& path : ProjectLoadFiles(AProject, false)) {
    // The second file of a short name is not loaded (see AutoloadAction).
    const QString name = FileShortName(path);
    bool open = false;
    for (const QString& f : files) open = open || f.compare(name, Qt::CaseInsensitive) == 0;
    if (!open) files.append(name);
  }
  TProjectRec rec;
  rec.Tradux = AFile;
  rec.ProjName = AProject.ProjectName;
  TStructureTree tree;
  tree.Build({rec}, files);
  const QList<QPair<QString, QString>> lines = ReadTreeInfoLines(AFile);
  std::vector<TTreeNode*> fileNodes;
  for (TTreeNode* node : tree.DepthFirst())
    if (node->Kind == nkFile) fileNodes.push_back(node);
  for (const QString& file : files) {
    int placed = 0;
    for (const TTreeNode* node : fileNodes) placed += node->Text.compare(file, Qt::CaseInsensitive) == 0 ? 1 : 0;
    bool named = false;
    for (const auto& line : lines) named = named || line.first.compare(file, Qt::CaseInsensitive) == 0;
    FuzzCheck(placed >= 1, "every open file has a node", Visible(file));
    if (!named) FuzzCheck(placed == 1, "a file no line names is placed once, under \"Other\"", Visible(file));
  }
  const QStringList order = tree.TreeOrder(files);
  QStringList a = order, b = files;
  a.sort();
  b.sort();
  FuzzCheck(a == b, "the tab order keeps every file", describe(files) + QStringLiteral(" -> ") + describe(order));
  // Walking the file nodes forward meets them all in tree order.
  if (!fileNodes.empty()) {
    std::size_t k = 0;
    for (TTreeNode* n = fileNodes.front(); n; n = tree.AdjacentFileNode(n, true)) {
      FuzzCheck(k < fileNodes.size() && n == fileNodes[k], "the next file node follows the tree");
      ++k;
    }
    FuzzCheck(k == fileNodes.size(), "the next file node reaches every file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  InstallQuietPrompt();
  FuzzCheck(folder().isValid(), "a temporary folder");
  SetAppPath(folder().path());
  const QString file = writeProject(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
  TProjectFile project;
  FuzzCheck(ReadProjectFile(file, project), "an existing project file is read");
  const QStringList edit = checkList(project.ValidLanguagesEdit);
  const QStringList run = checkList(project.ValidLanguagesRun);
  checkOptions(file, edit);
  checkTree(file, project);
  checkRename(file, project, edit, run);
  ResetLanguagesManager();
  return 0;
}
