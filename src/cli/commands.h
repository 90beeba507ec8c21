#pragma once
// The commands of korvex-lng. Each returns the process exit status:
// 0 success, 1 findings (where a command has them), 2 usage or load errors.

#include <QString>
#include <QStringList>
#include <cstdio>

int RunCommand(const QString& ACommand, const QStringList& AArgs);

void PrintUsage(FILE* AOut);
int UsageError(const QString& AMessage);
