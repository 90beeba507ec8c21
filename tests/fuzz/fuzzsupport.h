#pragma once
// What the fuzz targets share: a prompt that shows nothing and answers with
// the default button, and the check that stops the run with a message when a
// property the target guards does not hold (libFuzzer then keeps the input).

#include "support/userprompt.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

class TQuietPrompt : public IUserPrompt {
public:
  TModalResult MessageDialog(const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn DefaultButton) override {
    return ModalResultOf(DefaultButton);
  }
};

// Installs the quiet prompt once per process.
inline void InstallQuietPrompt() {
  static TQuietPrompt prompt;
  static const bool installed = (SetUserPrompt(&prompt), true);
  (void)installed;
}

[[noreturn]] inline void FuzzFail(const char* What, const QString& Detail = QString()) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n", What);
  if (!Detail.isEmpty()) std::fprintf(stderr, "%s\n", Detail.toUtf8().constData());
  std::fflush(stderr);
  std::abort();
}

inline void FuzzCheck(bool Condition, const char* What, const QString& Detail = QString()) {
  if (!Condition) FuzzFail(What, Detail);
}

// A text with its invisible characters spelled out, for failure messages.
inline QString Visible(const QString& AText) {
  QString out;
  for (const QChar c : AText) {
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) out += c;
    else out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
  }
  return QLatin1Char('"') + out + QLatin1Char('"');
}
