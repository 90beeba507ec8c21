#pragma once
// Per-user settings in a folder of their own, under an application name of
// the running test, with a recording prompt for the write warning.

#include "support/settings.h"
#include "support/userprompt.h"
#include "support/version.h"
#include "testhelpers.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TSettingsSandboxTest : public TPromptTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.path());
    SetApplicationTitle(QStringLiteral("KorvexTest-%1")
                            .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
    TPromptTest::SetUp();
    ResetRegistryWriteWarning();
  }
  void TearDown() override {
    TPromptTest::TearDown();
    SetApplicationTitle(QString());
  }
  QString companyDir() const { return FDir.path() + QStringLiteral("/Korvex-Labs"); }

private:
  QTemporaryDir FDir;
};
