#pragma once
// The program information dialog: our logo, the application name and
// release, the customer support contacts with mail and web links, the report
// about the computer with the lines other parts contribute, and the rights
// notice above the close button.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace InfoTexts {
extern QString slngFminfoCaption;      // "Program Information"
extern QString slngFminfoApplication;  // "Application:"
extern QString slngFminfoSupport;      // "Customer Support:"
extern QString slngFminfoInfo;         // "Additional Information:"
}  // namespace InfoTexts

// Registers the dialog's texts with the general language unit (once).
void RegisterInfoTexts();

// The maker's contacts shown in the dialog.
struct TMakerContacts {
  QString Company, Fax, Street, Town, Mail, Web, Slogan, Rights;
};
const TMakerContacts& MakerContacts();

// The application name of a title: from a "[" followed later by "]" to the
// end everything is removed and the rest trimmed; otherwise Title as it is.
QString InfoAppName(const QString& Title);

// "<English language name> [<three-letter abbreviation>]" of the locale
// ALocaleID, e.g. "German [DEU]" or "French [FRC]" (French, Canada).
QString LocaleReportText(quint32 ALocaleID);
// The report about the computer: "OS: ..." CR LF "Memory available to
// Windows: ..." CR LF "CPU-Cores detected: <logical processors>" CR LF
// "System/User locale: <name> [<abbr>] / <name> [<abbr>]".
QString SystemInfoText();
// SystemInfoText and, when InfoLines holds any text, a CR LF and that text:
// the whole report of the dialog.
QString FullSystemReport();

// A label whose text is embossed: drawn one pixel right and down in white,
// one pixel left and up in grey, then in its own colour at its place.
class TLbEmbossed : public QLabel {
  Q_OBJECT
public:
  explicit TLbEmbossed(QWidget* Parent = nullptr) : QLabel(Parent) {}
  bool Embossed() const { return FEmbossed; }
  void SetEmbossed(bool AValue);

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  bool FEmbossed = true;
};

// A clickable address: blue, underlined, the hand cursor; a left click emits clicked.
class TLinkLabel : public QLabel {
  Q_OBJECT
public:
  explicit TLinkLabel(const QString& Text, QWidget* Parent = nullptr);
signals:
  void clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
};

// The "Application:" group: the release line above the application name.
class TGrpApplication : public QGroupBox {
  Q_OBJECT
public:
  explicit TGrpApplication(QWidget* Parent = nullptr);
  QString AppName() const;
  void SetAppName(const QString& AName);
  TLbEmbossed* TitleLabel() const { return FLbTitle; }
  TLbEmbossed* ReleaseLabel() const { return FLbRelease; }

private:
  TLbEmbossed* FLbTitle = nullptr;
  TLbEmbossed* FLbRelease = nullptr;
};

// The header: a maroon bar, a dark-blue bar with the slogan below it, and the
// logo at the top right (drawn here, no image file).
class TPnHeaderRB : public QWidget {
  Q_OBJECT
public:
  explicit TPnHeaderRB(QWidget* Parent = nullptr);
  void SetIndents(int ALeft, int ATop, int ARight);
  QSize sizeHint() const override;
  QString BlueText() const { return FBlueText; }
  void SetBlueText(const QString& AText);

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  int FIndentLeft = 8, FIndentTop = 8, FIndentRight = 8;
  QString FBlueText;
};

// Paints our logo into ARect (also used for the screenshot-free checks).
void PaintKorvexLogo(QPainter& APainter, const QRectF& ARect);

class TfmInfo2 : public QDialog {
  Q_OBJECT
public:
  explicit TfmInfo2(QWidget* Parent = nullptr);
  void SetAppName(const QString& AName);
  void SetBtnCloseText(const QString& AText);
  QPushButton* CloseButton() const { return FBtnClose; }
  QPlainTextEdit* InfoMemo() const { return FMoInfo; }
  TGrpApplication* ApplicationGroup() const { return FGrpApp; }
  TLinkLabel* MailLink() const { return FLbMail; }
  TLinkLabel* WebLink() const { return FLbWeb; }
  // The mail link's subject and body for the application name AppName.
  static QString MailSubject(const QString& AppName);
  static QString MailBody(const QString& AppName);

public slots:
  void reject() override;  // Escape closes like the close button

protected:
  void showEvent(QShowEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

private:
  void buildSupportGroup();
  void fitHeight();
  void mailClicked();
  void webClicked();
  TPnHeaderRB* FPnHeaderRB = nullptr;
  TGrpApplication* FGrpApp = nullptr;
  QGroupBox* FGrpSupport = nullptr;
  QGroupBox* FGrpInfo = nullptr;
  QPlainTextEdit* FMoInfo = nullptr;
  QLabel* FPnCopyright = nullptr;
  QPushButton* FBtnClose = nullptr;
  TLinkLabel* FLbMail = nullptr;
  TLinkLabel* FLbWeb = nullptr;
};

// Shows the dialog modally for Title, with "Con&tinue" as the close caption
// when AContinueCaption, else "C&lose".
void ShowProgramInfo(const QString& Title, bool AContinueCaption, QWidget* Parent = nullptr);
