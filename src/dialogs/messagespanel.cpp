/*
 * Shows check messages in a flat list and passes the chosen one to a handler. The view owns the
 * messages and its model reads them directly, so a change reaches the screen through OnChange,
 * which resets the model and makes the view read its rows again. Double-click and plain Return
 * both end in LocateSelected, which hands the selected message to OnLocate. The panel sets a
 * header row above the framed view and works out the height that a number of lines needs.
 */
#include "dialogs/messagespanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "icons/iconset.h"

QIcon MessageKindIcon(TMsgType AType) {
  static const char* const names[] = {"message-info", "message-warning", "message-error"};
  // The kind's value is the index, so the names must keep the enum's order; a kind beyond msError
  // gets the information icon.
  return KorvexIcon(QString::fromLatin1(names[AType <= msError ? AType : msInfo]));
}

TMsgListModel::TMsgListModel(const TMsgList* AList, QObject* AParent) : QAbstractListModel(AParent), FList(AList) {}

int TMsgListModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FList->Count(); }

QVariant TMsgListModel::data(const QModelIndex& AIndex, int ARole) const {
  // The model keeps no row count of its own, so an index made before the list shrank can point
  // past the end.
  if (!AIndex.isValid() || AIndex.row() >= FList->Count()) return QVariant();
  const TMsgInfo* msg = FList->At(AIndex.row());
  switch (ARole) {
    case Qt::DisplayRole:
      return MessageLineText(msg->Msg);
    case Qt::DecorationRole:
      return MessageKindIcon(msg->MType);
    case Qt::ToolTipRole: {
      QString text = msg->Msg;
      // The pairs go first, or each "\r\n" would become two breaks: "a\r\nb\rc" turns into
      // "a\nb\nc".
      return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    default:
      return QVariant();
  }
}

void TMsgListModel::Reload() {
  beginResetModel();
  endResetModel();
}

// FMsgs is declared before FModel, so it already exists when the model takes its address.
TLvMessages::TLvMessages(QWidget* AParent) : QListView(AParent), FModel(new TMsgListModel(&FMsgs, this)) {
  setModel(FModel);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setUniformItemSizes(true);
  setIconSize(QSize(16, 16));
  setFrameShape(QFrame::NoFrame);
  setTextElideMode(Qt::ElideRight);
  // The lines stand on the tooltip colour, as the hints that show their whole text.
  QPalette pal = palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
  setPalette(pal);
  FMsgs.OnChange = [this] { FModel->Reload(); };
}

TLvMessages::~TLvMessages() {
  // The model reads FMsgs, which goes before the view's base does.
  FMsgs.OnChange = nullptr;
  // The model is a child of the view and is deleted only in the base destructor, so the view must
  // let go of it here.
  setModel(nullptr);
}

void TLvMessages::Clear() { FMsgs.Clear(); }

void TLvMessages::SortMsg() {
  setUpdatesEnabled(false);
  FMsgs.Sort();
  setUpdatesEnabled(true);
}

void TLvMessages::LocateSelected() {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty() || !OnLocate) return;
  const int row = selected.first().row();
  if (row < FMsgs.Count()) OnLocate(FMsgs.At(row));
}

void TLvMessages::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  QListView::mouseDoubleClickEvent(AEvent);
  LocateSelected();
}

void TLvMessages::keyPressEvent(QKeyEvent* AEvent) {
  if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && AEvent->modifiers() == Qt::NoModifier) {
    LocateSelected();
    return;
  }
  QListView::keyPressEvent(AEvent);
}

TPnMessages::TPnMessages(QWidget* AParent) : QWidget(AParent) {
  FLbHeader = new QLabel(QStringLiteral("Messages:"), this);
  FBtnClose = new QToolButton(this);
  FBtnClose->setAutoRaise(true);
  FBtnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  // The button follows the label's font: a label 16 high gives a 20 x 20 button with a 14 x 14
  // icon.
  const int side = FLbHeader->sizeHint().height();
  FBtnClose->setFixedSize(side + 4, side + 4);
  FBtnClose->setIconSize(QSize(side - 2, side - 2));
  FBtnClose->setFocusPolicy(Qt::NoFocus);
  connect(FBtnClose, &QToolButton::clicked, this, [this] {
    if (OnCloseClick) OnCloseClick();
    emit closeClicked();
  });

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  FLvMessages = new TLvMessages(frame);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  frameLayout->addWidget(FLvMessages);

  auto* headerRow = new QHBoxLayout;
  headerRow->setContentsMargins(6, 0, 2, 0);
  headerRow->addWidget(FLbHeader, 1);
  headerRow->addWidget(FBtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 0, 2);
  layout->setSpacing(2);
  layout->addLayout(headerRow);
  layout->addWidget(frame, 1);
}

QString TPnMessages::Header() const { return FLbHeader->text(); }

void TPnMessages::SetHeader(const QString& AHeader) { FLbHeader->setText(AHeader); }

int TPnMessages::HeightForLines(int ALines) const {
  const QMargins outer = layout()->contentsMargins();
  const int header = std::max(FLbHeader->sizeHint().height(), FBtnClose->height());
  // The leading 2 is the frame layout's top and bottom margin. The cast needs the list's parent to
  // stay a QFrame.
  const int frames = 2 + 2 * FLvMessages->frameWidth() + 2 * qobject_cast<QFrame*>(FLvMessages->parentWidget())->frameWidth();
  const int row = FLvMessages->model() && FLvMessages->model()->rowCount() > 0 ? FLvMessages->sizeHintForRow(0)
                                                                               : FLvMessages->fontMetrics().height();
  const int bar = FLvMessages->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FLvMessages);
  // With margins 2 + 2, header 20, spacing 2, frames 4, three rows of 16 and a bar of 14, the
  // result is 92.
  return outer.top() + outer.bottom() + header + layout()->spacing() + frames + ALines * row + bar;
}
