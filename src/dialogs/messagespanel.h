#pragma once
// The messages panel under the tab area: a header, a close button and a list
// of the check findings, one line each with an icon for its kind. The list is
// a view over the message list it owns; each line is read from the list when
// shown, never copied. A double-click (or Enter) hands the message to OnLocate.

#include <QAbstractListModel>
#include <QListView>
#include <QWidget>
#include <functional>

#include "grid/msglist.h"

class QLabel;
class QToolButton;

// The icon of a message kind (information, warning, error).
QIcon MessageKindIcon(TMsgType AType);

// The lines of a message list: one-line text, kind icon, whole text as tooltip.
class TMsgListModel : public QAbstractListModel {
  Q_OBJECT
public:
  explicit TMsgListModel(const TMsgList* AList, QObject* AParent = nullptr);
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  // The list changed as a whole: the view asks again.
  void Reload();

private:
  const TMsgList* FList;
};

using TMsgLocateEvent = std::function<void(TMsgInfo* AMsg)>;

// A list view over its own message list.
class TLvMessages : public QListView {
  Q_OBJECT
public:
  explicit TLvMessages(QWidget* AParent = nullptr);
  ~TLvMessages() override;

  TMsgList& MsgList() { return FMsgs; }
  // Empties the message list and the view.
  void Clear();
  // Errors first, then warnings, then information (the list's sort order).
  void SortMsg();
  // Calls OnLocate with the selected line's message, when a line is selected.
  void LocateSelected();
  TMsgListModel* Model() const { return FModel; }

  TMsgLocateEvent OnLocate;

protected:
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  TMsgList FMsgs;
  TMsgListModel* FModel = nullptr;
};

// The panel: header label, flat close button and the message list view.
class TPnMessages : public QWidget {
  Q_OBJECT
public:
  explicit TPnMessages(QWidget* AParent = nullptr);

  QString Header() const;
  void SetHeader(const QString& AHeader);
  TLvMessages* LvMessages() const { return FLvMessages; }
  TMsgList& MsgList() { return FLvMessages->MsgList(); }
  QToolButton* CloseButton() const { return FBtnClose; }
  // The panel's height at which ALines messages show whole under the header,
  // with room for the list's horizontal scroll bar that long messages bring.
  int HeightForLines(int ALines) const;

  // Called when the close button is clicked (as is the signal).
  std::function<void()> OnCloseClick;

signals:
  void closeClicked();

private:
  QLabel* FLbHeader = nullptr;
  QToolButton* FBtnClose = nullptr;
  TLvMessages* FLvMessages = nullptr;
};
