// A window's list printed as a sheet: its shown columns, numbers as numbers and codes as text, the
// total row, and one page wide in LibreOffice.
#include "printouts/tablesheet.h"

#include "printfolder.h"

#include <QTreeWidget>

using namespace printouts;

namespace {

class TableSheetTest : public PrintFolderTest {
protected:
    // A vitamin journal as its list shows it: a hidden key column and a column without a caption.
    void SetUp() override {
        PrintFolderTest::SetUp();
        list.setColumnCount(6);
        list.setHeaderLabels({"", "Дата", "Наименование блюда", "Шифр", "Количество питающихся", "Общее количество, г"});
        list.setColumnHidden(0, true);
        const QStringList rows[] = {{"7", "01.03.2024", "Компот из сухофруктов", "0101", "25", "1,25"},
                                    {"8", "02.03.2024", "Кисель", "0102", "30", "1 500,5"},
                                    {"9", "03.03.2024", "Чай с лимоном", "", "", "0,5"}};
        for (const QStringList& r : rows) list.addTopLevelItem(new QTreeWidgetItem(r));
    }
    QTreeWidget list;
};

TEST_F(TableSheetTest, PrintsTheShownColumnsWithNumbersAndTheirTotal) {
    TableSheetJob job = TableSheetOf(list);
    ASSERT_EQ(job.columns.size(), 5u);
    const bool numbers[] = {false, false, true, true, true};  // "Шифр" reads as numbers too, so the caller decides
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(job.columns[k].number, numbers[k]) << k;
    job.columns[2].number = false;  // a code stays text
    job.columns[4].total = true;
    job.title = "Журнал витаминизации блюд";
    job.subtitle = "за период с 01.03.2024 по 03.03.2024";
    excel::Workbook book;
    excel::Worksheet& s = book.addSheet();
    WriteTableSheet(s, job);
    EXPECT_EQ(s.text(1, 1), "Журнал витаминизации блюд");
    EXPECT_EQ(s.text(4, 2), "Наименование блюда");
    EXPECT_EQ(s.text(5, 3), "0101");
    EXPECT_DOUBLE_EQ(s.value(6, 5).toDouble(), 1500.5);
    EXPECT_EQ(s.text(7, 4), "");  // an empty cell stays empty
    EXPECT_EQ(s.text(8, 1), "Итого");
    EXPECT_DOUBLE_EQ(s.value(8, 5).toDouble(), 1502.25);
    EXPECT_TRUE(s.value(8, 4).isNull());  // only the chosen columns add up
    EXPECT_TRUE(s.pageSetup().fitToPage);
    EXPECT_EQ(s.pageSetup().fitToPagesWide, 1);

    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    job.fileBase = job.title;
    job.kindWord = "журнала ";
    const QString path = PrintTableSheet(job);
    ASSERT_FALSE(path.isEmpty());
    const test::RenderedPdf pdf = test::renderPdf(program, path, dir.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_FALSE(pdf.anyHashes());
    for (const char* text : {"Журнал витаминизации блюд", "Компот из сухофруктов", "Итого", "0101"})
        EXPECT_TRUE(pdf.text().contains(QString::fromUtf8(text))) << text;
}

// A list as the food norms show it: a key column "id" of no width last, a group row in bold over
// its products, and norms of different decimals in one column.
TEST_F(TableSheetTest, TheKeyColumnStaysOutBoldRowsStayBoldAndAColumnHasOneFormat) {
    QTreeWidget norms;
    norms.setColumnCount(4);
    norms.setHeaderLabels({"", "Наименование", "Норма, г", "id"});
    norms.setColumnHidden(0, true);
    norms.setColumnWidth(3, 0);
    const QStringList rows[] = {{"", "Крупы, бобовые", "45", "55"}, {"", "Крупа гречневая", "0,72", "53"}, {"", "Горох", "44,28", "39"}};
    for (const QStringList& r : rows) norms.addTopLevelItem(new QTreeWidgetItem(r));
    QFont bold = norms.topLevelItem(0)->font(1);
    bold.setBold(true);
    for (int c = 1; c <= 3; ++c) norms.topLevelItem(0)->setFont(c, bold);

    TableSheetJob job = TableSheetOf(norms);
    ASSERT_EQ(job.columns.size(), 2u);
    EXPECT_EQ(job.columns.back().caption, "Норма, г");
    for (TableColumn& c : job.columns) c.total = c.number;
    job.title = job.fileBase = "Нормы питания";
    excel::Workbook book;
    excel::Worksheet& s = book.addSheet();
    WriteTableSheet(s, job);
    struct Row {
        int row;
        bool bold;
    };
    for (const Row& r : {Row{4, true}, Row{5, false}, Row{6, false}}) {
        EXPECT_EQ(s.styleAt(r.row, 1).font.bold, r.bold) << r.row;
        EXPECT_EQ(s.styleAt(r.row, 2).numberFormat, "#,##0.00") << r.row;
    }
    EXPECT_EQ(s.text(7, 1), "Итого");
    EXPECT_DOUBLE_EQ(s.value(7, 2).toDouble(), 45);  // the lines, not their group's row
    EXPECT_TRUE(s.value(4, 3).isNull());

    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    job.kindWord = "норм ";
    const QString path = PrintTableSheet(job);
    ASSERT_FALSE(path.isEmpty());
    const test::RenderedPdf pdf = test::renderPdf(program, path, dir.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    // Figures in whatever decimal separator the renderer uses.
    const QString text = pdf.text().replace(',', '.');
    EXPECT_FALSE(text.contains("id"));
    EXPECT_FALSE(text.contains("147"));  // the sum of the ids
    for (const char* figure : {"0.72", "44.28", "45.00"}) EXPECT_TRUE(text.contains(figure)) << figure;
}

TEST_F(TableSheetTest, AnEmptyListSavesNothing) {
    list.clear();
    TableSheetJob job = TableSheetOf(list);
    job.title = job.fileBase = "Нормы питания";
    EXPECT_TRUE(PrintTableSheet(job).isEmpty());
    EXPECT_EQ(test::messages().lastText(), kEmptyTableText);
    EXPECT_TRUE(QDir(files::documentsFolder()).entryList(QDir::Files).isEmpty());
}

}  // namespace
