#pragma once
// What the printout tests share: a program folder of their own (templates, documents, settings),
// the list-code texts, no message left from an earlier test, and the saved workbooks read back.

#include "platform/dao/dao.h"
#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "registry.h"
#include "shell/listcodes.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>

namespace printouts {

class PrintFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
        shell::changeSettings([&](shell::StartupSettings& s) { s.PortionMassTitle = "Масса порции"; });
        test::messages().clear();
        test::clearDialogs();
    }
    void TearDown() override {
        test::clearDialogs();
        files::setProgramFolder({});
        settings::setFilePath({});
    }
    void writeTemplates() { ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty()); }
    // Empties the tables, so that the rows a test adds are the only ones.
    static void emptyTables(dao::Database& db, std::initializer_list<const char*> tables) {
        for (const char* table : tables) db.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    }
    // The active sheet of a saved workbook; the test fails when nothing readable was saved.
    const excel::Worksheet& savedSheet(const QString& path) {
        excel::Workbook* book = path.isEmpty() ? nullptr : reader.openWorkbook(path);
        if (!book) throw std::runtime_error("no printout saved at \"" + path.toStdString() + '"');
        return *book->ActiveSheet();
    }

    test::TempDir dir;
    excel::Application reader;
};

}  // namespace printouts
