// The menu-requirement editor's day-menu printouts reach the day menu's own printout.
#include "app/requirementprint.h"

#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "registry.h"
#include "requirement/editorcommands.h"
#include "shell/shellfixture.h"
#include "shell/unavailable.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Runs the printout command against a real database and templates, then reads the saved workbook
// back to see which columns it has.
class RequirementDayMenuPrint : public ::testing::Test {
protected:
    void SetUp() override {
        test::fillReferenceBooks(fresh.db());
        ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty());
        test::messages().clear();
    }
    // The printer is set outside the fixture and would outlive it; emptying it lets a later test
    // start with none installed.
    void TearDown() override { requirement::SetDayMenuPrinter({}); }

    // The one printout the command saved, read back.
    excel::Worksheet& printed() {
        // The function returns a reference, so it can't use the ASSERT macros, which return
        // nothing; throwing fails the test instead.
        const QStringList saved = QDir(files::documentsFolder()).entryList(QDir::Files);
        if (saved.size() != 1) throw std::runtime_error("expected one printout");
        excel::Workbook* book = app.openWorkbook(QDir(files::documentsFolder()).filePath(saved[0]));
        if (!book) throw std::runtime_error("unreadable printout");
        return *book->ActiveSheet();
    }
    // Has to run before each print, because printed() accepts exactly one file in the folder.
    void clearDocuments() {
        QDir documents(files::documentsFolder());
        for (const QString& f : documents.entryList(QDir::Files)) documents.remove(f);
    }

    shelltest::ProgramFolder folder;
    test::FreshDatabase fresh;
    // Keeps the opened workbook alive while a test uses the sheet that printed() refers to.
    excel::Application app;
};

TEST_F(RequirementDayMenuPrint, TheWithCostFlagChoosesTheCostColumns) {
    requirement::PrintDayMenu(fresh.db(), {1, 0, true, false});
    EXPECT_EQ(test::messages().lastText(), shell::NotAvailableText()) << "not available until installed";

    app::InstallRequirementDayMenuPrint();
    // The first two cases differ only in withoutCosting and expect the same columns, which shows
    // that withCost alone decides. With it, row 4, column 3 starts with the portion price; without
    // it, that cell must hold something else.
    const struct {
        bool withCost, withoutCosting;
    } cases[] = {
        {true, false},  // "Печать меню с калькуляцией"
        {true, true},   // "Печать меню  без калькуляции", answered Yes
        {false, true},  // answered No
    };
    for (const auto& c : cases) {
        clearDocuments();
        test::messages().clear();
        requirement::PrintDayMenu(fresh.db(), {1, 0, c.withCost, c.withoutCosting});
        excel::Worksheet& sheet = printed();
        EXPECT_TRUE(sheet.text(1, 1).startsWith(QStringLiteral("Меню на день"))) << c.withCost;
        EXPECT_EQ(sheet.text(3, 2), QStringLiteral("Я")) << c.withCost;
        EXPECT_EQ(sheet.text(4, 3).startsWith(QStringLiteral("Цена порции, ")), c.withCost) << c.withCost;
    }
}

}  // namespace
