// The store registers' printouts: what the sheets hold, their totals, the empty result, and the
// rendering through LibreOffice.

#include "reports/storeregisters.h"

#include "platform/excel/workbook.h"
#include "platform/files/folders.h"
#include "reports/reportsheet.h"
#include "storefixture.h"

#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

using namespace reports;
using reporttest::StoreFixture;
using shell::Report;
using stocktest::day;

namespace {

// Each entry becomes one StoreRender case through the instantiation at the end, so a register left
// out of this array is not rendered.
const Report kAllRegisters[] = {Report::GoodsJournal,  Report::StockRegister,      Report::BalancesAtDate,
                                Report::MaterialBook,  Report::Turnover,           Report::TurnoverOkud,
                                Report::TurnoverBySupplier, Report::SupplierCard,  Report::TransferNote,
                                Report::Comparison,    Report::Inventory};

class StorePrint : public ::testing::Test {
protected:
    // Messages are cleared because the empty-result case reads the last one and must not find an
    // earlier test's text.
    void SetUp() override {
        test::messages().clear();
        files::setProgramFolder(folder.path());
    }
    // Runs before the members are destroyed, so the program folder no longer points into the
    // temporary directory when that goes.
    void TearDown() override { files::setProgramFolder({}); }

    test::TempDir folder;
    stocktest::StockDb s;
    // Must stay below s: members are built in the order of declaration, and the fixture writes
    // into s as it is built.
    StoreFixture f{s};

    // A request for the whole of March with both end days. The supplier card also gets a supplier
    // and the transfer note a store; the other registers run over all stores and suppliers.
    RegisterRequest march(Report report) const {
        RegisterRequest r;
        r.report = report;
        r.query.from = day(1);
        r.query.to = day(31);
        if (report == Report::SupplierCard) r.query.supplierId = f.farm;
        if (report == Report::TransferNote) r.query.storeId = f.mainStore;
        return r;
    }
};

// The rows of the table: after its row of column numbers, up to the last total row.
struct Table {
    // Zero means the row was not found. Asserting total > numbers therefore fails when either row
    // is missing.
    int numbers = 0, total = 0;
};

// Scans the first 199 rows. The first row reading 1, 2, 3 fixes the start, while each later total
// row overwrites the end, so subtotals inside the table give way to the last total.
Table tableOf(const excel::Worksheet& ws) {
    Table t;
    for (int r = 1; r < 200; ++r) {
        // A text cell converts to 0, so a caption row cannot be taken for the row of column
        // numbers.
        if (!t.numbers && ws.value(r, 1).toInt() == 1 && ws.value(r, 2).toInt() == 2 && ws.value(r, 3).toInt() == 3) t.numbers = r;
        const QString first = ws.text(r, 1);
        if (t.numbers && (first.startsWith("Итого") || first.startsWith("Всего"))) t.total = r;
    }
    return t;
}

// Adds up the lines of each register itself and compares them with the printed total, so it needs
// no hand figures.
TEST_F(StorePrint, EveryTotalIsTheSumOfItsLines) {
    struct Case {
        Report report;
        std::vector<int> columns;  // the columns of sums totalled
    };
    // The column numbers are those printed on each form, so moving a column in a form means
    // changing them here. The goods journal, the material book and the supplier card are not in
    // this list.
    const Case cases[] = {
        {Report::StockRegister, {5, 7, 9, 11}},  {Report::Turnover, {5, 7, 9, 11}},
        {Report::TurnoverOkud, {7, 9, 11, 13}},  {Report::BalancesAtDate, {9}},
        {Report::TurnoverBySupplier, {6}},       {Report::TransferNote, {7}},
        {Report::Comparison, {9}},               {Report::Inventory, {9}},
    };
    for (const Case& c : cases) {
        excel::Application app;
        ASSERT_TRUE(FillStoreRegister(s.db(), app, march(c.report))) << registerTitle(c.report).toStdString();
        const excel::Worksheet& ws = *app.ActiveSheet();
        const Table t = tableOf(ws);
        ASSERT_GT(t.total, t.numbers) << registerTitle(c.report).toStdString();
        for (int column : c.columns) {
            double lines = 0;
            // Rows with a bold first cell are skipped, since adding a subtotal to its own lines
            // would count them twice. For the turnover's column 11 the lines are 450 + 220 + 300 =
            // 970.
            for (int r = t.numbers + 1; r < t.total; ++r)
                if (!ws.styleAt(r, 1).font.bold) lines += ws.value(r, column).toDouble();
            EXPECT_NEAR(ws.value(t.total, column).toDouble(), lines, 1e-6)
                << registerTitle(c.report).toStdString() << " column " << column;
            // Without this a wrong or empty column would pass, as 0 equals 0.
            EXPECT_GT(lines, 0) << registerTitle(c.report).toStdString() << " column " << column;
        }
    }
}

TEST_F(StorePrint, SheetsShowTheHandFiguresInTheirFormats) {
    excel::Application app;
    RegisterRequest r = march(Report::Turnover);
    ASSERT_TRUE(FillStoreRegister(s.db(), app, r));
    const excel::Worksheet& ws = *app.ActiveSheet();
    const Table t = tableOf(ws);
    // Картофель, Морковь, Яйцо: the carrot in hundredths, the egg in whole pieces.
    EXPECT_EQ(ws.text(t.numbers + 2, 2), "Морковь");
    // Opening 8 + received 4.5 - spent 9 = 3.5 kg.
    EXPECT_DOUBLE_EQ(ws.value(t.numbers + 2, 10).toDouble(), 3.5);
    EXPECT_EQ(ws.styleAt(t.numbers + 2, 10).numberFormat, "#,##0.00");
    // 400 + 280 - 460 = 220, which is also what is left by batch: 3 kg at 60 and 500 g at 0.08.
    EXPECT_DOUBLE_EQ(ws.value(t.numbers + 2, 11).toDouble(), 220);
    EXPECT_EQ(ws.styleAt(t.numbers + 2, 11).numberFormat, kMoneyFormat);
    EXPECT_EQ(ws.styleAt(t.numbers + 3, 10).numberFormat, "#,##0");
    // Only the caption's 11 characters are compared; what follows them is left open.
    EXPECT_EQ(ws.text(1, 1).left(11), "Учреждение:");
    EXPECT_TRUE(ws.pageSetup().fitToPage);
    EXPECT_EQ(ws.pageSetup().fitToPagesWide, 1);

    // Only the quantity: the sums' columns go.
    r.withSum = false;
    excel::Application quantities;
    ASSERT_TRUE(FillStoreRegister(s.db(), quantities, r));
    const excel::Worksheet& q = *quantities.ActiveSheet();
    // The closing quantity moves from column 10 to 7, because the sums in columns 5, 7 and 9
    // before it are gone.
    EXPECT_DOUBLE_EQ(q.value(tableOf(q).numbers + 2, 7).toDouble(), 3.5);
    // Column 7 is now the last, so the row of numbers has nothing in column 8.
    EXPECT_FALSE(q.value(tableOf(q).numbers, 8).isValid());

    // The book of material values: a sheet per product, its balance carried through the lines.
    excel::Application book;
    ASSERT_TRUE(FillStoreRegister(s.db(), book, march(Report::MaterialBook)));
    ASSERT_EQ(book.ActiveWorkbook()->sheetCount(), 3);
    const excel::Worksheet& carrot = *book.ActiveWorkbook()->sheet(1);
    const Table c = tableOf(carrot);
    EXPECT_DOUBLE_EQ(carrot.value(c.numbers + 1, 6).toDouble(), 8);   // opening
    // The balance runs 8, 12.5, 9.5, 8.5, 3.5 over five rows: the opening, receipt, two expenses
    // and write-off. Both batches of the one receipt thus share a line.
    EXPECT_DOUBLE_EQ(carrot.value(c.numbers + 5, 6).toDouble(), 3.5);  // after the write-off
    EXPECT_DOUBLE_EQ(carrot.value(c.total, 6).toDouble(), 3.5);
}

// Where a form asks for a product's number or code it prints the product's code, never its id.
TEST_F(StorePrint, FormsPrintTheProductsCodeWhereTheyAskForANumber) {
    struct Case {
        Report report;
        int nameColumn, codeColumn;
    };
    // The name and code columns differ by form: 1 and 2 in the first two, 2 and 3 in the others.
    const Case cases[] = {
        {Report::TurnoverOkud, 1, 2}, {Report::TransferNote, 1, 2}, {Report::Inventory, 2, 3}, {Report::Comparison, 2, 3}};
    for (const Case& c : cases) {
        excel::Application app;
        ASSERT_TRUE(FillStoreRegister(s.db(), app, march(c.report))) << registerTitle(c.report).toStdString();
        const excel::Worksheet& ws = *app.ActiveSheet();
        int row = 0;
        // Stops at the first match; a row still 0 afterwards means the carrot was not printed.
        for (int r = 1; r < 100 && !row; ++r)
            if (ws.text(r, c.nameColumn) == "Морковь") row = r;
        ASSERT_GT(row, 0) << registerTitle(c.report).toStdString();
        EXPECT_EQ(ws.text(row, c.codeColumn), "1403") << registerTitle(c.report).toStdString();
        // "@" is the text format, under which a code is shown as typed and not as a number.
        EXPECT_EQ(ws.styleAt(row, c.codeColumn).numberFormat, "@") << registerTitle(c.report).toStdString();
    }
    excel::Application book;
    ASSERT_TRUE(FillStoreRegister(s.db(), book, march(Report::MaterialBook)));
    const excel::Worksheet& carrot = *book.ActiveWorkbook()->sheet(1);
    bool found = false;
    // The space after 1403 is part of the match, so a longer number that merely begins with these
    // digits does not pass.
    for (int r = 1; r < 20; ++r) found = found || carrot.text(r, 1).startsWith("Номенклатурный номер: 1403 ");
    EXPECT_TRUE(found);
}

TEST_F(StorePrint, AnEmptyResultSaysSoAndSavesNothing) {
    RegisterRequest r = march(Report::StockRegister);
    // The fixture's first document is of 20 February 2024, so this period has neither movements
    // nor an opening balance.
    r.query.from = QDate(2023, 1, 1);
    r.query.to = QDate(2023, 1, 31);
    // An empty path is how the caller learns that no workbook was saved.
    EXPECT_TRUE(PrintStoreRegister(s.db(), r).isEmpty());
    EXPECT_EQ(test::messages().lastText(), emptyResultText(registerTitle(Report::StockRegister)));
}

// Every register as LibreOffice prints it: one page wide (the fixture fits one page, the book a
// page per product), in the form's orientation, with its figures shown and no "###".
class StoreRender : public StorePrint, public ::testing::WithParamInterface<Report> {};

// Saves the March register as a workbook, turns it into a PDF and checks the pages as a reader
// would see them.
TEST_P(StoreRender, RendersOnePageWide) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    // A machine without LibreOffice skips the case with the reason instead of failing it.
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    const Report landscape[] = {Report::GoodsJournal, Report::StockRegister, Report::BalancesAtDate, Report::Turnover,
                                Report::TurnoverOkud, Report::TransferNote, Report::Comparison, Report::Inventory};
    const Report report = GetParam();
    const QString path = PrintStoreRegister(s.db(), march(report));
    ASSERT_FALSE(path.isEmpty());
    test::TempDir out;
    const test::RenderedPdf pdf = test::renderPdf(program, path, out.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pages, report == Report::MaterialBook ? 3 : 1);
    // Compared both ways: a register missing from the list must come out in portrait.
    EXPECT_EQ(pdf.landscape, std::find(std::begin(landscape), std::end(landscape), report) != std::end(landscape));
    const QString text = pdf.pageTexts.join('\n');
    // A spreadsheet shows "###" in place of a number too wide for its column.
    EXPECT_FALSE(text.contains("###"));
    // The two supplier registers are checked for the supplier's name, the others for the
    // product's.
    EXPECT_TRUE(text.contains(report == Report::SupplierCard || report == Report::TurnoverBySupplier ? "Овощебаза" : "Морковь"));
    // The product's code where the form asks for one; the captions' words whole, none broken
    // across the lines of a narrow cell.
    const Report withCode[] = {Report::MaterialBook, Report::TurnoverOkud, Report::TransferNote, Report::Comparison, Report::Inventory};
    if (std::find(std::begin(withCode), std::end(withCode), report) != std::end(withCode)) {
        EXPECT_TRUE(text.contains("1403"));
    }
    // The first six letters in flowText show that the form uses the word; the whole word must then
    // be in the page text. A form without the word is passed over, so one list serves every
    // register.
    for (const char* word : {"Номенклатурный", "наименование", "Материально", "ответственное", "лицо", "количество"})
        if (pdf.flowText.contains(QString::fromUtf8(word).left(6))) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
        }
}

// A test name may hold only letters, digits and underscores, so the register's enum number serves,
// and it is distinct for each.
INSTANTIATE_TEST_SUITE_P(EveryRegister, StoreRender, ::testing::ValuesIn(kAllRegisters),
                         [](const ::testing::TestParamInfo<Report>& info) { return std::to_string(int(info.param)); });

}  // namespace
