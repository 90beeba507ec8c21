/*
 * Builds the message box and the choice and input dialogs. The message box stores a modal result
 * on each button as a property, and the lookup functions read it back instead of comparing texts.
 * The other dialogs share a base whose constructor creates the buttons but lays nothing out; each
 * derived constructor builds its content and passes it to setContent. The check dialog keeps its
 * all-box and item boxes in step through the clicked signal, which changes made by code do not
 * emit, so the two handlers cannot trigger each other.
 */
#include "dialogs/stddialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "support/generaltexts.h"
#include "support/version.h"

using namespace GeneralTexts;

namespace {

// The property name is the link between CreateMessageDialog and the two functions that read the
// buttons.
const char* const kModalResult = "modalResult";

// Minimum width of the choice dialogs' content.
constexpr int kMinChoiceWidth = 350;

QLabel* promptLabel(const QString& Prompt, QWidget* Parent) {
  auto* label = new QLabel(Prompt, Parent);
  label->setWordWrap(true);
  // Markup characters in the prompt are shown as they are.
  label->setTextFormat(Qt::PlainText);
  // A hidden label takes no room in the layout.
  label->setVisible(!Prompt.isEmpty());
  return label;
}

// A three-state box whose click never makes it grey: grey and unchecked become checked.
class TAllCheckBox : public QCheckBox {
public:
  using QCheckBox::QCheckBox;

protected:
  // Qt calls this on a click; the default for a three-state box would step through grey too. Code
  // can still set grey with setCheckState, as updateAllBox does.
  void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

}  // namespace

QString MessageDialogCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning:
      return slngDefWarning;
    case mtError:
      return slngDefError;
    case mtInformation:
      return slngDefInformation;
    case mtConfirmation:
      return slngDefConfirmation;
    case mtCustom:
      break;
  }
  // Reached by mtCustom and by a value outside the enumeration.
  return ApplicationTitle();
}

QString MessageButtonText(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes:
      return slngDefYes;
    case mbNo:
      return slngDefNo;
    case mbOK:
      return slngDefOkCap;
    case mbCancel:
      return slngDefCancelCap;
    case mbAbort:
      return slngDefAbort;
    case mbRetry:
      return slngDefRetry;
    case mbIgnore:
      return slngDefIgnore;
    case mbAll:
      return slngDefAll;
    case mbNoToAll:
      return slngDefNoToAll;
    case mbYesToAll:
      return slngDefYesToAll;
    case mbHelp:
      return slngDefBtnHelp;
  }
  return QString();
}

QMessageBox* CreateMessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, QWidget* Parent) {
  // Both tables are indexed by enumeration value: the icons by TMsgDlgType, the roles by
  // TMsgDlgBtn. A new or moved member needs the same change here.
  static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                            QMessageBox::Question, QMessageBox::NoIcon};
  static const QMessageBox::ButtonRole roles[] = {
      QMessageBox::YesRole,    QMessageBox::NoRole,     QMessageBox::AcceptRole, QMessageBox::RejectRole,
      QMessageBox::RejectRole, QMessageBox::AcceptRole, QMessageBox::AcceptRole, QMessageBox::YesRole,
      QMessageBox::NoRole,     QMessageBox::YesRole,    QMessageBox::HelpRole};
  // A parent deletes the box with itself; without one, the caller has to delete it.
  auto* box = new QMessageBox(Parent);
  box->setIcon(icons[DlgType]);
  box->setWindowTitle(MessageDialogCaption(DlgType));
  QString text = Msg;
  // "\r\n" is replaced before the single "\r", or it would leave an empty line between two lines.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  // An empty set would leave the box without a button of ours, so it gets OK.
  if (Buttons == 0) Buttons = btn(mbOK);
  // Escape answers Cancel, else No, else OK; without any of them the box picks.
  const TMsgDlgBtn escape = (Buttons & btn(mbCancel)) ? mbCancel : (Buttons & btn(mbNo)) ? mbNo : mbOK;
  for (int b = mbYes; b <= mbHelp; ++b) {
    if (!(Buttons & btn(TMsgDlgBtn(b)))) continue;
    // The role, not the order of adding, decides where the platform's style places the button.
    QPushButton* button = box->addButton(MessageButtonText(TMsgDlgBtn(b)), roles[b]);
    button->setProperty(kModalResult, int(ModalResultOf(TMsgDlgBtn(b))));
    button->setDefault(false);
    if (b == escape) box->setEscapeButton(button);
  }
  return box;
}

QAbstractButton* MessageDialogButton(const QMessageBox* Box, TMsgDlgBtn AButton) {
  for (QAbstractButton* button : Box->buttons())
    if (button->property(kModalResult).toInt() == int(ModalResultOf(AButton))) return button;
  // Buttons that were not in the set have no match.
  return nullptr;
}

TModalResult ModalResultOfBox(const QMessageBox* Box) {
  const QAbstractButton* clicked = Box ? Box->clickedButton() : nullptr;
  // True for a null box and for one that no button has answered. Leaving by Escape counts as a
  // click on the escape button, so it yields that button's result.
  if (!clicked) return mrNone;
  return TModalResult(clicked->property(kModalResult).toInt());
}

TStdDialog::TStdDialog(const QString& Caption, const QString& HelpTopic, QWidget* Parent)
    : QDialog(Parent), FHelpTopic(HelpTopic) {
  setWindowTitle(Caption.isEmpty() ? ApplicationTitle() : Caption);
  FBtnOk = new QPushButton(slngDefOkCap, this);
  FBtnOk->setDefault(true);
  FBtnCancel = new QPushButton(slngDefCancelCap, this);
  connect(FBtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Without a topic FBtnHelp stays null, and the layout and the tab order both test for that.
  if (!HelpTopic.isEmpty()) {
    FBtnHelp = new QPushButton(slngDefBtnHelp, this);
    // Keeps Help from becoming the default button when it has the focus.
    FBtnHelp->setAutoDefault(false);
    connect(FBtnHelp, &QPushButton::clicked, this, [this] { emit helpRequested(FHelpTopic); });
  }
}

// To be called once, at the end of building a derived dialog: a widget holds only one top-level
// layout. The content layout passes into the ownership of the main one.
void TStdDialog::setContent(QLayout* AContent) {
  auto* buttons = new QHBoxLayout;
  if (FBtnHelp) buttons->addWidget(FBtnHelp);
  buttons->addStretch(1);
  buttons->addWidget(FBtnOk);
  buttons->addWidget(FBtnCancel);
  auto* main = new QVBoxLayout(this);
  main->addLayout(AContent, 1);
  main->addSpacing(12);
  main->addLayout(buttons);
  // Ties the dialog to its size hint, so the user cannot resize it and the widths set on the
  // content decide its width.
  main->setSizeConstraint(QLayout::SetFixedSize);
}

void TStdDialog::keyPressEvent(QKeyEvent* AEvent) {
  // F1 raises the same signal as the Help button and leaves the dialog open. Without a topic the
  // key goes on to QDialog, as do Enter and Escape.
  if (AEvent->key() == Qt::Key_F1 && AEvent->modifiers() == Qt::NoModifier && !FHelpTopic.isEmpty()) {
    emit helpRequested(FHelpTopic);
    return;
  }
  QDialog::keyPressEvent(AEvent);
}

TSelectRadioDlg::TSelectRadioDlg(const QString& Caption, const QString& Prompt, const QStringList& Items,
                                 const QString& HelpTopic, QWidget* Parent)
    : TStdDialog(Caption, HelpTopic, Parent), FGroup(new QButtonGroup(this)) {
  auto* content = new QVBoxLayout;
  QLabel* label = promptLabel(Prompt, this);
  label->setMinimumWidth(kMinChoiceWidth);
  content->addWidget(label);
  content->addSpacing(8);
  for (int i = 0; i < Items.size(); ++i) {
    auto* radio = new QRadioButton(Items[i], this);
    // The id is the item's index, which CheckedIndex and SetCheckedIndex rely on.
    FGroup->addButton(radio, i);
    content->addWidget(radio);
  }
  setContent(content);
  SetCheckedIndex(0);
}

int TSelectRadioDlg::Count() const { return int(FGroup->buttons().size()); }

QAbstractButton* TSelectRadioDlg::RadioButton(int Index) const { return FGroup->button(Index); }

// No checked button reads as -1 from the group and is returned as 0.
int TSelectRadioDlg::CheckedIndex() const { return qMax(0, FGroup->checkedId()); }

void TSelectRadioDlg::SetCheckedIndex(int Index) {
  // With no items the bounds below would be 0 and -1, and there would be no button to check.
  if (Count() == 0) return;
  // With three items, 7 checks index 2 and -1 checks index 0.
  QAbstractButton* radio = FGroup->button(qBound(0, Index, Count() - 1));
  radio->setChecked(true);
  // The focus goes along, so the arrow keys start from the checked button.
  radio->setFocus();
}

TSelectCheckDlg::TSelectCheckDlg(const QString& Caption, const QString& Prompt, const QStringList& Items,
                                 const QString& AllCaption, const QList<bool>& Checked, const QString& HelpTopic,
                                 QWidget* Parent)
    : TStdDialog(Caption, HelpTopic, Parent) {
  // Has no parent yet; the scroll area takes ownership in setWidget.
  auto* boxes = new QWidget;
  auto* boxLayout = new QVBoxLayout(boxes);
  boxLayout->setContentsMargins(12, 0, 0, 0);
  int index = 0;
  if (!AllCaption.isEmpty()) {
    FAllBox = new TAllCheckBox(AllCaption, boxes);
    FAllBox->setTristate(true);
    FAllBox->setObjectName(QStringLiteral("Chk0"));
    boxLayout->addWidget(FAllBox);
    connect(FAllBox, &QCheckBox::clicked, this, &TSelectCheckDlg::allBoxClicked);
    // The all-box uses up the number 0, so the first item is "Chk1" with it and "Chk0" without it.
    ++index;
  }
  for (int i = 0; i < Items.size(); ++i, ++index) {
    auto* box = new QCheckBox(Items[i], boxes);
    box->setObjectName(QStringLiteral("Chk%1").arg(index));
    // Items beyond the end of a shorter Checked list start unchecked.
    box->setChecked(Checked.value(i, false));
    boxLayout->addWidget(box);
    FItemBoxes.append(box);
    if (FAllBox) connect(box, &QCheckBox::clicked, this, &TSelectCheckDlg::updateAllBox);
  }
  // setChecked emits no clicked signal, so the first state of the all-box has to be worked out
  // here.
  updateAllBox();

  // Many entries (forty languages and more) scroll within a part of the screen.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(boxes);
  // Measured after all boxes are in, as the scroll area's size is fixed from it.
  const QSize content = boxes->sizeHint();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Three fifths of the usable height: 1000 gives at most 600.
  const int maxHeight = screen ? screen->availableGeometry().height() * 3 / 5 : 600;
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Room for the vertical bar is always added, because a covered caption could not be scrolled
  // sideways. Content of 480 by 300 with a bar of 16 gives 496 by 300.
  scroll->setFixedSize(qMax(kMinChoiceWidth, content.width() + scrollBar), qMin(content.height(), maxHeight));

  auto* layout = new QVBoxLayout;
  QLabel* label = promptLabel(Prompt, this);
  // A long prompt wraps at the list's width instead of widening the dialog.
  label->setMaximumWidth(scroll->width());
  layout->addWidget(label);
  layout->addSpacing(8);
  layout->addWidget(scroll);
  setContent(layout);
  FScroll = scroll;
  // Comes last: the tab order needs the boxes inside this window, and the key handling needs
  // FScroll.
  setupKeyboard();
}

// The keyboard starts on the first box, Up and Down move between the boxes
// and Tab goes on from the last box to the buttons.
void TSelectCheckDlg::setupKeyboard() {
  if (FAllBox) FBoxes.append(FAllBox);
  FBoxes.append(FItemBoxes);
  if (FBoxes.isEmpty()) return;
  for (int i = 0; i < FBoxes.size(); ++i) {
    // The filter sees the arrow keys before the box handles them itself.
    FBoxes[i]->installEventFilter(this);
    // Each call links one pair, so the chain has to be built from front to back.
    if (i > 0) setTabOrder(FBoxes[i - 1], FBoxes[i]);
  }
  setTabOrder(FBoxes.last(), OkButton());
  setTabOrder(OkButton(), CancelButton());
  if (HelpButton()) setTabOrder(CancelButton(), HelpButton());
  FBoxes.first()->setFocus();
}

bool TSelectCheckDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    // The keypad flag is ignored, since arrow keys from the number pad, and on macOS all arrow
    // keys, carry it.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      const int i = FBoxes.indexOf(qobject_cast<QCheckBox*>(AWatched));
      const int next = i + (key->key() == Qt::Key_Down ? 1 : -1);
      // There is no wrap-around: Up on the first box and Down on the last leave the focus where it
      // is.
      if (i >= 0 && next >= 0 && next < FBoxes.size()) {
        FBoxes[next]->setFocus(Qt::TabFocusReason);
        FScroll->ensureWidgetVisible(FBoxes[next]);
      }
      // The key is used up at the ends too, so the box's own arrow handling cannot move the focus
      // elsewhere.
      return true;
    }
  }
  return TStdDialog::eventFilter(AWatched, AEvent);
}

QList<bool> TSelectCheckDlg::Checked() const {
  QList<bool> result;
  // Follows the order of Items, so flag i belongs to item i.
  for (const QCheckBox* box : FItemBoxes) result.append(box->isChecked());
  return result;
}

void TSelectCheckDlg::updateAllBox() {
  if (!FAllBox) return;
  int checked = 0;
  for (const QCheckBox* box : FItemBoxes) checked += box->isChecked() ? 1 : 0;
  // Of three items, none checked gives unchecked, one or two give grey, three give checked. Zero
  // is tested first, so an empty item list gives unchecked rather than checked.
  FAllBox->setCheckState(checked == 0                   ? Qt::Unchecked
                         : checked == FItemBoxes.size() ? Qt::Checked
                                                        : Qt::PartiallyChecked);
}

void TSelectCheckDlg::allBoxClicked() {
  // The click has already changed the state through nextCheckState, so it is checked or unchecked
  // here, not grey.
  const bool on = FAllBox->checkState() == Qt::Checked;
  for (QCheckBox* box : FItemBoxes) box->setChecked(on);
}

TInputTextDlg::TInputTextDlg(const QString& Caption, const QString& Prompt, const QString& Value, int MaxLength,
                             QWidget* Parent)
    : TStdDialog(Caption, QString(), Parent), FEdit(new QLineEdit(this)) {
  // Widths follow the font: at an average of 7 pixels the prompt wraps at 287 and the field is at
  // least 336 wide.
  const int cx = fontMetrics().averageCharWidth();
  auto* content = new QVBoxLayout;
  QLabel* label = promptLabel(Prompt, this);
  label->setMaximumWidth(41 * cx);
  content->addWidget(label);
  // Set before the text, so a longer Value is cut: "abcdef" with a limit of 4 shows "abcd". Zero
  // or less keeps the limit QLineEdit has by default.
  if (MaxLength > 0) FEdit->setMaxLength(MaxLength);
  FEdit->setText(Value);
  FEdit->selectAll();
  FEdit->setMinimumWidth(48 * cx);
  label->setBuddy(FEdit);
  content->addWidget(FEdit);
  setContent(content);
  FEdit->setFocus();
}

// Gives the field's text after Cancel as well, so the result of exec has to tell whether it
// counts.
QString TInputTextDlg::Value() const { return FEdit->text(); }
