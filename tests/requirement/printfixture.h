#pragma once
// What every printout test starts from: its own settings file and program folder (with the
// templates the build writes), no messages, two decimals and a settings row.

#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "shell/state.h"
#include "stockfixture.h"

#include <gtest/gtest.h>

namespace printtest {

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file(QStringLiteral("settings.ini")));
        test::messages().clear();
        shell::RoundDigits = 2;
        if (db().scalar(QStringLiteral("SELECT count(*) FROM inf")).toInt() == 0)
            db().execute(QStringLiteral("INSERT INTO inf (REF) VALUES (0)"));
    }
    void TearDown() override {
        files::setProgramFolder(QString());
        settings::setFilePath(QString());
        test::messages().clear();
    }
    void writeTemplates() { ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty()); }
    dao::Database& db() { return s.db(); }

    test::TempDir dir;
    stocktest::StockDb s;
};

}  // namespace printtest
