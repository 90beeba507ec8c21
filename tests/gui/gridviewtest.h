#pragma once
// The fixture of the grid widget tests: a small language file written to a
// temporary folder and shown in a TLngGridView, and key helpers that deliver
// keys where a keyboard would (the editor while it is open, else the view).

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "../common/testhelpers.h"
#include "grid/view/lnggridview.h"
#include "grid/view/mlinplaceedit.h"
#include "language/languagesmanager.h"

// Rows of the sample file (grid rows; columns: 0 names, 1 ENU, 2 DEU, 3 FRA).
enum TSampleRow {
  rowComment = 1,  // ";Main window"
  rowOpen = 2,     // Form1.Open.Caption: hot keys, all confirmed
  rowHint = 3,     // Form1.Open.Hint: no hot key, FRA not confirmed
  rowMulti = 4,    // Form1.Multi.Caption: two-line captions
  rowLine = 5,     // "-": a separator
  rowRef = 6,      // Form1.Ref.Caption: a reference item
  rowSave = 7      // Form1.Save.Caption: DEU empty
};

inline QByteArray SampleLng() {
  return LngText({
      QStringLiteral("<Item Name=\";Main window\"/>"),
      QStringLiteral("<Item Name=\"Form1.Open.Caption\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Ö&amp;ffnen\"/>"
                     "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"&amp;Open\"/><Val Lng=\"FRA\" Cnt=\"1\" Cap=\"&amp;Ouvrir\"/>"
                     "</Values></Item>"),
      QStringLiteral("<Item Name=\"Form1.Open.Hint\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Datei &amp; Ordner\"/>"
                     "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"File &amp; folder\"/><Val Lng=\"FRA\" Cap=\"Fichier\"/>"
                     "</Values></Item>"),
      QStringLiteral("<Item Name=\"Form1.Multi.Caption\"><Values>"
                     "<Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Zeile eins&#13;&#10;Zeile zwei\"/>"
                     "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"Line one&#13;&#10;Line two\"/>"
                     "<Val Lng=\"FRA\" Cnt=\"1\" Cap=\"Ligne un&#13;&#10;Ligne deux\"/></Values></Item>"),
      QStringLiteral("<Item Name=\"-\"/>"),
      QStringLiteral("<Item Name=\"Form1.Ref.Caption\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Ref\"/>"
                     "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"!$!Ref!Missing.Item\"/><Val Lng=\"FRA\" Cnt=\"1\" Cap=\"Ref\"/>"
                     "</Values></Item>"),
      QStringLiteral("<Item Name=\"Form1.Save.Caption\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"\"/>"
                     "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"Save\"/><Val Lng=\"FRA\" Cnt=\"1\" Cap=\"Enregistrer\"/>"
                     "</Values></Item>"),
  });
}

// Processes events until ACondition holds; false after ATimeout ms. (QTRY_
// macros report to QtTest, not to GoogleTest.)
template <class F>
bool WaitFor(F ACondition, int ATimeout = 5000) {
  return QTest::qWaitFor(ACondition, ATimeout);
}

class GridViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    SetUserPrompt(&Prompt);
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { SetUserPrompt(nullptr); }

  QString write(const QString& AName, const QByteArray& AData) {
    const QString path = Dir.filePath(AName);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AData);
    return path;
  }

  // Loads the sample into AView with all languages shown; shown at 640 x 400.
  void open(TLngGridView& AView, bool AShow = true) {
    ASSERT_TRUE(AView.LoadFromFile(write(QStringLiteral("sample.lng"), SampleLng())));
    AView.ShowAllLanguages();
    ASSERT_EQ(AView.Grid().VisibleLanguages(), QStringLiteral("ENU,DEU,FRA"));
    AView.resize(640, 400);
    for (int col = 0; col < 4; ++col) AView.setColumnWidth(col, 150);
    if (AShow) {
      AView.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&AView));
    }
  }

  static QWidget* keyTarget(TLngGridView& AView) {
    return AView.IsEditing() ? static_cast<QWidget*>(AView.Editor()) : static_cast<QWidget*>(&AView);
  }
  static void type(TLngGridView& AView, const QString& AText) {
    for (QChar c : AText) QTest::keyClick(keyTarget(AView), c.toLatin1());
  }
  static void key(TLngGridView& AView, Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    QTest::keyClick(keyTarget(AView), AKey, AMods);
  }
  static QString caption(TLngGridView& AView, int ARow, const QString& ACode) {
    return AView.Grid().RowItem(ARow)->PeekCaption(ACode, false);
  }

  QTemporaryDir Dir;
  TRecordingPrompt Prompt;
};
