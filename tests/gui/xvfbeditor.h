#pragma once
// The editor as a process on a private X display (Xvfb), typed into with
// xdotool: for what only a real X server and a real process show (a window
// manager's close request, a kill -9).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <utility>

#ifdef KORVEX_EDITOR_BINARY
class TXvfbEditor {
public:
  QProcess Xvfb, Editor;
  QProcessEnvironment Env;
  QString Display;

  ~TXvfbEditor() { Stop(); }

  // Xvfb and xdotool are on PATH.
  static bool Available() {
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
  }

  // Starts Xvfb on a free display, then the editor in internal mode (the main
  // language is editable whichever languages show) on AProject, with its home,
  // data ("data"), config and runtime folders and its ready file under ARoot;
  // Return answers the languages question until start-up is over. Empty when
  // the editor is ready, otherwise what went wrong.
  QString Start(const QString& AProject, const QString& ARoot) {
    Display = startDisplay();
    if (Display.isEmpty()) return QStringLiteral("Xvfb gave no display");
    Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("DISPLAY"), Display);
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QDir root(ARoot);
    for (const auto& [name, folder] : {std::pair{"HOME", "home"}, std::pair{"XDG_DATA_HOME", "data"},
                                       std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_RUNTIME_DIR", "run"}}) {
      const QString path = root.filePath(QString::fromLatin1(folder));
      QDir().mkpath(path);
      QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      Env.insert(QString::fromLatin1(name), path);
    }
    FReadyFile = root.filePath(QStringLiteral("ready"));
    Env.insert(QStringLiteral("KORVEX_READY_FILE"), FReadyFile);
    Env.remove(QStringLiteral("KORVEX_RECOVERY_IDLE_MS"));  // the real idle time
    Editor.setProcessEnvironment(Env);
    Editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Editor.start(QStringLiteral(KORVEX_EDITOR_BINARY), {QStringLiteral("-m:i"), AProject});
    if (!Editor.waitForStarted(10000)) return QStringLiteral("the editor did not start");
    if (!QTest::qWaitFor([this]() { return Ready().startsWith("loaded "); }, 30000))
      return QStringLiteral("the editor loaded nothing");
    for (int i = 0; i < 20 && !Ready().contains("ready"); ++i) {
      Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
      QTest::qWait(500);
    }
    return Ready().contains("ready") ? QString()
                                     : QStringLiteral("start-up did not end: ") + QString::fromUtf8(Ready());
  }

  // Runs xdotool with AArgs on the display; its output, or a null array when it failed.
  QByteArray Xdotool(const QStringList& AArgs) const {
    QProcess tool;
    tool.setProcessEnvironment(Env);
    tool.start(QStringLiteral("xdotool"), AArgs);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return QByteArray();
    const QByteArray out = tool.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
  }

  // What the editor wrote into its ready file ("loaded ...", then "ready").
  QByteArray Ready() const {
    QFile file(FReadyFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void Stop() {
    for (QProcess* p : {&Editor, &Xvfb}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(5000);
    }
  }

private:
  QString FReadyFile;

  QString startDisplay() {
    Xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!Xvfb.waitForStarted(5000)) return QString();
    QByteArray number;
    for (int i = 0; i < 100 && !number.contains('\n'); ++i) {
      Xvfb.waitForReadyRead(100);
      number += Xvfb.readAllStandardOutput();
    }
    return number.trimmed().isEmpty() ? QString() : QLatin1Char(':') + QString::fromLatin1(number.trimmed());
  }
};
#endif
