#pragma once
// A small writer of XML text for the exchange formats: structural elements
// one per line and indented, the mixed content of a segment (text and inline
// codes) written exactly, without added white space.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TXmlOut {
public:
  using TAttributes = std::vector<std::pair<QString, QString>>;

  TXmlOut();
  // A structural element on its own line; Close ends it.
  void Open(const QString& AName, const TAttributes& AAttributes = {});
  void Close();
  // A structural element on its own line with text content (or empty).
  void Element(const QString& AName, const TAttributes& AAttributes, const QString& AText);
  // Mixed content: BeginInline opens the element on its own line; Text and
  // Inline write inside it; EndInline closes it on the same line.
  void BeginInline(const QString& AName, const TAttributes& AAttributes = {});
  void Text(const QString& AText);
  void Inline(const QString& AName, const TAttributes& AAttributes, const QString& AText = QString(),
              bool ASelfClosing = false);
  void EndInline();
  QByteArray Result() const { return FText.toUtf8(); }

  static QString Escape(const QString& AText, bool AAttribute);

private:
  QString tag(const QString& AName, const TAttributes& AAttributes) const;
  void indent();
  QString FText;
  QStringList FOpen;
};
