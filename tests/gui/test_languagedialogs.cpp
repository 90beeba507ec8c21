// The locales list and the valid-languages editor, driven as a user drives
// them: clicks, double-clicks, keys and the context menu on the real widgets.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "../common/testhelpers.h"
#include "dialogs/localesdialog.h"
#include "dialogs/validlangdialog.h"
#include "grid/stringgridlng.h"
#include "guitesthelpers.h"
#include "language/languagesmanager.h"
#include "language/locales.h"
#include "support/generaltexts.h"
#include "support/inifile.h"

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");

// ---------------------------------------------------------------- locales list

QTreeWidgetItem* rowWithExt(QTreeWidget* AList, const QString& ACode) {
  for (int i = 0; i < AList->topLevelItemCount(); ++i)
    if (AList->topLevelItem(i)->text(3) == ACode + QStringLiteral("  ")) return AList->topLevelItem(i);
  return nullptr;
}

TEST(LocalesDialog, ListsEveryLocaleWithItsNamesAndCodesSortedByTheClickedTitle) {
  TLocalesDlg dialog(QStringLiteral("Installed locales"), true);
  QTreeWidget* list = dialog.List();
  ASSERT_EQ(list->topLevelItemCount(), InstalledLocales().size());
  QStringList titles;
  for (int c = 0; c < list->columnCount(); ++c) titles << list->headerItem()->text(c);
  EXPECT_EQ(titles,
            (QStringList{QStringLiteral("Local Name"), QStringLiteral("Engl. Name"), QStringLiteral("Native Name"),
                         QStringLiteral("Ext"), QStringLiteral("LCID"), QStringLiteral("LangID")}));
  const struct {
    const char* Code;
    const char* English;
    const char* LCID;
    const char* LangID;
  } rows[] = {{"ENU", "English", "$00000409", "009"},
              {"DES", "German", "$00000807", "007"},
              {"ESN", "Spanish", "$00000C0A", "00A"}};
  for (const auto& r : rows) {
    QTreeWidgetItem* item = rowWithExt(list, QString::fromLatin1(r.Code));
    ASSERT_NE(item, nullptr) << r.Code;
    EXPECT_EQ(item->text(0), LanguageLocalName(QString::fromLatin1(r.Code)));
    EXPECT_EQ(item->text(1), QString::fromLatin1(r.English));
    EXPECT_EQ(item->text(2), LanguageNativeName(QString::fromLatin1(r.Code)));
    EXPECT_EQ(item->text(4), QString::fromLatin1(r.LCID));
    EXPECT_EQ(item->text(5), QString::fromLatin1(r.LangID));
  }
  // Sorted by the first column, then by every title clicked, ascending by character codes.
  dialog.show();
  EXPECT_LT(list->header()->sectionViewportPosition(5) + 20, list->viewport()->width())
      << "the long names leave the codes in view";
  for (int column : {0, 4, 1, 3}) {
    SCOPED_TRACE(column);
    if (column != 0) {
      const QHeaderView* header = list->header();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
      // A second click keeps the ascending order.
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    for (int i = 1; i < list->topLevelItemCount(); ++i)
      ASSERT_LE(list->topLevelItem(i - 1)->text(column).compare(list->topLevelItem(i)->text(column)), 0) << i;
  }
}

TEST(LocalesDialog, ButtonsOfTheTwoModes) {
  const struct {
    bool Selectable;
    int Buttons;
  } cases[] = {{true, 2}, {false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Selectable);
    TLocalesDlg dialog(QStringLiteral("x"), c.Selectable);
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), c.Buttons);
    EXPECT_EQ(dialog.OkButton()->text(), GeneralTexts::slngDefOkCap);
    EXPECT_EQ(dialog.CancelButton() != nullptr, c.Selectable);
    if (c.Selectable) {
      EXPECT_EQ(dialog.CancelButton()->text(), GeneralTexts::slngDefCancelCap);
    }
    dialog.show();
    // Both on the button strip at the right; OK left of Cancel.
    const QRect ok = dialog.OkButton()->geometry();
    EXPECT_EQ(ok.size(), QSize(90, 25));
    EXPECT_EQ(dialog.size(), QSize(740, 400));
    EXPECT_EQ(ok.right() + 1, c.Selectable ? dialog.width() - 98 : dialog.width() - 8);
    EXPECT_EQ(dialog.SelectedLocale(), 0u) << "nothing is chosen before the user picks a row";
  }
}

// Typing finds a row by its first column, Enter is OK; Escape is Cancel.
TEST(LocalesDialog, KeyboardChoiceAndCancelThroughSelectLocale) {
  QString found;
  ActOnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TLocalesDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick one"));
    QTest::keyClicks(dialog->List(), QStringLiteral("Swed"));
    ASSERT_NE(dialog->List()->currentItem(), nullptr);
    found = dialog->List()->currentItem()->text(0);
    QTest::keyClick(dialog->List(), Qt::Key_Return);
  });
  QString code = QStringLiteral("unchanged");
  const quint32 id = SelectLocale(QStringLiteral("Pick one"), true, &code);
  EXPECT_TRUE(found.startsWith(QStringLiteral("Swed"))) << found.toStdString();
  EXPECT_NE(id, 0u);
  EXPECT_EQ(code, LocaleIDToLanguage(id));
  EXPECT_EQ(LanguageLocalName(code), found);

  ActOnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<TLocalesDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->List()->setCurrentItem(rowWithExt(dialog->List(), DEU));
    QTest::keyClick(dialog->List(), Qt::Key_Escape);
  });
  code = QStringLiteral("unchanged");
  EXPECT_EQ(SelectLocale(QStringLiteral("Pick one"), true, &code), 0u);
  EXPECT_EQ(code, QStringLiteral("unchanged"));
}

// ---------------------------------------------------------------- valid languages

// Two files (the first with ENU and DEU, the second with ENU only) and a
// project file whose lists are the language configuration.
class ValidLangDialogTest : public TPromptTest {
protected:
  QTemporaryDir Dir;
  QString Project;
  std::unique_ptr<TStringGridLng> First, Second;
  QStringList Codes{ENU, DEU};
  QStringList Added, Deleted;

  void SetUp() override {
    TPromptTest::SetUp();
    ResetLanguagesManager();
    ASSERT_TRUE(Dir.isValid());
    Project = Dir.filePath(QStringLiteral("demo.tradux"));
    QFile f(Project);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Options]\r\nValidLanguagesEdit=ENU,DEU\r\nValidLanguagesRun=ENU\r\n");
    f.close();
    ASSERT_TRUE(LanguagesManager().UseLanguageConfigFile(Project, true));
    First = makeGrid(QStringLiteral("first.lng"), {ENU, DEU});
    Second = makeGrid(QStringLiteral("second.lng"), {ENU});
  }
  void TearDown() override {
    First.reset();
    Second.reset();
    ResetLanguagesManager();
    TPromptTest::TearDown();
  }
  std::unique_ptr<TStringGridLng> makeGrid(const QString& AName, const QStringList& ACodes) {
    auto language = std::make_unique<TLanguage>();
    language->Languages() = ACodes;
    auto grid = std::make_unique<TStringGridLng>();
    grid->SetLanguage(std::move(language));
    grid->SetFileName(Dir.filePath(AName));
    return grid;
  }
  QList<TValLangFile> files() {
    QList<TValLangFile> list;
    for (TStringGridLng* grid : {First.get(), Second.get()}) {
      TValLangFile f;
      f.ShortName = QFileInfo(grid->FileName()).completeBaseName();
      f.Grid = grid;
      f.AddLanguage = [this, grid](const QString& ACode) {
        Added << ACode;
        grid->AddLanguage(ACode);
        return true;
      };
      f.DeleteLanguage = [this, grid](const QString& ACode) {
        Deleted << ACode;
        grid->DeleteLanguage(ACode);
        return true;
      };
      list.append(f);
    }
    return list;
  }
  static QStringList matrix(const TFmEditValLang& AForm) {
    QStringList rows;
    for (int r = 0; r < AForm.RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < AForm.ColCount(); ++c) cells << AForm.Cells(c, r);
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }
  QString ini(const char* AKey) const {
    return ReadIniString(Project, QStringLiteral("Options"), QString::fromLatin1(AKey), QStringLiteral("(none)"));
  }
  // Drags the title at grid column AFrom with the mouse onto the place of grid column ATo.
  static void dragTitle(TFmEditValLang* AForm, int AFrom, int ATo) {
    QHeaderView* titles = AForm->StringGrid()->horizontalHeader();
    const int y = titles->height() / 2;
    const int from = titles->logicalIndex(AFrom - 1), to = titles->logicalIndex(ATo - 1);
    const QPoint start(titles->sectionViewportPosition(from) + titles->sectionSize(from) / 2, y);
    // Past the middle of the target's title, on the side the drag comes from.
    const int x = ATo < AFrom ? titles->sectionViewportPosition(to) + 3
                              : titles->sectionViewportPosition(to) + titles->sectionSize(to) - 3;
    const QPoint end(x, y);
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(titles->viewport(), start + (end - start) * step / 10);
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, end);
  }
  static void doubleClick(TFmEditValLang* AForm, int ACol, int ARow) {
    QWidget* viewport = AForm->StringGrid()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, AForm->CellCenter(ACol, ARow));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, AForm->CellCenter(ACol, ARow));
  }
};

TEST_F(ValidLangDialogTest, MatrixOfFilesLanguagesAndLists) {
  const QList<TValLangFile> list = files();
  TFmEditValLang form(list, Codes);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Valid languages"));
  EXPECT_EQ(matrix(form), (QStringList{QStringLiteral("|English [ENU]|German [DEU]"), QStringLiteral("first|X|X"),
                                       QStringLiteral("second|X|"), QStringLiteral("Edit list|valid|valid"),
                                       QStringLiteral("Run list|valid|")}));
  // Each title word on a line of its own fits its column.
  form.show();
  const QHeaderView* titles = form.StringGrid()->horizontalHeader();
  const QFontMetrics metrics(titles->font());
  EXPECT_GE(titles->sectionSize(1), metrics.horizontalAdvance(QStringLiteral("German")) + 4);
  EXPECT_GE(titles->height(), 2 * metrics.height());
}

// Double-clicks, Space and Enter toggle the list cells only; OK writes both
// lists in column order and makes the edit list the valid languages.
TEST_F(ValidLangDialogTest, TogglingAndOkWriteTheLists) {
  QStringList before, after;
  ActOnNextModal([&](QWidget* modal) {
    auto* form = qobject_cast<TFmEditValLang*>(modal);
    ASSERT_NE(form, nullptr);
    before = matrix(*form);
    doubleClick(form, 2, 1);  // a file cell: nothing
    doubleClick(form, 1, 4);  // run list, ENU: "valid" goes
    form->SetCurrentCell(2, 4);
    QTest::keyClick(form->StringGrid(), Qt::Key_Space);  // run list, DEU: becomes "valid"
    form->SetCurrentCell(1, 3);
    QTest::keyClick(form->StringGrid(), Qt::Key_Return);  // edit list, ENU: goes
    QTest::keyClick(form->StringGrid(), Qt::Key_Return);  // and comes back
    form->SetCurrentCell(2, 3);
    QTest::keyClick(form->StringGrid(), Qt::Key_Space);  // edit list, DEU: goes
    after = matrix(*form);
    form->SetCurrentCell(1, 1);
    QTest::keyClick(form->StringGrid(), Qt::Key_Return);  // on a file row Enter is OK
  });
  EXPECT_TRUE(TFmEditValLang::cExecute(files(), Codes));
  EXPECT_EQ(after, (QStringList{before[0], before[1], before[2], QStringLiteral("Edit list|valid|"),
                                QStringLiteral("Run list||valid")}));
  EXPECT_EQ(ini("ValidLanguagesEdit"), ENU);
  EXPECT_EQ(ini("ValidLanguagesRun"), DEU);
  EXPECT_EQ(ini("Version"), QStringLiteral("2.00"));
  EXPECT_EQ(LanguagesManager().ValidLanguages(), QStringList{ENU});
  EXPECT_TRUE(Prompt.Messages.isEmpty());
}

TEST_F(ValidLangDialogTest, CancelKeepsTheListsAndTheFile) {
  QFile f(Project);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  ActOnNextModal([](QWidget* modal) {
    auto* form = qobject_cast<TFmEditValLang*>(modal);
    ASSERT_NE(form, nullptr);
    doubleClick(form, 1, 4);
    QTest::keyClick(form, Qt::Key_Escape);
  });
  EXPECT_FALSE(TFmEditValLang::cExecute(files(), Codes));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bytes);
}

// The main language stays the first column: a drag of another language before
// it, or of the main language away from the front, is moved back with a
// message; other columns move, and the caller's list and both written lists
// take their order.
TEST_F(ValidLangDialogTest, DraggingAColumnReordersTheListsBehindTheMainLanguage) {
  const QString FRA = QStringLiteral("FRA");
  Codes = QStringList{ENU, DEU, FRA};
  const QString refusal = QStringLiteral(
      "English [ENU] is the main language: it stays the first language, and no language can be "
      "moved before it.");
  const struct {
    int From, To;  // grid columns (places) of the drag
    bool Moves;
    const char* Titles;  // the title row after the drag
  } drags[] = {
      {2, 1, false, "|English [ENU]|German [DEU]|French [FRA]"},
      {3, 1, false, "|English [ENU]|German [DEU]|French [FRA]"},
      {1, 3, false, "|English [ENU]|German [DEU]|French [FRA]"},
      {3, 2, true, "|English [ENU]|French [FRA]|German [DEU]"},
  };
  QStringList titleRows, messages;
  ActOnNextModal([&](QWidget* modal) {
    auto* form = qobject_cast<TFmEditValLang*>(modal);
    ASSERT_NE(form, nullptr);
    for (const auto& d : drags) {
      Prompt.Messages.clear();
      dragTitle(form, d.From, d.To);
      titleRows << matrix(*form).first();
      messages << Prompt.Messages.join(QLatin1Char('|'));
    }
    EXPECT_EQ(form->Cells(1, 1), QStringLiteral("X")) << "the cells stay with their title";
    EXPECT_EQ(form->Cells(2, 1), QString());
    EXPECT_EQ(form->Cells(3, 1), QStringLiteral("X"));
    doubleClick(form, 2, 3);  // FRA into the edit list
    doubleClick(form, 2, 4);  // and the run list
    QTest::mouseClick(form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_TRUE(TFmEditValLang::cExecute(files(), Codes));
  for (size_t i = 0; i < std::size(drags); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(titleRows.value(int(i)), QString::fromUtf8(drags[i].Titles));
    EXPECT_EQ(messages.value(int(i)), drags[i].Moves ? QString() : refusal);
  }
  EXPECT_EQ(Codes, (QStringList{ENU, FRA, DEU}));
  EXPECT_EQ(ini("ValidLanguagesEdit"), QStringLiteral("ENU,FRA,DEU"));
  EXPECT_EQ(ini("ValidLanguagesRun"), QStringLiteral("ENU,FRA"));
}

// Lists written with another language first (by an older editor) put the main
// language behind it: dragging it back to the front is allowed.
TEST_F(ValidLangDialogTest, TheMainLanguageMayComeBackToTheFront) {
  Codes = QStringList{DEU, ENU};
  ActOnNextModal([&](QWidget* modal) {
    auto* form = qobject_cast<TFmEditValLang*>(modal);
    ASSERT_NE(form, nullptr);
    dragTitle(form, 2, 1);
    QTest::mouseClick(form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_TRUE(TFmEditValLang::cExecute(files(), Codes));
  EXPECT_TRUE(Prompt.Messages.isEmpty()) << Prompt.Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Codes, (QStringList{ENU, DEU}));
  EXPECT_EQ(ini("ValidLanguagesEdit"), QStringLiteral("ENU,DEU"));
}

// No menu over the titles or outside the cells; over a file cell Add and
// Delete, over a list cell Toggle.
TEST_F(ValidLangDialogTest, ContextMenuByPlace) {
  const QList<TValLangFile> list = files();
  TFmEditValLang form(list, Codes);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTableWidget* grid = form.StringGrid();
  auto rightClick = [](QWidget* AWidget, const QPoint& APos) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, APos, AWidget->mapToGlobal(APos));
    QApplication::sendEvent(AWidget, &event);
  };
  QHeaderView* titles = grid->horizontalHeader();
  rightClick(titles->viewport(), QPoint(titles->sectionViewportPosition(0) + 5, 5));
  rightClick(grid->verticalHeader()->viewport(), QPoint(5, 5));
  rightClick(grid->viewport(), QPoint(5, grid->viewport()->height() - 3));  // below the last row
  EXPECT_FALSE(form.PopupMenu()->isVisible());

  const struct {
    int Col, Row;
    bool Toggle, AddDelete;
  } cases[] = {{2, 2, false, true}, {1, 4, true, false}, {2, 3, true, false}, {1, 1, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    rightClick(grid->viewport(), form.CellCenter(c.Col, c.Row));
    EXPECT_TRUE(form.PopupMenu()->isVisible());
    EXPECT_EQ(grid->currentRow(), c.Row - 1) << "the cell under the mouse becomes current";
    EXPECT_EQ(form.MitToggleUse()->isEnabled(), c.Toggle);
    EXPECT_EQ(form.MitAddLang()->isEnabled(), c.AddDelete);
    EXPECT_EQ(form.MitDelLang()->isEnabled(), c.AddDelete);
    form.PopupMenu()->hide();
  }
}

// Delete asks with the column title and the full file name; Cancel changes
// nothing. Insert adds the language to the file at once.
TEST_F(ValidLangDialogTest, DeleteAsksAndInsertAdds) {
  const QList<TValLangFile> list = files();
  TFmEditValLang form(list, Codes);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const struct {
    TModalResult Answer;
    QStringList Deleted;
    const char* Cell;
  } cases[] = {{mrCancel, {}, "X"}, {mrOk, {DEU}, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    Prompt.Messages.clear();
    Prompt.Answers = {c.Answer};
    form.SetCurrentCell(2, 1);
    QTest::keyClick(form.StringGrid(), Qt::Key_Delete);
    EXPECT_EQ(Prompt.Messages,
              QStringList{QStringLiteral("Delete \"German [DEU]\" from %1?").arg(Dir.filePath("first.lng"))});
    EXPECT_EQ(Prompt.LastButtons, mbOKCancel);
    EXPECT_EQ(Deleted, c.Deleted);
    EXPECT_EQ(form.Cells(2, 1), QString::fromLatin1(c.Cell));
    EXPECT_EQ(First->HasLanguage(DEU), c.Deleted.isEmpty());
  }
  form.SetCurrentCell(2, 2);
  QTest::keyClick(form.StringGrid(), Qt::Key_Insert);
  EXPECT_EQ(Added, QStringList{DEU});
  EXPECT_EQ(form.Cells(2, 2), QStringLiteral("X"));
  EXPECT_TRUE(Second->HasLanguage(DEU));
  // Not on a list row.
  form.SetCurrentCell(2, 3);
  QTest::keyClick(form.StringGrid(), Qt::Key_Insert);
  QTest::keyClick(form.StringGrid(), Qt::Key_Delete);
  EXPECT_EQ(Added.size(), 1);
  EXPECT_EQ(Deleted.size(), 1);
}

}  // namespace
