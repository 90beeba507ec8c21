#include "icons/iconset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

// The resources live in a static library: they are registered by a call, not
// by the linker, and that call must stand outside any namespace.
static void registerIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

const QByteArray kInk = QByteArrayLiteral("#2b2b2b");
const QByteArray kPaper = QByteArrayLiteral("#fcfcfc");

void ensureResources() {
  static const bool done = (registerIconResources(), true);
  Q_UNUSED(done);
}

QString resourcePath(const QString& AName) { return QStringLiteral(":/icons/%1.svg").arg(AName); }

// Renders one SVG of the set in the colours of the application's palette.
class TPaletteSvgEngine final : public QIconEngine {
public:
  TPaletteSvgEngine(const QString& AName, const QByteArray& ASvg) : FName(AName), FSvg(ASvg) {}

  void paint(QPainter* APainter, const QRect& ARect, QIcon::Mode AMode, QIcon::State AState) override {
    const qreal ratio = APainter->device() ? APainter->device()->devicePixelRatioF() : 1.0;
    APainter->drawPixmap(ARect, scaledPixmap(ARect.size() * ratio, AMode, AState, ratio));
  }
  QPixmap pixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State AState) override {
    return scaledPixmap(ASize, AMode, AState, 1.0);
  }
  // ASize counts device pixels, as QIcon::pixmap passes it for a pixel ratio above 1.
  QPixmap scaledPixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State, qreal AScale) override {
    if (ASize.isEmpty()) return QPixmap();
    const QPalette palette = QGuiApplication::palette();
    const QColor ink = palette.color(AMode == QIcon::Selected ? QPalette::HighlightedText : QPalette::WindowText);
    const QColor paper = palette.color(QPalette::Base);
    const QString key = QStringLiteral("korvex-icon:%1:%2x%3:%4:%5:%6")
                            .arg(FName)
                            .arg(ASize.width())
                            .arg(ASize.height())
                            .arg(int(AMode))
                            .arg(ink.rgba())
                            .arg(paper.rgba());
    QPixmap result;
    if (!QPixmapCache::find(key, &result)) {
      result = render(ASize, ink, paper);
      // Disabled commands look as the style greys out any other icon.
      if (AMode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = palette;
        result = QApplication::style()->generatedIconPixmap(AMode, result, &option);
      }
      QPixmapCache::insert(key, result);
    }
    result.setDevicePixelRatio(AScale);
    return result;
  }
  QIconEngine* clone() const override { return new TPaletteSvgEngine(FName, FSvg); }
  QString key() const override { return QStringLiteral("KorvexPaletteSvg"); }
  QString iconName() override { return FName; }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16), QSize(32, 32)}; }

private:
  QPixmap render(const QSize& ADevice, const QColor& AInk, const QColor& APaper) const {
    QByteArray svg = FSvg;
    svg.replace(kInk, AInk.name().toLatin1());
    svg.replace(kPaper, APaper.name().toLatin1());
    QSvgRenderer renderer(svg);
    QImage image(ADevice, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
      // A square icon in the middle of a box of any other shape.
      const int side = qMin(ADevice.width(), ADevice.height());
      QPainter painter(&image);
      renderer.render(&painter, QRectF((ADevice.width() - side) / 2.0, (ADevice.height() - side) / 2.0, side, side));
    }
    return QPixmap::fromImage(image);
  }

  QString FName;
  QByteArray FSvg;
};

}  // namespace

QIcon KorvexIcon(const QString& AName) {
  // Views ask for their icons on every paint: each is read once (GUI thread only).
  static QHash<QString, QIcon> loaded;
  const auto found = loaded.constFind(AName);
  if (found != loaded.constEnd()) return *found;
  ensureResources();
  QFile file(resourcePath(AName));
  if (AName.isEmpty() || !file.open(QIODevice::ReadOnly)) return QIcon();
  const QIcon icon(new TPaletteSvgEngine(AName, file.readAll()));
  loaded.insert(AName, icon);
  return icon;
}

QStringList KorvexIconNames() {
  ensureResources();
  QStringList names;
  for (const QString& file : QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files))
    names.append(file.chopped(4));
  names.sort();
  return names;
}
