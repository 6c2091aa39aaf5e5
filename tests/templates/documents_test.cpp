// The four warehouse document templates hold their cells where the document printout writes.
#include "registry.h"

#include "platform/excel/printing.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/folders.h"
#include "support/testsupport.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace excel;

namespace {

// Where one template keeps the cells the tests touch; rows and columns count from 1.
struct Kind {
    const char* name;
    int organisationRow;
    // Whether AD3 is merged as far as AW3 or stands alone.
    bool director;
    int numberRow;
    // 0 for a template without a supplier line, which skips that check.
    int supplierRow;
    // The row that numbers the table's columns. Line rows are inserted right below it, and the
    // repeated title rows end with it.
    int startRow;
    // Chooses the merged cell followed below the table: column 29, five rows under startRow, when
    // true; column 7, nine rows under it, when false.
    bool writeOff;
};

const Kind kKinds[] = {
    {"Документ Приход", 10, true, 18, 20, 25, false},
    {"Документ Расход", 10, false, 18, 0, 25, false},
    {"Документ Списание", 10, true, 18, 0, 33, true},
    {"Документ Заказ", 5, false, 13, 15, 20, false},
};

// Each test gets its own temporary folder with freshly written templates.
class DocumentTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder is set before templatesFolder() is asked for, so that the templates
        // are written under the temporary folder.
        files::setProgramFolder(dir.path());
        ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty());
    }
    // The setting outlives the fixture, so it is cleared while the temporary folder still exists.
    void TearDown() override { files::setProgramFolder(QString()); }
    test::TempDir dir;
};

TEST_F(DocumentTemplates, HeaderCellsAreWhereThePrintoutWrites) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Application app;
        Workbook& book = app.addWorkbook(templatePath(QString::fromUtf8(k.name)));
        ASSERT_TRUE(book.fromTemplate());
        EXPECT_EQ(app.Cells(k.organisationRow, 2).MergeArea().Address(), QStringLiteral("B%1:AW%1").arg(k.organisationRow));
        // Column 30 is AD (26 + 4) and column 49 is AW (26 + 23).
        EXPECT_EQ(app.Cells(3, 30).MergeArea().Address(), k.director ? QStringLiteral("AD3:AW3") : QStringLiteral("AD3"));
        app.Cells(k.numberRow, 21).setValue(QStringLiteral("009"));
        app.Cells(k.numberRow, 31).setValue(QDate(2024, 2, 1));
        // The leading zeros must survive: the number is kept as text, not turned into 9.
        EXPECT_EQ(app.Cells(k.numberRow, 21).Text(), QStringLiteral("009"));
        EXPECT_EQ(app.Cells(k.numberRow, 31).Text(), QStringLiteral("01.02.2024"));
        if (k.supplierRow) {
            const Range supplier = app.Cells(k.supplierRow, 2);
            // The cell already holds its caption, so the name is added to the value read from it
            // rather than replacing it.
            supplier.setValue(supplier.Value().toString() + QStringLiteral("ООО \"Ромашка\""));
            EXPECT_EQ(supplier.Text(), QStringLiteral("Поставщик: ООО \"Ромашка\""));
        }
        EXPECT_EQ(app.Cells(k.startRow, 2).Text(), QStringLiteral("1"));  // the numbers row
        // For startRow 25 the repeated rows are 22 to 25, for 20 they are 17 to 20.
        EXPECT_EQ(app.ActiveSheet()->pageSetup().printTitleRows, std::make_pair(k.startRow - 3, k.startRow));
    }
}

TEST_F(DocumentTemplates, RowsBelowTheTableMoveDownWithTheLineRows) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Application app;
        app.addWorkbook(templatePath(QString::fromUtf8(k.name)));
        const int start = k.startRow;
        // Taken before any row is inserted, to compare with the address afterwards: row 34 for
        // startRow 25, row 38 for the write-off.
        const QString words = app.Cells(start + (k.writeOff ? 5 : 9), k.writeOff ? 29 : 7).MergeArea().Address();
        for (int n = 1; n <= 3; ++n) {  // three line rows, as the printout inserts them
            app.Cells(start + n, 2).Select();
            // Each insertion goes one row lower than the last, so the products stay in order and
            // everything beneath moves down three rows in total.
            app.Selection().EntireRow().Insert();
            app.Range(app.Cells(start + n, 2), app.Cells(start + n, 13)).Merge();
            app.Cells(start + n, 2).setValue(QStringLiteral("Продукт %1").arg(n));
        }
        // SetRangeBorders receives only the application, so the three line rows, B to AW, are
        // selected first.
        app.Range(app.Cells(start + 1, 2), app.Cells(start + 3, 49)).Select();
        SetRangeBorders(app);
        // This row stood at start + 1 before the three insertions.
        EXPECT_EQ(app.Cells(start + 4, 2).Text(), QStringLiteral("Итого"));
        EXPECT_EQ(app.Cells(start + 5, 2).Text(), QStringLiteral("Всего по документу"));
        EXPECT_TRUE(app.Cells(start + 4, 46).MergeCells());
        EXPECT_TRUE(app.Cells(start + 5, 34).MergeCells());
        const int wordsRow = start + 3 + (k.writeOff ? 5 : 9);
        const Range wordsCell = app.Cells(wordsRow, k.writeOff ? 29 : 7);
        EXPECT_TRUE(wordsCell.MergeCells());
        EXPECT_NE(wordsCell.MergeArea().Address(), words);  // moved down by three rows
        if (k.writeOff) {
            EXPECT_TRUE(app.Cells(wordsRow, 18).MergeCells());
        }
    }
}

TEST_F(DocumentTemplates, APrintedDocumentSavesAndReadsBack) {
    Application app;
    Workbook& book = app.addWorkbook(templatePath(QStringLiteral("Документ Приход")));
    app.Cells(10, 2).setValue(QStringLiteral("МБДОУ «Детский сад № 1»"));
    const QString path = saveDocument(book, QStringLiteral("Документ Приход №1 от 01.02.2024"));
    ASSERT_FALSE(path.isEmpty());
    // The values are checked in a book read from the saved file, not in the one still open.
    const auto read = readXlsx(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ActiveSheet()->text(10, 2), QStringLiteral("МБДОУ «Детский сад № 1»"));
    EXPECT_TRUE(read->ActiveSheet()->pageSetup().fitToPage);
}

}  // namespace
