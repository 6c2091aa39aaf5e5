#include "printouts/listprint.h"

#include "platform/excel/printing.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/status.h"
#include "printouts/listprint_tables.h"
#include "printouts/tablesheet.h"
#include "shell/listcodes.h"
#include "printfolder.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace printouts;
using excel::Worksheet;

namespace {

class ListPrintTest : public PrintFolderTest {
protected:
    // n rows of the given cells, none selected.
    static std::vector<ListPrintRow> rows(int n, const QStringList& cells) {
        return std::vector<ListPrintRow>(n, ListPrintRow{cells, false});
    }
    static ListPrintJob job(int kind, std::vector<ListPrintRow> r, QStringList captions = {}) {
        ListPrintJob j;
        j.kind = kind;
        j.rows = std::move(r);
        j.columnCaptions = std::move(captions);
        j.periodStart = QDate(2024, 3, 1);
        j.periodEnd = QDate(2024, 3, 31);
        return j;
    }
    Worksheet& fill(const ListPrintJob& j, bool withTemplate = false) {
        excel::Workbook& book = app.addWorkbook(withTemplate ? excel::templatePath(templateName(j.kind)) : QString());
        FillListSheet(app, j, {!withTemplate});
        return *book.ActiveSheet();
    }
    static int edge(const Worksheet& s, int row, int column, excel::Side side) {
        return s.styleAt(row, column).borders[side].weight * (s.styleAt(row, column).borders[side].drawn() ? 1 : 0);
    }

    excel::Application app;
    const QStringList journalCaptions{"", "Статус", "Дата", "Номер", "Сумма, руб.", "Комментарий", "id"};
};

TEST_F(ListPrintTest, TheExpenseJournalGetsItsRowsASumRowAndTheRoundingFormat) {
    const QStringList cells{"Проведен", "01.03.2024", "0005", "100,5", "к обеду"};
    Worksheet& s = fill(job(shell::ListCodeExpense, rows(12, cells), journalCaptions));
    EXPECT_EQ(s.Name(), shell::ListWindowCaption(shell::ListCodeExpense).remove(':').left(31));
    EXPECT_EQ(s.text(2, 1), "01.03.2024 - 31.03.2024");
    EXPECT_EQ(s.value(4, 1).toDouble(), 1);
    EXPECT_EQ(s.value(15, 1).toDouble(), 12);
    EXPECT_EQ(s.value(15, 2).toString(), "Проведен");
    EXPECT_EQ(s.value(4, 3).toString(), "01.03.2024");  // kept as text, not turned into a date
    EXPECT_EQ(s.styleAt(4, 3).numberFormat, "@");
    EXPECT_EQ(s.value(4, 4).toDouble(), 5);
    EXPECT_EQ(s.value(4, 5).toDouble(), 100.5);
    EXPECT_TRUE(s.value(16, 2).isNull());

    ASSERT_TRUE(s.mergeAt(16, 1).has_value());
    EXPECT_EQ(*s.mergeAt(16, 1), (excel::Rect{16, 1, 16, 4}));
    EXPECT_EQ(s.value(16, 1).toString(), "ИТОГО");
    EXPECT_TRUE(s.styleAt(16, 1).font.bold);
    EXPECT_EQ(s.styleAt(16, 1).horizontalAlignment, excel::xlRight);
    EXPECT_EQ(s.cell(16, 5)->formula, "=SUM(E4:E15)");
    EXPECT_TRUE(s.styleAt(16, 5).font.bold);
    EXPECT_DOUBLE_EQ(s.value(16, 5).toDouble(), 1206);
    EXPECT_EQ(s.styleAt(4, 5).numberFormat, "#0.00");  // no setting: two decimals

    // Frames: the header row, the data block and the sum row, each with a medium outline.
    EXPECT_EQ(edge(s, 3, 1, excel::SideTop), excel::xlMedium);
    EXPECT_EQ(edge(s, 3, 6, excel::SideRight), excel::xlMedium);
    EXPECT_EQ(edge(s, 4, 1, excel::SideTop), excel::xlMedium);
    EXPECT_EQ(edge(s, 10, 3, excel::SideTop), excel::xlThin);
    EXPECT_EQ(edge(s, 15, 6, excel::SideBottom), excel::xlMedium);
    EXPECT_EQ(edge(s, 16, 6, excel::SideBottom), excel::xlMedium);
    EXPECT_EQ(edge(s, 16, 7, excel::SideBottom), 0);
}

TEST_F(ListPrintTest, TheSumFormatFollowsTheRoundingSetting) {
    const struct {
        const char* setting;
        const char* format;
    } cases[] = {{"2", "#0.00"}, {"3", "#0.000"}, {"0", "#0.0000"}, {"1", "#0.0000"},
                 {"4", "#0.0000"}, {"5", "#0.0000"}, {"abc", "#0.0000"}};
    for (const auto& c : cases) {
        settings::SaveSetting("User", "tochOkrugl", c.setting);
        Worksheet& s = fill(job(shell::ListCodeExpense, rows(2, {"", "", "", "1", ""}), journalCaptions));
        for (int r = 4; r <= 6; ++r) EXPECT_EQ(s.styleAt(r, 5).numberFormat, c.format) << c.setting << " row " << r;
    }
}

TEST_F(ListPrintTest, TheColumnChoiceRemovesItsColumnsAndTheTitleFollows) {
    const QStringList captions{"", "Наименование", "Краткое", "Код", "Сотрудники", "Тип меню", "На довольствии", "id"};
    const QStringList cells{"Ясли", "ясли", "К1", "Нет", "Общее", "Да"};
    const struct {
        const char* stored;
        QStringList secondRow;  // sheet columns B.. of the first printed row
        int last;               // the last printed column
    } cases[] = {
        {"101", {"Ясли", "К1", "Нет", "Общее", "Да"}, 6},
        {"1", {"Ясли", "ясли", "К1", "Нет", "Общее", "Да"}, 7},
        {" 01", {"ясли", "К1", "Нет", "Общее", "Да"}, 6},
        {"1x0111", {"Ясли", "Нет", "Общее", "Да"}, 5},
    };
    for (const auto& c : cases) {
        settings::SaveSetting("User", "Spr3", c.stored);
        Worksheet& s = fill(job(shell::ListCodeTypeEating, rows(2, cells), captions));
        QStringList printed;
        for (int col = 2; col <= c.last; ++col) printed << s.text(4, col);
        EXPECT_EQ(printed, c.secondRow) << c.stored;
        EXPECT_TRUE(s.value(4, c.last + 1).isNull()) << c.stored;
        EXPECT_EQ(*s.mergeAt(1, 1), (excel::Rect{1, 1, 1, c.last})) << c.stored;
        EXPECT_EQ(edge(s, 3, c.last, excel::SideRight), excel::xlMedium) << c.stored;
        EXPECT_EQ(s.value(1, 1).toString(), shell::ListWindowCaption(shell::ListCodeTypeEating).remove(':'));
        EXPECT_TRUE(s.styleAt(1, 1).font.bold);
        EXPECT_EQ(s.styleAt(1, 1).font.size, 14);
    }
}

TEST_F(ListPrintTest, PhysiologicalNormsTakeTheVitaminColumnsFromTheTemplateColumnG) {
    test::FreshDatabase fresh;
    writeTemplates();
    fresh.db().execute("DELETE FROM vitamin");
    fresh.db().execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (4, 'Витамин C', 'C', -1), "
                       "(1, 'Витамин A', 'A', -1), (2, 'Кальций', 'Ca', -1), (3, 'Железо', 'Fe', -1), (5, 'Йод', 'I', 0)");
    QStringList captions{"", "Тип довольствующихся", "Белки, г", "Жиры, г", "Углеводы, г", "Калорийность, ккал",
                         "A, мг", "Ca, мг", "Fe, мг", "C, мг", "IDF"};
    Worksheet& s = fill(job(shell::ListCodeFnorms, rows(2, {"Ясли", "10", "11", "12", "13", "0,5", "1", "2", "3"}), captions), true);
    EXPECT_EQ(s.text(3, 7), "A, мг");
    EXPECT_EQ(s.text(3, 10), "C, мг");
    EXPECT_EQ(s.value(5, 10).toDouble(), 3);
    EXPECT_EQ(*s.mergeAt(2, 7), (excel::Rect{2, 7, 2, 10}));
    EXPECT_EQ(*s.mergeAt(1, 1), (excel::Rect{1, 1, 1, 10}));

    fresh.db().execute("UPDATE vitamin SET ispCard = 0");
    captions = {"", "Тип довольствующихся", "Белки, г", "Жиры, г", "Углеводы, г", "Калорийность, ккал", "IDF"};
    Worksheet& none = fill(job(shell::ListCodeFnorms, rows(1, {"Ясли", "10", "11", "12", "13"}), captions), true);
    EXPECT_TRUE(none.value(2, 7).isNull());  // the template's vitamin column is gone
    EXPECT_EQ(*none.mergeAt(1, 1), (excel::Rect{1, 1, 1, 6}));
}

TEST_F(ListPrintTest, EnergySharesKeepLeadingZerosInPairsOfMergedColumns) {
    Worksheet& s = fill(job(shell::ListCodeRaspsCall, rows(1, {"Завтрак", "025"}), {"", "Прием пищи", "Процент", "id"}));
    EXPECT_EQ(*s.mergeAt(4, 2), (excel::Rect{4, 2, 4, 3}));
    EXPECT_EQ(*s.mergeAt(4, 4), (excel::Rect{4, 4, 4, 5}));
    EXPECT_EQ(s.value(4, 4).toString(), "025");
    EXPECT_EQ(edge(s, 4, 5, excel::SideRight), excel::xlMedium);
}

TEST_F(ListPrintTest, OneSelectedRowPrintsAllTwoOrMoreTheSelection) {
    std::vector<ListPrintRow> list = rows(5, {"x"});
    EXPECT_EQ(printedRows(list).size(), 5u);
    list[2].selected = true;
    EXPECT_EQ(printedRows(list).size(), 5u);
    list[0].selected = list[4].selected = true;
    const auto printed = printedRows(list);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[1], &list[2]);
}

TEST_F(ListPrintTest, TheSheetNameDropsWhatASheetNameCannotHold) {
    EXPECT_EQ(sheetNameOfCaption("Приемы: пищи [все] 'с'/ очень длинное название списка"),
              QString("Приемы пищи все с очень длинное названи").left(31));
    EXPECT_EQ(listSheetName(shell::ListCodeEating), "Приемы пищи");
    EXPECT_EQ(listSheetName(shell::ListCodeVitaminQuantity), "Содержание витаминов");
}

TEST_F(ListPrintTest, EachPrintTakesTheNextFreeNameAndADeletedOneIsReused) {
    const ListPrintJob units = job(shell::ListCodeEdIzmer, rows(2, {"кг", "1000"}), {"", "Наименование", "Коэффициент", "id"});
    QStringList saved;
    for (int i = 0; i < 3; ++i) {
        test::messages().answer(ui::Yes);  // print?
        test::messages().answer(ui::Yes);  // without the template?
        saved << QFileInfo(PrintList(units)).fileName();
    }
    EXPECT_EQ(saved, (QStringList{"Справочник Единицы измерения.xlsx", "Справочник Единицы измерения (1).xlsx",
                                  "Справочник Единицы измерения (2).xlsx"}));
    const auto& shown = test::messages().shown;
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[0].text, "Печатать справочник Единицы измерения?");
    EXPECT_EQ(shown[0].defaultButton, ui::DefaultButton2);
    EXPECT_EQ(shown[1].text, "Шаблон справочника не найден! Он должен находиться в файле \"Справочник Единицы измерения (шаблон).xlsx\" в "
                             "папке \"Шаблоны\". Выполнить печать без шаблона?");
    EXPECT_EQ(shown[2].text, "Печатная форма справочника выполнена и сохранена в файле \"Справочник Единицы измерения.xlsx\".");
    EXPECT_EQ(ui::statusText(), "Печатная форма справочника выполнена.");

    QFile::remove(QDir(files::documentsFolder()).filePath("Справочник Единицы измерения.xlsx"));
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::Yes);
    EXPECT_EQ(QFileInfo(PrintList(units)).fileName(), "Справочник Единицы измерения.xlsx");

    test::messages().answer(ui::No);  // not printed: nothing saved, nothing said
    test::messages().clear();
    test::messages().answer(ui::No);
    EXPECT_TRUE(PrintList(units).isEmpty());
    EXPECT_EQ(test::messages().shown.size(), 1u);
}

TEST_F(ListPrintTest, WithoutADocumentsFolderThePrintoutGoesIntoTheProgramFolder) {
    writeTemplates();
    QFile blocker(dir.file("Документы"));  // a file where the folder would be made
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ListPrintJob expenses = job(shell::ListCodeExpense, rows(1, {"", "", "", "5", ""}), journalCaptions);
    const QString saved = PrintList(expenses);
    EXPECT_EQ(saved, dir.file("Журнал документов Расход.xlsx"));
    EXPECT_EQ(test::messages().shown.size(), 1u);  // neither a question nor a template message
    const Worksheet& s = savedSheet(saved);
    EXPECT_EQ(s.text(1, 1), "Журнал документов Расход");  // the template's title stays
    EXPECT_EQ(s.text(3, 2), "Статус");
    EXPECT_EQ(s.value(5, 5).toDouble(), 5);
}

TEST_F(ListPrintTest, CancelledColumnChoiceOrAnEmptyJournalCreatesNothing) {
    const QStringList captions{"", "Наименование", "Краткое", "Код", "Сотрудники", "Тип меню", "На довольствии", "id"};
    test::onNextDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(PrintList(job(shell::ListCodeTypeEating, rows(1, {"Ясли"}), captions)).isEmpty());
    EXPECT_EQ(ui::statusText(), "Печатная форма не создана.");
    EXPECT_TRUE(test::messages().shown.empty());

    EXPECT_TRUE(PrintList(job(shell::ListCodeReceipt, {}, journalCaptions)).isEmpty());
    EXPECT_EQ(test::messages().lastText(), "Справочник пуст. Печать невозможна.");
    EXPECT_FALSE(QFileInfo::exists(dir.file("Документы")));
}

TEST_F(ListPrintTest, TheBaseNameIsCleanedAndCut) {
    EXPECT_EQ(printoutBaseName("Справочник Продукты по группе Мясо: \"свежее\"\t"), "Справочник Продукты по группе Мясо   свежее ");
    EXPECT_EQ(printoutBaseName(QString(200, QChar(u'я'))).toUtf8().size(), 254);
}

}  // namespace

namespace {

// The printed expense journal as LibreOffice renders it. Slow: named LibreOffice so that a fast run
// leaves it out (ctest -E LibreOffice); skipped without LibreOffice or with TRAPEVIK_SKIP_LIBREOFFICE.
class LibreOffice : public ListPrintTest {
protected:
    void SetUp() override {
        ListPrintTest::SetUp();
        QString why;
        program = test::libreOfficeProgram(&why);
        if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
        writeTemplates();
    }
    // Whether LibreOffice turns the saved printout into a PDF.
    bool rendersToPdf(const QString& saved) { return test::rendersToPdf(program, saved, dir.path()); }
    // The products of all groups printed and rendered.
    test::RenderedPdf printAllProducts() {
        ListPrintJob products;
        products.kind = shell::ListCodeProducts;
        test::messages().answer(ui::Yes);  // all groups
        const QString saved = PrintList(products);
        if (!saved.isEmpty()) return test::renderPdf(program, saved, dir.path());
        test::RenderedPdf failed;
        failed.error = QStringLiteral("not saved");
        return failed;
    }
    QString program;
};

// A narrow list's title is wider than its table: it wraps within the table, every word whole.
TEST_F(LibreOffice, ANarrowListsTitleWrapsWhole) {
    const struct {
        int kind;
        QStringList cells;
        QString title;
    } cases[] = {
        {shell::ListCodeVitaminQuantity, {"C", "12,5"}, "Содержание витаминов и минералов"},
        {shell::ListCodeDays, {"1"}, shell::ListWindowCaption(shell::ListCodeDays).remove(':')},
        {shell::ListCodeRaspsCall, {"Завтрак", "20"}, shell::ListWindowCaption(shell::ListCodeRaspsCall).remove(':')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        test::messages().answer(ui::Yes);
        const QString saved = PrintList(job(c.kind, rows(2, c.cells), QStringList{""} + QStringList(c.cells.size(), "Колонка") + QStringList{"id"}));
        ASSERT_FALSE(saved.isEmpty()) << test::messages().lastText().toStdString();
        test::TempDir out;
        const test::RenderedPdf pdf = test::renderPdf(program, saved, out.path());
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        EXPECT_EQ(pdf.pages, 1);
        for (const QString& word : c.title.split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(pdf.text().contains(word)) << word.toStdString() << "\n" << pdf.text().toStdString();
    }
}

TEST_F(LibreOffice, RendersThePrintedExpenseJournal) {
    const QString saved = PrintList(job(shell::ListCodeExpense, rows(12, {"Проведен", "01.03.2024", "0005", "100,5", "к обеду"}),
                                        journalCaptions));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(rendersToPdf(saved));
}

// The products of every group print one page wide: each page holds the names and the last
// column, under the repeated heading, and a name of 120 characters wraps whole in its cell.
TEST_F(LibreOffice, TheProductsOfAllGroupsPrintOnePageWide) {
    test::FreshDatabase fresh;
    fresh.db().execute("INSERT INTO vitamin (vname, shname, ispCard) VALUES ('Витамин C', 'C', -1)");
    const QString longName = QStringLiteral(
        "Молоко питьевое ультрапастеризованное с массовой долей жира три и две десятых процента, обогащенное витаминами А и Д3");
    fresh.db().execute("INSERT INTO product_group (pname) VALUES ('Молочные продукты')");
    fresh.db().execute("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)");
    for (int i = 0; i < 40; ++i)
        fresh.db().execute("INSERT INTO products (pname, id_product_group, id_ed_izmer, schif, plpris) "
                           "VALUES (?1, (SELECT max(id) FROM product_group), (SELECT max(id) FROM ed_izmer), ?2, 120.5)",
                           {i == 0 ? longName : QStringLiteral("Продукт %1").arg(i), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))});
    const test::RenderedPdf pdf = printAllProducts();
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_TRUE(pdf.landscape);
    EXPECT_FALSE(pdf.anyHashes());
    // The name wraps over several lines beside the group's merged cell: every word of it shows.
    for (const QString& word : longName.split(u' ')) EXPECT_TRUE(pdf.text().contains(word)) << word.toStdString();
    EXPECT_TRUE(pdf.showsWhole(QStringLiteral("Процент неиспользуемой части, %")));
    // The group's name, merged down beside its products, whole.
    for (const char* word : {"Молочные", "продукты"}) EXPECT_TRUE(pdf.text().contains(QString::fromUtf8(word))) << word;
    for (const QString& page : pdf.pageTexts) {
        EXPECT_TRUE(page.contains(QStringLiteral("Продукт"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("бифидобактериями"))) << page.toStdString();
    }
}

// A list wider than a readable page spreads over pages side by side, and every page names its
// rows: the products of all groups with the nine vitamins of the sample data by their names and
// codes, a window's list of thirty figures a row by the names in its first column.
TEST_F(LibreOffice, ASpreadListNamesItsRowsOnEveryPage) {
    test::FreshDatabase fresh;
    for (const char* vitamin : {"B1", "B2", "C", "A", "E", "Ca", "P", "Mg", "Fe"})
        fresh.db().execute("INSERT INTO vitamin (vname, shname, ispCard) VALUES (?1, ?1, -1)", {QString::fromUtf8(vitamin)});
    fresh.db().execute("INSERT INTO product_group (pname) VALUES ('Овощи, картофель, бахчевые культуры')");
    fresh.db().execute("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)");
    for (int i = 1; i <= 30; ++i)
        fresh.db().execute("INSERT INTO products (pname, id_product_group, id_ed_izmer, schif, plpris) "
                           "VALUES (?1, (SELECT max(id) FROM product_group), (SELECT max(id) FROM ed_izmer), ?2, 120.5)",
                           {QStringLiteral("Продукт %1 свежий очищенный урожая прошлого года").arg(i),
                            QStringLiteral("Ш%1").arg(i, 3, 10, QLatin1Char('0'))});
    const test::RenderedPdf products = printAllProducts();

    TableSheetJob figures;
    figures.title = figures.fileBase = QStringLiteral("Анализ");
    figures.columns.push_back({QStringLiteral("Наименование"), false, false, 28});
    for (int c = 1; c <= 30; ++c) figures.columns.push_back({QStringLiteral("Показатель %1").arg(c), true, false, 11});
    for (int r = 1; r <= 20; ++r) {
        QStringList row{QStringLiteral("Строка %1").arg(r)};
        for (int c = 1; c <= 30; ++c) row << QString::number(r * 100 + c);
        figures.rows.push_back(row);
    }
    const QString table = PrintTableSheet(figures);
    ASSERT_FALSE(table.isEmpty());
    const test::RenderedPdf list = test::renderPdf(program, table, dir.path());

    const struct {
        const test::RenderedPdf& pdf;
        const char* names;
        const char* lastCaption;
    } cases[] = {{products, "Продукт \\d+[\\s\\S]*Ш\\d{3}", "Fe, мг"}, {list, "Строка \\d+", "Показатель 30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastCaption);
        ASSERT_TRUE(c.pdf.ok) << c.pdf.error.toStdString();
        EXPECT_GE(c.pdf.pages, 2);
        EXPECT_TRUE(c.pdf.text().contains(QString::fromUtf8(c.lastCaption)));
        for (int page = 0; page < c.pdf.pages; ++page)
            EXPECT_TRUE(c.pdf.pageTexts[page].contains(QRegularExpression(QString::fromUtf8(c.names))))
                << page + 1 << "\n" << c.pdf.pageTexts[page].toStdString();
    }
}

// Groups of a few products each, the group's name merged beside its products, over several pages:
// each group prints whole on one page, its name with every product of it.
TEST_F(LibreOffice, EachGroupOfTheProductsPrintsWholeOnOnePage) {
    test::FreshDatabase fresh;
    fresh.db().execute("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)");
    const int groups = 16, perGroup = 7;
    for (int g = 1; g <= groups; ++g) {
        fresh.db().execute("INSERT INTO product_group (pname) VALUES (?1)", {QStringLiteral("Группа %1").arg(g)});
        for (int p = 1; p <= perGroup; ++p)
            fresh.db().execute("INSERT INTO products (pname, id_product_group, id_ed_izmer, plpris) "
                               "VALUES (?1, (SELECT max(id) FROM product_group), (SELECT max(id) FROM ed_izmer), 10)",
                               {QStringLiteral("Продукт %1.%2").arg(g).arg(p)});
    }
    const test::RenderedPdf pdf = printAllProducts();
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_GE(pdf.pages, 2);
    const auto pageOf = [&](const QString& pattern) {
        const QRegularExpression text(pattern + QStringLiteral("(?!\\d)"));
        for (int page = 0; page < pdf.pages; ++page)
            if (pdf.pageTexts[page].contains(text)) return page + 1;
        return 0;
    };
    for (int g = 1; g <= groups; ++g) {
        const int page = pageOf(QStringLiteral("Группа %1").arg(g));
        ASSERT_GT(page, 0) << g;
        for (int p = 1; p <= perGroup; ++p) EXPECT_EQ(pageOf(QStringLiteral("Продукт %1\\.%2").arg(g).arg(p)), page) << g << "." << p;
    }
}

}  // namespace
