#pragma once
// The files of an import in a scratch folder: open files (grids loaded from
// disk, every language shown) and returned files written beside them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "grid/stringgridlng.h"
#include "testhelpers.h"

class TImportFiles {
protected:
  QTemporaryDir Dir;
  std::vector<std::unique_ptr<TStringGridLng>> Targets;

  // Writes ABytes to AName below the scratch folder (folders made as needed).
  QString write(const QString& AName, const QByteArray& ABytes) const {
    QFile f(Dir.filePath(AName));
    QDir().mkpath(QFileInfo(f.fileName()).path());
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
    return f.fileName();
  }
  // An open file: a grid loaded from disk, all languages shown.
  TStringGridLng* open(const QString& AUnit, const QStringList& AItems) {
    auto grid = std::make_unique<TStringGridLng>();
    EXPECT_TRUE(grid->LoadFromFile(write(AUnit + QStringLiteral(".lng"), LngText(AItems, AUnit))));
    grid->ShowAllLanguages();
    Targets.push_back(std::move(grid));
    return Targets.back().get();
  }
};
