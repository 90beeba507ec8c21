#pragma once
// Fixture of the exchange-format tests: the demo project's copy of the
// command-line tests and a file of awkward captions, korvex-lng and the real
// translate-toolkit and gettext commands run on them.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "../cli/clitest.h"
#include "../common/testhelpers.h"

class ExchangeTest : public DemoFolderTest {
protected:
  void SetUp() override {
    DemoFolderTest::SetUp();
    write(QStringLiteral("edge.lng"), LngText(EdgeItems(), QStringLiteral("edge")));
  }

  // Captions a round trip must bring back exactly: every state, the empty
  // marker, a missing record, line breaks, placeholders, links, hot keys,
  // a hint's plain "&", a reference tag, comments (one at the very end).
  static QStringList EdgeItems() {
    return {
        QStringLiteral("<Item Name=\"First section\"/>"),
        QStringLiteral("<Item Name=\"F.Confirmed\"><Values><Val Lng=\"DEU\" Cnt=\"3\" Cap=\"&amp;Öffnen %s\"/>"
                       "<Val Lng=\"ENU\" Cnt=\"3\" Cap=\"&amp;Open %s\"/></Values></Item>"),
        QStringLiteral("<Item Name=\"F.Unconfirmed\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Alt &amp;&amp; neu\"/>"
                       "<Val Lng=\"ENU\" Cnt=\"2\" Cap=\"Old &amp;&amp; new\"/></Values></Item>"),
        QStringLiteral("<Item Name=\"F.Marker\"><Values><Val Lng=\"DEU\" Cap=\"_empty_\"/>"
                       "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"Marker\"/></Values></Item>"),
        QStringLiteral("<Item Name=\"F.EmptyCounted\"><Values><Val Lng=\"DEU\" Cnt=\"4\"/>"
                       "<Val Lng=\"ENU\" Cnt=\"4\" Cap=\"Counted\"/></Values></Item>"),
        QStringLiteral(
            "<Item Name=\"F.Missing\"><Values><Val Lng=\"ENU\" Cnt=\"1\" Cap=\"No German\"/></Values></Item>"),
        QStringLiteral("<Item Name=\"F.Lines\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Eins&#13;&#10;Zwei&#9;drei\"/>"
                       "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"One&#13;&#10;Two&#9;three\"/></Values></Item>"),
        QStringLiteral(
            "<Item Name=\"*slngArgs\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"%1:s von %0:d (100%%) "
            "&lt;link&gt;Hilfe&lt;/link&gt;\"/>"
            "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"%0:d of %1:s (100%%) &lt;link&gt;Help&lt;/link&gt;\"/></Values></Item>"),
        QStringLiteral("<Item Name=\"F.Btn.Hint\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Fisch &amp; Chips\"/>"
                       "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"Fish &amp; Chips\"/></Values></Item>"),
        QStringLiteral("<Item Name=\"F.Ref\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"!$!Ref!F.Confirmed\"/>"
                       "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"!$!Ref!F.Confirmed\"/></Values></Item>"),
        QStringLiteral("<Item Name=\"F.Quote\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"&quot;Zitat&quot; \\ Ende \"/>"
                       "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"&quot;Quote&quot; \\ end \"/></Values></Item>"),
        QStringLiteral("<Item Name=\"Last comment\"/>"),
    };
  }

  // A translate-toolkit or gettext command; its progress bar is switched off where it has one.
  TRun tool(const QString& AName, QStringList AArgs) {
    if (AName != QLatin1String("msgfmt")) AArgs.prepend(QStringLiteral("--progress=none"));
    return run(AName, AArgs);
  }

  // Hashes of every language file in the folder.
  std::map<QString, QByteArray> fingerprint() const {
    std::map<QString, QByteArray> sums;
    for (const QString& f : QDir(Dir.path()).entryList({QStringLiteral("*.lng")}, QDir::Files))
      sums[f] = QCryptographicHash::hash(read(f), QCryptographicHash::Sha1);
    return sums;
  }
  QStringList captions(const QString& AFile) {
    const TRun r = lng({QStringLiteral("textconv"), AFile});
    EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
    return r.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The lines of AAfter that AtBefore lacks.
  static QStringList added(const QStringList& ABefore, const QStringList& AAfter) {
    QStringList lines;
    for (const QString& l : AAfter)
      if (!ABefore.contains(l)) lines.append(l);
    return lines;
  }
};
