/*
 * Assembles and runs a modal window: painted header, application name, contacts, a read-only
 * system report, rights notice and close button. ShowProgramInfo constructs TfmInfo2, puts in the
 * name and perhaps another button caption, and then runs it. The report is composed from
 * SystemInfoText and the lines of InfoLinesText, and fitHeight fetches it both on construction and
 * again on showing. The mail link reads the application name back from the group that displays it.
 * Captions are shared global strings copied into the widgets during construction, so a later
 * change of language does not reach a dialog that already exists.
 */
#include "dialogs/infodialog.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include "language/language.h"
#include "language/languagesmanager.h"
#include "language/locales.h"
#include "support/generaltexts.h"
#include "support/infolines.h"
#include "support/shell.h"
#include "support/sysinfo.h"
#include "support/version.h"

namespace InfoTexts {
QString slngFminfoCaption = QStringLiteral("Program Information");
QString slngFminfoApplication = QStringLiteral("Application:");
QString slngFminfoSupport = QStringLiteral("Customer Support:");
QString slngFminfoInfo = QStringLiteral("Additional Information:");
}  // namespace InfoTexts

namespace {
// Shared by the text lines, the header bars and the logo, so a change here recolours them
// together.
const QColor kDarkBlue(0, 51, 102);
const QColor kMaroon(128, 0, 0);
const QColor kLinkBlue(0, 0, 255);
}  // namespace

// The keys are plain strings, so the compiler does not notice when a key and its variable no
// longer match.
void RegisterInfoTexts() {
  TTranslateList& unit = LanguagesManager().UnitTranslation(QStringLiteral("general"));
  unit.RegVar(QStringLiteral("*slngFminfoCaption"), InfoTexts::slngFminfoCaption);
  unit.RegVar(QStringLiteral("*slngFminfoApplication"), InfoTexts::slngFminfoApplication);
  unit.RegVar(QStringLiteral("*slngFminfoSupport"), InfoTexts::slngFminfoSupport);
  unit.RegVar(QStringLiteral("*slngFminfoInfo"), InfoTexts::slngFminfoInfo);
}

// The static is built on the first call and lives until the program ends, so callers may keep the
// reference. The values are matched to the fields of TMakerContacts by position; all are strings,
// so a swapped pair would still compile.
const TMakerContacts& MakerContacts() {
  static const TMakerContacts contacts{
      QStringLiteral("Korvex-Labs"),
      QStringLiteral("+49 30 5550 1299"),
      QStringLiteral("Lindenweg 12"),
      QStringLiteral("10115 Berlin"),
      QStringLiteral("support@korvex-labs.example"),
      QStringLiteral("www.korvex-labs.example"),
      QStringLiteral("Every language, every word in place"),
      QStringLiteral("Copyright \u00A9 Korvex-Labs. All rights reserved."),
  };
  return contacts;
}

// "Editor [a.lng]" gives "Editor", and "[a.lng] Editor" gives an empty string because nothing
// precedes the bracket. "Editor [a" has no closing bracket after the opening one: indexOf returns
// -1 and the title comes back untrimmed.
QString InfoAppName(const QString& Title) {
  const int open = Title.indexOf(QLatin1Char('['));
  if (open >= 0 && Title.indexOf(QLatin1Char(']'), open + 1) > open) return Title.left(open).trimmed();
  return Title;
}

QString LocaleReportText(quint32 ALocaleID) {
  const QString code = LocaleIDToLanguage(ALocaleID);
  // Both values go into one arg call, which fills the places in a single pass, so a percent sign
  // within a name is not taken for another place.
  return QStringLiteral("%1 [%2]").arg(LanguageEnglishName(code), code);
}

// The system locale comes as a POSIX name and is converted to an identifier first, while the user
// locale already is one; both then go through LocaleReportText.
QString SystemInfoText() {
  return QStringLiteral("OS: ") + OsVersionText() + QStringLiteral("\r\n") +
         QStringLiteral("Memory available to Windows:") + QStringLiteral(" ") + MemoryText() + QStringLiteral("\r\n") +
         QStringLiteral("CPU-Cores detected:") + QStringLiteral(" ") + QString::number(QThread::idealThreadCount()) +
         QStringLiteral("\r\n") +
         QStringLiteral("System/User locale: %1 / %2")
             .arg(LocaleReportText(PosixLocaleToLocaleID(SystemLocaleName())), LocaleReportText(UserDefaultLocaleID()));
}

QString FullSystemReport() {
  const QString extra = InfoLinesText();
  return extra.isEmpty() ? SystemInfoText() : SystemInfoText() + QStringLiteral("\r\n") + extra;
}

void TLbEmbossed::SetEmbossed(bool AValue) {
  FEmbossed = AValue;
  update();
}

// With embossing on, the label paints itself without QLabel, so only plain text in the label's
// font and alignment appears, with no frame, pixmap or rich text.
void TLbEmbossed::paintEvent(QPaintEvent* AEvent) {
  if (!FEmbossed) {
    QLabel::paintEvent(AEvent);
    return;
  }
  QPainter painter(this);
  painter.setFont(font());
  const QRect r = contentsRect();
  const int flags = int(alignment());
  painter.setPen(Qt::white);
  painter.drawText(r.translated(1, 1), flags, text());
  painter.setPen(QColor(128, 128, 128));
  painter.drawText(r.translated(-1, -1), flags, text());
  // The text's own colour comes last and covers the middle of both shifted copies, leaving a white
  // edge at the lower right and a grey one at the upper left.
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(r, flags, text());
}

TLinkLabel::TLinkLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, kLinkBlue);
  setPalette(pal);
  setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* AEvent) {
  QLabel::mouseReleaseEvent(AEvent);
  // A widget that got the press also gets the release, even outside its area. The rect check lets
  // the user drag off the link to cancel the click.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint())) emit clicked();
}

namespace {
// An embossed, centred line in a bold Arial of APixels height and colour AColour.
TLbEmbossed* embossedLine(QWidget* AParent, int APixels, bool AItalic, const QColor& AColour) {
  auto* label = new TLbEmbossed(AParent);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(APixels);
  f.setBold(true);
  f.setItalic(AItalic);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, AColour);
  label->setPalette(pal);
  return label;
}
}  // namespace

// The height is fixed, so both lines must fit into it; the title stays empty until SetAppName is
// called.
TGrpApplication::TGrpApplication(QWidget* Parent) : QGroupBox(InfoTexts::slngFminfoApplication, Parent) {
  setFixedHeight(74);
  FLbRelease = embossedLine(this, 17, false, kDarkBlue);
  FLbRelease->setText(QStringLiteral("Release: ") + ReleaseText());
  FLbTitle = embossedLine(this, 27, true, kMaroon);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 2);
  layout->setSpacing(0);
  layout->addWidget(FLbRelease);
  layout->addWidget(FLbTitle);
}

// The label is the only place the name is stored; mailClicked reads it from here.
QString TGrpApplication::AppName() const { return FLbTitle->text(); }
void TGrpApplication::SetAppName(const QString& AName) { FLbTitle->setText(AName); }

TPnHeaderRB::TPnHeaderRB(QWidget* Parent) : QWidget(Parent) {
  // A disabled widget handles no mouse or keyboard input. The look does not suffer, as paintEvent
  // uses fixed colours rather than the palette.
  setEnabled(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TPnHeaderRB::SetIndents(int ALeft, int ATop, int ARight) {
  FIndentLeft = ALeft;
  FIndentTop = ATop;
  FIndentRight = ARight;
  // The top indent is part of sizeHint, and the vertical policy is fixed, so the layout must be
  // told to ask for the height again.
  updateGeometry();
  update();
}

void TPnHeaderRB::SetBlueText(const QString& AText) {
  FBlueText = AText;
  update();
}

// Logo height, gap and slogan bar below the top indent: an indent of 20 gives 20 + 44 + 3 + 22 =
// 89. paintEvent uses the same numbers, so both must change together.
QSize TPnHeaderRB::sizeHint() const { return {400, FIndentTop + 44 + 3 + 22}; }

void PaintKorvexLogo(QPainter& APainter, const QRectF& ARect) {
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing);
  const qreal h = ARect.height();
  // A white speech bubble holding a "K" made of a bar and two strokes.
  const QRectF bubble(ARect.left(), ARect.top(), h * 1.1, h * 0.82);
  QPainterPath path;
  path.addRoundedRect(bubble, h * 0.16, h * 0.16);
  QPolygonF tail;
  // The tail's two upper corners lie one unit inside the bubble so that no gap shows between them;
  // its tip reaches the bottom of ARect.
  tail << QPointF(bubble.left() + h * 0.22, bubble.bottom() - 1) << QPointF(bubble.left() + h * 0.12, ARect.bottom())
       << QPointF(bubble.left() + h * 0.48, bubble.bottom() - 1);
  path.addPolygon(tail);
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(Qt::white);
  APainter.drawPath(path.simplified());
  QPen pen(kMaroon, h * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  APainter.setPen(pen);
  // At a height of 44, measured from the bubble's corner, the bar stands at x0 = 16.456 from 7.48
  // down to 28.6, the strokes end at x1 = 35.816, and they meet the bar near mid = 18.04.
  const qreal x0 = bubble.left() + bubble.width() * 0.34, top = bubble.top() + h * 0.17,
              bottom = bubble.bottom() - h * 0.17, mid = (top + bottom) / 2,
              x1 = bubble.right() - bubble.width() * 0.26;
  APainter.drawLine(QPointF(x0, top), QPointF(x0, bottom));
  APainter.drawLine(QPointF(x1, top), QPointF(x0 + h * 0.05, mid));
  pen.setColor(kDarkBlue);
  // The painter holds a copy of the pen, so the new colour counts only once it is set again.
  APainter.setPen(pen);
  APainter.drawLine(QPointF(x0 + h * 0.14, mid - h * 0.02), QPointF(x1, bottom));
  // The name beside the bubble.
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(int(h * 0.42));
  f.setBold(true);
  APainter.setFont(f);
  APainter.setPen(Qt::white);
  APainter.drawText(QRectF(bubble.right() + h * 0.15, ARect.top(), ARect.width(), bubble.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KORVEX"));
  APainter.restore();
}

// With a top indent of 20 the maroon bar covers rows 0 to 63, rows 64 to 66 stay unpainted as a
// gap, and the blue bar covers 67 to 88. The logo is placed from the right edge: at width 500 and
// right indent 8 it starts at 332.
void TPnHeaderRB::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int redHeight = FIndentTop + 44;
  painter.fillRect(QRect(0, 0, width(), redHeight), kMaroon);
  const QRect blue(0, redHeight + 3, width(), 22);
  painter.fillRect(blue, kDarkBlue);
  QFont f = font();
  f.setPixelSize(17);
  painter.setFont(f);
  painter.setPen(Qt::white);
  painter.drawText(blue.adjusted(FIndentLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FBlueText);
  const qreal logoH = 44, logoW = 160;
  PaintKorvexLogo(painter, QRectF(width() - FIndentRight - logoW, FIndentTop, logoW, logoH));
}

TfmInfo2::TfmInfo2(QWidget* Parent) : QDialog(Parent) {
  // CustomizeWindowHint turns off the default title bar hints, so only those listed here apply.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(InfoTexts::slngFminfoCaption);
  FPnHeaderRB = new TPnHeaderRB(this);
  FPnHeaderRB->SetIndents(8, 20, 8);
  FPnHeaderRB->SetBlueText(MakerContacts().Slogan);
  FGrpApp = new TGrpApplication(this);
  buildSupportGroup();

  FGrpInfo = new QGroupBox(InfoTexts::slngFminfoInfo, this);
  FMoInfo = new QPlainTextEdit(FGrpInfo);
  FMoInfo->setObjectName(QStringLiteral("MoInfo"));
  FMoInfo->setReadOnly(true);
  FMoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FMoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMoInfo->setTabChangesFocus(true);
  QPalette pal = FMoInfo->palette();
  // The report takes the dialog's window colour as its background, so it does not look like an
  // input field.
  pal.setColor(QPalette::Base, palette().color(QPalette::Window));
  FMoInfo->setPalette(pal);
  auto* infoLayout = new QVBoxLayout(FGrpInfo);
  infoLayout->setContentsMargins(4, 2, 4, 4);
  infoLayout->addWidget(FMoInfo);

  FPnCopyright = new QLabel(MakerContacts().Rights, this);
  FPnCopyright->setAlignment(Qt::AlignCenter);
  FPnCopyright->setFrameShape(QFrame::StyledPanel);
  FBtnClose = new QPushButton(GeneralTexts::slngDefCloseCap, this);
  FBtnClose->setObjectName(QStringLiteral("BtnClose"));
  FBtnClose->setFixedSize(120, 25);
  FBtnClose->setDefault(true);
  FBtnClose->setAutoDefault(true);
  connect(FBtnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->setSpacing(0);
  layout->addWidget(FPnHeaderRB);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 4, 8, 0);
  body->setSpacing(4);
  body->addWidget(FGrpApp);
  body->addWidget(FGrpSupport);
  layout->addLayout(body);
  auto* infoBox = new QVBoxLayout;
  infoBox->setContentsMargins(4, 4, 4, 4);
  infoBox->addWidget(FGrpInfo, 1);
  // Only this part has a stretch factor, so extra height goes to the report.
  layout->addLayout(infoBox, 1);
  layout->addWidget(FPnCopyright);
  layout->addSpacing(8);
  layout->addWidget(FBtnClose, 0, Qt::AlignHCenter);
  FBtnClose->setFocus();
  // Must stay last: it fills the report and reads the size hint of the finished layout.
  fitHeight();
}

void TfmInfo2::buildSupportGroup() {
  const TMakerContacts& c = MakerContacts();
  FGrpSupport = new QGroupBox(InfoTexts::slngFminfoSupport, this);
  FGrpSupport->setFixedHeight(76);
  auto* grid = new QGridLayout(FGrpSupport);
  grid->setContentsMargins(8, 2, 8, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(0);
  auto* company = new QLabel(c.Company, FGrpSupport);
  QFont bold = company->font();
  bold.setBold(true);
  company->setFont(bold);
  FLbMail = new TLinkLabel(c.Mail, FGrpSupport);
  FLbMail->setObjectName(QStringLiteral("LbMail"));
  FLbWeb = new TLinkLabel(c.Web, FGrpSupport);
  FLbWeb->setObjectName(QStringLiteral("LbWeb"));
  // Three rows of four cells, read left to right; nullptr leaves a cell empty. Index 7, the mail
  // link, lands in row 1, column 3. The loop bound must match the number of entries.
  QWidget* cells[] = {company,
                      nullptr,
                      new QLabel(QStringLiteral("Fax: "), FGrpSupport),
                      new QLabel(c.Fax, FGrpSupport),
                      new QLabel(c.Street, FGrpSupport),
                      nullptr,
                      new QLabel(QStringLiteral("Email:"), FGrpSupport),
                      FLbMail,
                      new QLabel(c.Town, FGrpSupport),
                      nullptr,
                      new QLabel(QStringLiteral("Internet: "), FGrpSupport),
                      FLbWeb};
  for (int i = 0; i < 12; ++i)
    if (cells[i]) grid->addWidget(cells[i], i / 4, i % 4);
  // Column 1 holds no widget and takes the spare width, pushing the fax, mail and web columns to
  // the right.
  grid->setColumnStretch(1, 1);
  connect(FLbMail, &TLinkLabel::clicked, this, &TfmInfo2::mailClicked);
  connect(FLbWeb, &TLinkLabel::clicked, this, &TfmInfo2::webClicked);
}

// Runs on construction and on each show, so the width returns to 500 and the report is fetched
// anew each time.
void TfmInfo2::fitHeight() {
  QString report = FullSystemReport();
  report.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  FMoInfo->setPlainText(report);
  resize(500, sizeHint().height());
  // The report gets at least 120 pixels.
  const int missing = 120 - FGrpInfo->sizeHint().height();
  // If the group asks for only 90 pixels, the window grows by the missing 30.
  if (missing > 0) resize(width(), height() + missing);
  // The user may shrink the window by at most 50 pixels in height; max keeps the minimum from
  // going negative.
  setMinimumSize(440, std::max(0, height() - 50));
}

void TfmInfo2::SetAppName(const QString& AName) { FGrpApp->SetAppName(AName); }

void TfmInfo2::SetBtnCloseText(const QString& AText) { FBtnClose->setText(AText); }

// Escape and the title bar's close button both arrive here, so exec ends with Accepted however the
// dialog is closed.
void TfmInfo2::reject() { accept(); }

void TfmInfo2::showEvent(QShowEvent* AEvent) {
  // Before the window appears, the size is worked out again with the current report and button
  // caption.
  fitHeight();
  QDialog::showEvent(AEvent);
}

void TfmInfo2::mousePressEvent(QMouseEvent* AEvent) {
  // Lets the user drag the window by its surface. The handle is null until a native window exists,
  // hence the check.
  if (AEvent->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
  QDialog::mousePressEvent(AEvent);
}

QString TfmInfo2::MailSubject(const QString& AppName) {
  QRandomGenerator generator(QRandomGenerator::system()->generate());
  // A new random 32-bit number for each call, padded to eight hexadecimal digits: 255 becomes
  // "000000ff".
  return AppName + QStringLiteral(" ") + VersionText(false) +
         QStringLiteral(", Thread: %1").arg(generator.generate(), 8, 16, QLatin1Char('0'));
}

QString TfmInfo2::MailBody(const QString& AppName) {
  return QStringLiteral("Product: ") + AppName + QStringLiteral(" ") + VersionText(false) + QStringLiteral("\r\n") +
         QStringLiteral("Operating System: ") + OsVersionText() + QStringLiteral("\r\n") + QStringLiteral("Memory: ") +
         MemoryText() + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
         QStringLiteral("<Replace this text with your comment.>");
}

void TfmInfo2::mailClicked() {
  const QString name = FGrpApp->AppName();
  // The label's text is itself the address, so the mail goes to whatever the link shows.
  OpenMailto(FLbMail->text(), MailSubject(name), MailBody(name));
}

// The label shows the address without a scheme; the prefix makes it a URL.
void TfmInfo2::webClicked() { ShellOpen(QStringLiteral("http://") + FLbWeb->text()); }

// The name and caption are set before exec, which blocks until the dialog closes; its result is
// ignored because closing always accepts.
void ShowProgramInfo(const QString& Title, bool AContinueCaption, QWidget* Parent) {
  TfmInfo2 dialog(Parent);
  dialog.SetAppName(InfoAppName(Title));
  if (AContinueCaption) dialog.SetBtnCloseText(GeneralTexts::slngDefContinueCap);
  dialog.exec();
}
