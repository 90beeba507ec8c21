// "Check spelling" of the Tools menu: the switch (remembered in the settings,
// off at first), the spelling the grids underline with and the checks add to
// their findings, the suggestions of the grid's context menu, and the status
// bar's note on a language without a dictionary.

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "dialogs/messagespanel.h"
#include "grid/msglist.h"
#include "grid/view/lnggridview.h"
#include "language/locales.h"
#include "spelling/spelling.h"
#include "support/settings.h"
#include "support/userprompt.h"

namespace {

const QString kSpellingSetting = QStringLiteral("CheckSpelling");
constexpr int kStatusMsec = 15000;
constexpr int kMaxSuggestions = 6;

// A menu caption shows "&" itself, not as a hot key.
QString menuText(QString AText) { return AText.replace(QLatin1Char('&'), QLatin1String("&&")); }

}  // namespace

void TMainForm::connectSpellCommands() {
  QAction* action = FActions.ActToolsSpelling;
  action->setCheckable(true);
  action->setChecked(ReadAppStringDef(QString(), kSpellingSetting, QStringLiteral("0")) == QLatin1String("1"));
  FActions.Built.insert(action);
  connect(action, &QAction::toggled, this, &TMainForm::ActToolsSpellingExecute);
  if (action->isChecked()) ActToolsSpellingExecute(true);
}

TSpelling* TMainForm::ActiveSpelling() const {
  return FActions.ActToolsSpelling && FActions.ActToolsSpelling->isChecked() ? FSpelling.get() : nullptr;
}

void TMainForm::ActToolsSpellingExecute(bool AChecked) {
  if (AChecked && !FSpelling) {
    FSpelling = std::make_unique<TSpelling>();
    // Met while cells are painted: named once the painting is done.
    FSpelling->OnMissingDictionary = [this](const QString& ALng) {
      FMissingDictionaries.append(ALng);
      QTimer::singleShot(0, this, &TMainForm::reportMissingDictionaries);
    };
    FSpelling->OnWarning = [this](const QString& AMessage) { statusBar()->showMessage(AMessage, kStatusMsec); };
  }
  for (int i = 0; i < PageCount(); ++i) GetGrid(i)->SetSpelling(ActiveSpelling());
  if (!WriteAppString(QString(), kSpellingSetting, AChecked ? QStringLiteral("1") : QStringLiteral("0")))
    ShowRegistryWriteWarning();
}

void TMainForm::reportMissingDictionaries() {
  if (FMissingDictionaries.isEmpty()) return;
  QStringList names;
  for (const QString& code : FMissingDictionaries) {
    const QString name = LanguageEnglishName(code);
    names.append(name.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(code, name));
  }
  FMissingDictionaries.clear();
  statusBar()->showMessage(QStringLiteral("No spelling dictionary for %1: its texts are not spell-checked.")
                               .arg(names.join(QLatin1String(", "))),
                           kStatusMsec);
}

bool TMainForm::AddSpellingEntries(QMenu* AMenu, TLngGridView* AGrid, const QModelIndex& AIndex, const QPoint* APos) {
  TSpelling* spelling = AGrid->Spelling();
  TWordSpan word;
  if (!spelling || !AGrid->MisspeltWordAt(AIndex, APos, word)) return false;
  const int row = AGrid->GridRowOf(AIndex), col = AIndex.column();
  const QString lng = AGrid->Grid().ColumnToLanguage(col);
  const bool editable = AGrid->Grid().CanEditCell(row, col) && !AGrid->ReadOnly();
  const QStringList suggestions = spelling->Suggestions(lng, word.Word, kMaxSuggestions);
  if (suggestions.isEmpty()) AMenu->addAction(QStringLiteral("(no suggestions)"))->setEnabled(false);
  for (const QString& s : suggestions) {
    QAction* a = AMenu->addAction(menuText(s));
    a->setEnabled(editable);
    connect(a, &QAction::triggered, AGrid, [AGrid, col, row, word, s]() { AGrid->ReplaceWord(col, row, word, s); });
  }
  AMenu->addSeparator();
  // The findings of the last check name the word no more once it is known.
  const auto known = [this]() {
    for (int i = 0; i < PageCount(); ++i) GetGrid(i)->viewport()->update();
    if (FMessages->MsgList().Count() > 0) VerifyGrids(false);
  };
  connect(AMenu->addAction(QStringLiteral("Ignore")), &QAction::triggered, this, [spelling, word, known]() {
    spelling->Ignore(word.Word);
    known();
  });
  connect(AMenu->addAction(QStringLiteral("Add to dictionary")), &QAction::triggered, this,
          [spelling, lng, word, known]() {
            QString error;
            if (!spelling->AddToDictionary(lng, word.Word, &error))
              MessageDialog(
                  QStringLiteral("The word \"%1\" could not be added to the dictionary: %2").arg(word.Word, error),
                  mtError, btn(mbOK));
            known();
          });
  AMenu->addSeparator();
  return true;
}
