#pragma once
// Shared helpers of the zip tests: a bound zip library per test, source files
// in a temporary folder, and reading archives back with Info-ZIP's unzip (an
// implementation independent of the one that wrote them) or with libzip.

#include <gtest/gtest.h>
#include "../common/testhelpers.h"
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <ostream>

#include "support/userprompt.h"
#include "zipmail/zipdll.h"



// Text that compresses well, different for every Seed.
inline QByteArray textData(int Size, int Seed) {
  QByteArray data;
  data.reserve(Size + 80);
  for (int line = 0; data.size() < Size; ++line)
    data += QStringLiteral("<Item Name=\"Form%1.Label%2\"><Val Lng=\"DEU\">Übersetzung %3</Val></Item>\n")
                .arg(Seed)
                .arg(line)
                .arg(line * 7 + Seed)
                .toUtf8();
  data.truncate(Size);
  return data;
}

// Bytes that do not compress, so that packing them takes a while.
inline QByteArray noiseData(int Size, std::uint32_t Seed) {
  QByteArray data(Size, Qt::Uninitialized);
  std::uint32_t x = Seed * 2654435761u + 1;
  for (int i = 0; i < Size; ++i) {
    x = x * 1664525u + 1013904223u;
    data[i] = char(x >> 24);
  }
  return data;
}

class ZipTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    UnloadZipDll();
    SetZipLibraryVersionOverride(QString());
    LoadZipDll();
    ASSERT_TRUE(ZipDllAvailable(false));
    SetUserPrompt(&Prompt);
  }
  void TearDown() override { SetUserPrompt(nullptr); }

  QString path(const QString& ARelative) const { return Dir.filePath(ARelative); }

  QString writeFile(const QString& ARelative, const QByteArray& AData) const {
    const QString name = path(ARelative);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(AData);
    return name;
  }

  static QByteArray readFile(const QString& AName) {
    QFile f(AName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Every file below the temporary folder, relative to it, sorted.
  QStringList allFiles() const {
    QStringList files;
    listInto(Dir.path(), QString(), files);
    files.sort();
    return files;
  }

  // Runs unzip with AArgs; its standard output, or a failure of the test.
  static QByteArray unzip(const QStringList& AArgs) {
    QProcess p;
    p.start(QStringLiteral("unzip"), AArgs);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
  }

  // The archive's entry names as unzip lists them, in archive order.
  static QStringList entryNames(const QString& AZip) {
    return QString::fromUtf8(unzip({QStringLiteral("-Z1"), AZip})).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  static QByteArray entryData(const QString& AZip, const QString& AEntry) {
    return unzip({QStringLiteral("-p"), AZip, AEntry});
  }

  // Name -> content through libzip, decrypting with APassword when given; the
  // encryption method of every entry goes to AMethods when asked for.
  static std::map<QString, QByteArray> readWithLibzip(const QString& AZip, const QString& APassword = QString(),
                                                      std::map<QString, int>* AMethods = nullptr) {
    std::map<QString, QByteArray> result;
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(AZip).constData(), ZIP_RDONLY, &error);
    if (!za) {
      ADD_FAILURE() << "cannot open " << AZip.toStdString() << ": libzip error " << error;
      return result;
    }
    if (!APassword.isEmpty()) zip_set_default_password(za, APassword.toUtf8().constData());
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
      zip_stat_t st;
      zip_stat_index(za, zip_uint64_t(i), 0, &st);
      const QString name = QString::fromUtf8(st.name);
      if (AMethods) (*AMethods)[name] = st.encryption_method;
      zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
      if (!f) {
        result[name] = QByteArray("<cannot open>");
        continue;
      }
      QByteArray data(qsizetype(st.size), Qt::Uninitialized);
      const zip_int64_t n = zip_fread(f, data.data(), st.size);
      zip_fclose(f);
      result[name] = n == zip_int64_t(st.size) ? data : QByteArray("<cannot read>");
    }
    zip_close(za);
    return result;
  }

  QTemporaryDir Dir;
  TRecordingPrompt Prompt;

private:
  static void listInto(const QString& ARoot, const QString& APrefix, QStringList& AFiles) {
    const QDir dir(ARoot + QLatin1Char('/') + APrefix);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
      const QString rel = APrefix.isEmpty() ? info.fileName() : APrefix + QLatin1Char('/') + info.fileName();
      if (info.isDir())
        listInto(ARoot, rel, AFiles);
      else
        AFiles << rel;
    }
  }
};
