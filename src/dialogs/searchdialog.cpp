/*
 * Builds the search form and keeps the list of earlier search strings, which all its dialogs
 * share. A caller may preset the text, then runs Execute and reads the text and the three group
 * indexes from the dialog. Execute records the text that the field holds before the dialog opens;
 * what the user types then is recorded by a later Execute, if it is still in the field.
 */
#include "dialogs/searchdialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The smallest client area; the layouts may make it larger (fonts, styles).
constexpr int kMinClientWidth = 474;
constexpr int kMinClientHeight = 152;

}  // namespace

TRadioGroup::TRadioGroup(const QString& ACaption, const QStringList& AItems, QWidget* AParent)
    : QGroupBox(ACaption, AParent), FGroup(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < AItems.size(); ++i) {
    auto* radio = new QRadioButton(AItems[i], this);
    // The id equals the item's position, which lets checkedId and button work directly with item
    // indexes.
    FGroup->addButton(radio, i);
    layout->addWidget(radio);
  }
  // Keeps the buttons at the top when a neighbouring group is taller.
  layout->addStretch(1);
  SetItemIndex(0);
}

// checkedId is -1 when nothing is checked, which becomes 0 here.
int TRadioGroup::ItemIndex() const { return qMax(0, FGroup->checkedId()); }

void TRadioGroup::SetItemIndex(int AIndex) {
  // The group is exclusive, so checking one button unchecks the other. An index without a button
  // leaves the choice as it is.
  if (QAbstractButton* radio = FGroup->button(AIndex)) radio->setChecked(true);
}

QAbstractButton* TRadioGroup::Button(int AIndex) const { return FGroup->button(AIndex); }

QStringList& SearchHistory() {
  // Created at the first call and handed out by reference, so changes by a caller last until the
  // program ends.
  static QStringList history;
  return history;
}

TFmSearch::TFmSearch(QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("FmSearch"));
  setWindowTitle(QStringLiteral("Search"));
  FLabel1 = new QLabel(QStringLiteral("Search string:"), this);
  FLabel1->setObjectName(QStringLiteral("Label1"));
  FCobFind = new QComboBox(this);
  FCobFind->setObjectName(QStringLiteral("CobFind"));
  FCobFind->setEditable(true);
  // The history is kept by Execute; Enter closes the dialog instead of adding an entry.
  FCobFind->setInsertPolicy(QComboBox::NoInsert);
  // An editable combo box completes typing inline from its list: "Main" would
  // become "Main Menu" from the history, and the longer text be searched. The
  // history stays in the drop-down list.
  FCobFind->setCompleter(nullptr);
  // The width comes from the 30 characters below, so a long history entry cannot widen the dialog.
  FCobFind->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FCobFind->setMinimumContentsLength(30);
  FLabel1->setBuddy(FCobFind);

  FRgScope = new TRadioGroup(QStringLiteral("File scope"),
                             {QStringLiteral("Current file only"), QStringLiteral("All files")}, this);
  FRgScope->setObjectName(QStringLiteral("RgScope"));
  FRGLngScope = new TRadioGroup(QStringLiteral("Language scope"),
                                {QStringLiteral("Current language only"), QStringLiteral("All languages")}, this);
  FRGLngScope->setObjectName(QStringLiteral("RGLngScope"));
  // The language scope starts on "All languages"; the other two groups keep their first item.
  FRGLngScope->SetItemIndex(1);
  FRgOrigin = new TRadioGroup(QStringLiteral("Origin"),
                              {QStringLiteral("Current position"), QStringLiteral("Start from beginning")}, this);
  FRgOrigin->setObjectName(QStringLiteral("RgOrigin"));

  FBtnOK = new QPushButton(QStringLiteral("OK"), this);
  FBtnOK->setObjectName(QStringLiteral("BtnOK"));
  FBtnOK->setDefault(true);
  FBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  // Cancel does not become the default button on getting the focus, so OK keeps that role.
  FBtnCancel->setAutoDefault(false);
  connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects as well

  auto* field = new QHBoxLayout;
  field->addWidget(FLabel1);
  field->addWidget(FCobFind, 1);
  auto* groups = new QHBoxLayout;
  for (TRadioGroup* group : {FRgScope, FRGLngScope, FRgOrigin}) groups->addWidget(group, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FBtnOK);
  buttons->addWidget(FBtnCancel);
  auto* main = new QVBoxLayout(this);
  main->addLayout(field);
  main->addLayout(groups, 1);
  main->addLayout(buttons);
  // A fixed border: the size the layouts ask for, at least the dialog's own.
  setFixedSize(sizeHint().expandedTo(QSize(kMinClientWidth, kMinClientHeight)));
  FCobFind->setFocus();
}

QString TFmSearch::SearchText() const { return FCobFind->currentText(); }

void TFmSearch::SetSearchText(const QString& AText) { FCobFind->setEditText(AText); }

bool TFmSearch::Execute() {
  const QString text = SearchText();
  QStringList& history = SearchHistory();
  // Whole entries are compared: with "Open" and "Save" stored, the text "save" gives "save",
  // "Open", while "Sav" would remove nothing. An empty text is not added.
  history.removeIf([&](const QString& AEntry) { return AEntry.compare(text, Qt::CaseInsensitive) == 0; });
  if (!text.isEmpty()) history.prepend(text);
  FCobFind->clear();
  FCobFind->addItems(history);
  // Clearing and refilling the list changes the edit field, so the text taken at the start is put
  // back, even when it is empty.
  FCobFind->setEditText(text);
  // Typing then replaces the old text at once.
  FCobFind->lineEdit()->selectAll();
  return exec() == QDialog::Accepted;
}
