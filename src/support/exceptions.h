#pragma once
// Exceptions raised by model and persistence operations. They carry the short
// user-facing message ("Invalid ID!", "Recursion detected: …"); the main window
// or the command-line tool shows it.

#include <QString>
#include <exception>

class Exception : public std::exception {
public:
  explicit Exception(QString AMessage) : FMessage(std::move(AMessage)), FUtf8(FMessage.toUtf8()) {}
  const QString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// A list operation failed (duplicate key, index out of range).
class EListError : public Exception {
public:
  using Exception::Exception;
};
