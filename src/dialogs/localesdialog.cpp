#include "dialogs/localesdialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

#include "language/locales.h"
#include "support/generaltexts.h"

namespace {

enum TColumn { colLocal, colEnglish, colNative, colExt, colLCID, colLangID, colCount };

constexpr int kMargin = 8;        // list to the window's left and top edges
constexpr int kBottomSpace = 49;  // below the list: the buttons' strip
constexpr int kButtonWidth = 90, kButtonHeight = 25;

// Upper-case hexadecimal with ADigits digits.
QString hexDigits(quint32 AValue, int ADigits) {
  return QString::number(AValue, 16).toUpper().rightJustified(ADigits, QLatin1Char('0'));
}

// Rows sort by the exact character codes of the clicked column.
class TLocaleItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& AOther) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).compare(AOther.text(column), Qt::CaseSensitive) < 0;
  }
};

}  // namespace

TLocalesDlg::TLocalesDlg(const QString& ACaption, bool ASelectable, QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("TLocalesDlg"));
  setWindowTitle(ACaption);
  resize(740, 400);

  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("LvLocales"));
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setAllColumnsShowFocus(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setHeaderLabels({QStringLiteral("Local Name"), QStringLiteral("Engl. Name"), QStringLiteral("Native Name"),
                          QStringLiteral("Ext"), QStringLiteral("LCID"), QStringLiteral("LangID")});
  FList->header()->setSectionsClickable(true);
  FList->header()->setSortIndicatorShown(true);
  FList->header()->setStretchLastSection(true);
  // A click on a title sorts by it, always ascending.
  connect(FList->header(), &QHeaderView::sectionClicked, this,
          [this](int AColumn) { FList->sortItems(AColumn, Qt::AscendingOrder); });
  fillList();

  FBtnOk = new QPushButton(GeneralTexts::slngDefOkCap, this);
  FBtnOk->setObjectName(QStringLiteral("BtnOk"));
  FBtnOk->setDefault(true);
  connect(FBtnOk, &QPushButton::clicked, this, &QDialog::accept);
  if (ASelectable) {
    FBtnCancel = new QPushButton(GeneralTexts::slngDefCancelCap, this);
    FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a row chooses it.
    connect(FList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  }
  placeControls();
  FList->setFocus();
}

void TLocalesDlg::fillList() {
  const QVector<TLocaleInfo>& locales = InstalledLocales();
  QList<QTreeWidgetItem*> items;
  items.reserve(locales.size());
  for (const TLocaleInfo& info : locales) {
    auto* item = new TLocaleItem;
    item->setText(colLocal, LanguageLocalName(info.Abbrev));
    item->setText(colEnglish, LanguageEnglishName(info.Abbrev));
    item->setText(colNative, LanguageNativeName(info.Abbrev));
    item->setText(colExt, info.Abbrev + QStringLiteral("  "));
    item->setText(colLCID, QLatin1Char('$') + hexDigits(info.LCID, 8));
    item->setText(colLangID, hexDigits(info.LCID & 0x3FF, 3));
    item->setData(colLocal, Qt::UserRole, info.LCID);
    items.append(item);
  }
  FList->addTopLevelItems(items);
  FList->sortItems(colLocal, Qt::AscendingOrder);
  // Every column as wide as its contents; the last one takes what is left.
  for (int c = 0; c < colCount - 1; ++c) FList->resizeColumnToContents(c);
  fitNameColumns();
  // The keys start at the first row; nothing is chosen until the user picks a row.
  if (FList->topLevelItemCount() > 0) FList->setCurrentItem(FList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

void TLocalesDlg::fitNameColumns() {
  // A few long names (a script and a country) would push the codes out of
  // view: the three name columns give up width, in proportion, until the
  // codes fit beside them.
  const int available = width() - 2 * kMargin - FList->verticalScrollBar()->sizeHint().width() - 4;
  int codes = 0, names = 0;
  for (int c = colExt; c < colCount; ++c) codes += std::max(FList->columnWidth(c), FList->header()->sectionSizeHint(c));
  for (int c = colLocal; c < colExt; ++c) names += FList->columnWidth(c);
  const int room = available - codes;
  if (names <= room || room <= 0) return;
  for (int c = colLocal; c < colExt; ++c) FList->setColumnWidth(c, FList->columnWidth(c) * room / names);
}

void TLocalesDlg::placeControls() {
  const int w = width(), h = height();
  FList->setGeometry(kMargin, kMargin, w - 2 * kMargin, h - kMargin - kBottomSpace);
  const int top = h - kBottomSpace + kMargin;
  const int right = w - kButtonWidth - kMargin;  // 98 pixels from the right edge
  if (FBtnCancel) {
    FBtnCancel->setGeometry(right, top, kButtonWidth, kButtonHeight);
    FBtnOk->setGeometry(right - kButtonWidth, top, kButtonWidth, kButtonHeight);
  } else {
    FBtnOk->setGeometry(right, top, kButtonWidth, kButtonHeight);
  }
}

void TLocalesDlg::resizeEvent(QResizeEvent* AEvent) {
  QDialog::resizeEvent(AEvent);
  placeControls();
}

quint32 TLocalesDlg::SelectedLocale() const {
  const QList<QTreeWidgetItem*> selected = FList->selectedItems();
  return selected.isEmpty() ? 0 : selected.first()->data(colLocal, Qt::UserRole).toUInt();
}

quint32 SelectLocale(const QString& ACaption, bool ASelectable, QString* ACode) {
  TLocalesDlg dialog(ACaption, ASelectable, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return 0;
  const quint32 id = dialog.SelectedLocale();
  if (id != 0 && ACode) *ACode = LocaleIDToLanguage(id);
  return id;
}
