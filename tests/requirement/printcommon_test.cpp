#include "requirement/printcommon.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "database/access.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "platform/settings/settings.h"
#include "printfixture.h"
#include "stock/prices.h"
#include "support/formpages.h"

#include <QDir>
#include <QFile>

#include <map>
#include <set>

#include <gtest/gtest.h>

using stocktest::day;

namespace {

TEST(RequirementPrint, NameWithInitials) {
    const QVariant null;
    struct Case {
        QVariant surname, given, patronymic;
        const char* expected;
    };
    const Case cases[] = {
        {"Петров", "иван", "сергеевич", "Петров И.С."},
        {"Петров", null, "Сергеевич", "Петров "},
        {"Петров", "Иван", null, "Петров И."},
        {"Петров", "", "Сергеевич", "Петров .С."},
        {null, "Иван", "Сергеевич", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(requirement::NameWithInitials(c.surname, c.given, c.patronymic), QString::fromUtf8(c.expected)) << c.expected;
}

// The grams of a portion take one count of decimals a sheet: a form's portion cells stand in rows
// across dishes and types as well as in columns, so "8,0" beside "6,667" would read as another kind
// of figure. A formula's value counts; a sheet of whole grams keeps one decimal; other formats stay.
TEST(RequirementPrint, PortionFiguresShowOneCountOfDecimalsOnTheSheet) {
    struct Case {
        const char* what;
        double small, big;
        const char* sum;  // the third portion cell
        const char* format;
    };
    const Case cases[] = {
        {"a third of a gram beside whole grams", 6.667, 8, "=A1+B1", "0.000"},
        {"tenths beside whole grams", 12.5, 15, "=A1+B1", "0.0"},
        {"whole grams", 45, 60, "=A1+B1", "0.0"},
        {"a formula's value", 45, 60, "=A1/8", "0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        const auto portion = [&](int row, int column, const QVariant& value) {
            sheet.Cells(row, column).setNumberFormat(requirement::kPortionFormat);
            sheet.Cells(row, column).setValue(value);
        };
        // Two dish columns of one product row, their quantities for all under them, a sum beside.
        portion(1, 1, c.small);
        portion(1, 2, c.big);
        sheet.Cells(1, 3).setNumberFormat(requirement::kPortionFormat);
        sheet.setFormula(1, 3, QString::fromLatin1(c.sum));
        for (int column = 1; column <= 2; ++column) {
            sheet.Cells(2, column).setNumberFormat(requirement::kQuantityFormat);
            sheet.Cells(2, column).setValue(1.5);
        }
        requirement::SettlePortionFormats(sheet, book.formulaValues());
        for (int column = 1; column <= 3; ++column) EXPECT_EQ(sheet.styleAt(1, column).numberFormat.toStdString(), c.format) << column;
        for (int column = 1; column <= 2; ++column) EXPECT_EQ(sheet.styleAt(2, column).numberFormat.toStdString(), requirement::kQuantityFormat.toStdString());
    }
}

using printtest::PrintFixture;

TEST_F(PrintFixture, SignatureBlockAtRow40) {
    db().execute(QStringLiteral("UPDATE inf SET famB = 'Иванова', ImB = 'анна', OtchB = 'петровна', famP = 'Сидоров', "
                                "ImP = NULL, famK = NULL, ImK = 'Олег'"));
    excel::Application app;
    app.addWorkbook();
    requirement::WriteSignatureBlock(app, 40, requirement::PrintSettings::read());
    struct Cell {
        int row, column;
        const char* text;
    };
    const Cell cells[] = {
        {40, 2, "Бухгалтер"}, {43, 2, "Врач (диетсестра)"}, {46, 2, "Материально ответственное лицо"},
        {40, 15, "Повар"},    {43, 15, "Кладовщик"},         {40, 9, "Иванова А.П."},
        {40, 22, "Сидоров "}, {43, 22, ""},                  {42, 6, "(подпись)"},
        {42, 10, "(расшифровка подписи)"}, {45, 19, "(подпись)"}, {49, 6, "(подпись)"}, {49, 10, "(расшифровка подписи)"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(app.Cells(c.row, c.column).Value().toString(), QString::fromUtf8(c.text)) << c.row << "," << c.column;
    EXPECT_EQ(app.Cells(46, 5).MergeArea().Address(), QStringLiteral("E46:H48"));
    EXPECT_EQ(app.Cells(40, 22).MergeArea().Address(), QStringLiteral("V40:Z41"));
    EXPECT_EQ(app.Cells(42, 6).MergeArea().Address(), QStringLiteral("F42:G42"));
    EXPECT_FALSE(app.Cells(42, 10).MergeCells());
    EXPECT_EQ(app.Range(QStringLiteral("E40:H41")).Borders(excel::xlEdgeBottom).LineStyle(), excel::xlContinuous);
    EXPECT_EQ(app.Range(QStringLiteral("I46:M48")).Borders(excel::xlEdgeBottom).Weight(), excel::xlThin);
    EXPECT_DOUBLE_EQ(app.Cells(40, 2).Font().Size(), 8);  // no Schrif setting
    EXPECT_EQ(app.Cells(40, 2).HorizontalAlignment(), excel::xlRight);

    // An empty settings row gives no names.
    db().execute(QStringLiteral("DELETE FROM inf"));
    excel::Application empty;
    empty.addWorkbook();
    requirement::WriteSignatureBlock(empty, 40, requirement::PrintSettings::read());
    EXPECT_EQ(empty.Cells(40, 9).Value().toString(), QString());
    EXPECT_EQ(empty.Cells(40, 2).Value().toString(), QStringLiteral("Бухгалтер"));
}

TEST_F(PrintFixture, AnUnstoredRequirementIsNotPrinted) {
    EXPECT_FALSE(requirement::requireStored({1, 0, 1, 0}));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Меню-требование не сохранено. Печать невозможна."));
    EXPECT_TRUE(requirement::requireStored({1, 5, 1, 0}));
}

TEST_F(PrintFixture, APrintoutThatCannotBeSavedSaysSo) {
    // A program folder under a plain file: no folder can be made and no file written.
    QFile plain(dir.file(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    files::setProgramFolder(dir.file(QStringLiteral("plain/inside")));
    excel::Workbook book;
    EXPECT_TRUE(requirement::savePrintout(book, QStringLiteral("Меню-требование на"), day(15)).isEmpty());
    // The reason on a line of its own.
    const QString folder = QDir::toNativeSeparators(dir.file(QStringLiteral("plain/inside")));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Печатная форма меню-требования выполнена, но не сохранена в файле.\n"
                                                          "Не удалось записать файл %1/Меню-требование на %2.xlsx: папки %1 нет.")
                                               .arg(folder, day(15).toString(QStringLiteral("dd.MM.yyyy"))));
}

// Card cost 60 per 100 g, output 150, one stored line of 150 g of a product kept in kilograms
// with a planned price of 80.
class StoredCost : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        kg = s.unit(QStringLiteral("кг"), 1000);
        product = s.product(QStringLiteral("Мясо"), kg);
        db().execute(QStringLiteral("UPDATE products SET plpris = 80 WHERE id = ?1"), {product});
        card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, cost) VALUES ('Гуляш', 60)"), {});
        category = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES ('Я', 'Я', -1)"), {});
        const long long menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 1)"), {});
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu) VALUES (?1, '1', 0, ?2)"),
                           {day(10), menuType});
        requirementId = s.insert(QStringLiteral("INSERT INTO menutr (status, id_ex) VALUES (0, 0)"), {});
        s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {requirementId, dayMenu});
        const long long receipt = s.receipt(day(10), true);
        s.batch(product, kg, 5, receipt, s.store(QStringLiteral("Склад")), day(30), 90);
        const long long later = s.receipt(day(11), true);
        s.batch(product, kg, 5, later, s.store(QStringLiteral("Склад 2")), day(30), 500);  // after the menu date
    }
    void serve(double output, const QVariant& meal = QVariant()) { serveDish(card, output, meal); }
    void serveDish(long long dish, double output, const QVariant& meal = QVariant()) {
        s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
                 {dish, dayMenu, meal});
        s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_eating, id_card, kol, kolv, output) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, ?6)"),
                 {requirementId, product, category, meal, dish, output});
    }
    double cost(bool warehouse, int filtr) {
        db().execute(QStringLiteral("UPDATE inf SET vestskl = ?1"), {warehouse ? -1 : 0});
        db().execute(QStringLiteral("UPDATE day_menu SET filtr = ?1"), {filtr});
        return requirement::StoredRequirementCosts(db(), {dayMenu, requirementId, 1, 0}).of(category);
    }
    long long kg = 0, product = 0, card = 0, category = 0, dayMenu = 0, requirementId = 0;
};

TEST_F(StoredCost, PriceModes) {
    serve(150);
    const struct {
        bool warehouse;
        int filtr;
        double expected;
    } cases[] = {{true, 0, 13.5}, {true, 1, 12}, {true, 2, 90}, {false, 0, 12}, {false, 2, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(cost(c.warehouse, c.filtr), c.expected) << c.warehouse << c.filtr;
}

TEST_F(StoredCost, EachDishLinePricesItsOwnPortion) {
    serve(150);
    serve(150);
    EXPECT_DOUBLE_EQ(cost(true, 2), 180);
    db().execute(QStringLiteral("DELETE FROM day_menu_point"));
    db().execute(QStringLiteral("DELETE FROM menutr_point"));
    serve(150);
    serve(200);
    EXPECT_DOUBLE_EQ(cost(true, 2), 210);
    EXPECT_DOUBLE_EQ(cost(true, 1), 28);  // 150 g and 200 g at 80 per kilogram
    // The type has no eaters on the dish's first line, so the builder stored no portion for it:
    // the one portion stored is priced once.
    db().execute(QStringLiteral("DELETE FROM day_menu_point"));
    db().execute(QStringLiteral("DELETE FROM menutr_point"));
    s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, dayMenu});
    serve(200);
    EXPECT_DOUBLE_EQ(cost(true, 2), 120);
    EXPECT_DOUBLE_EQ(cost(true, 1), 16);
}

// Every category is costed from one reading of the prices: one whose last delivery is in a unit
// without grams is refused, naming the product, and the others keep their figures.
TEST_F(StoredCost, ARefusedCategoryLeavesTheOthersCosted) {
    serve(150);
    const long long box = s.unit(QStringLiteral("упак"), 0), tea = s.product(QStringLiteral("Чай"), box);
    s.batch(tea, box, 5, s.receipt(day(9), true), s.store(QStringLiteral("Склад 3")), day(30), 40);
    const long long staff = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status) VALUES ('С', 'С', -1)"), {});
    s.insert(QStringLiteral("INSERT INTO menutr_point (IDM, id_product, id_type_eating, id_card, kol, kolv, output) "
                            "VALUES (?1, ?2, ?3, ?4, 10, 1, 10)"),
             {requirementId, tea, staff, card});
    db().execute(QStringLiteral("UPDATE inf SET vestskl = -1"));
    db().execute(QStringLiteral("UPDATE day_menu SET filtr = 0"));
    requirement::StoredRequirementCosts costs(db(), {dayMenu, requirementId, 1, 0});
    try {
        costs.of(staff);
        ADD_FAILURE() << "the cost was given";
    } catch (const calc::CalcError& e) {
        EXPECT_EQ(e.text(), stock::unknownUnitText(QStringLiteral("Чай")));
    }
    EXPECT_DOUBLE_EQ(costs.of(category), 13.5);
    EXPECT_EQ(costs.of(staff + 1), 0);  // no lines
}

// Each dish's portion is rounded to kopecks before the day is added up, as the day menu shows it:
// two dishes of 1,557 each cost 3,12 a day in every price mode, not 3,11.
TEST_F(StoredCost, EachDishIsRoundedAsTheDayMenuShowsIt) {
    db().execute(QStringLiteral("UPDATE card_recipes SET cost = 9"));
    db().execute(QStringLiteral("UPDATE products SET plpris = 90"));
    const long long second = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, cost) VALUES ('Рагу', 9)"), {});
    serveDish(card, 17.3);
    serveDish(second, 17.3);
    for (int filtr : {0, 1, 2}) EXPECT_DOUBLE_EQ(cost(true, filtr), 3.12) << filtr;
    EXPECT_DOUBLE_EQ(calc::DayCostPerEater({1.557, 1.557}, 2), 3.12);
}

}  // namespace

namespace {

// A table spread over pages across at a large size: repeated columns 1-2, then the widths of
// `lead`, then `cycle` over and over up to column 40, rows 1 to `rows` of figures.
struct SpreadTable {
    std::vector<double> lead, cycle;
    int rows;
};

void writeSpreadTable(excel::Application& app, const SpreadTable& t) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    excel::PageSetup& p = sheet.pageSetup();
    p.printTitleColumns = std::pair{1, 2};
    p.fitToPage = p.typeAsChosen = true;
    p.fitToPagesTall = 0;
    p.orientation = excel::xlLandscape;
    sheet.setColumnWidth(1, 6);
    sheet.setColumnWidth(2, 60);
    for (int column = 3; column <= 40; ++column) {
        const size_t at = size_t(column - 3);
        sheet.setColumnWidth(column, at < t.lead.size() ? t.lead[at] : t.cycle[(at - t.lead.size()) % t.cycle.size()]);
    }
    for (int row = 1; row <= t.rows; ++row)
        for (int column = 1; column <= 40; ++column) sheet.setValue(row, column, (row + column) % 10);
    // The row numbers at a small size keep the scale at full size: the figures print at 25 points.
    app.Range(app.Cells(1, 1), app.Cells(t.rows, 1)).Font().setSize(QStringLiteral("4"));
    app.Range(app.Cells(1, 2), app.Cells(t.rows, 40)).Font().setSize(QStringLiteral("25"));
}

// The rows of the block that print texts in the columns from `first` to `last`, each with its texts.
std::map<int, QStringList> blockTexts(const excel::Worksheet& sheet, int top, int first, int last) {
    std::map<int, QStringList> texts;
    sheet.forEachCell({top, first, excel::printedArea(sheet).bottom, last}, [&](int row, int column, const excel::Cell& cell) {
        if (cell.hasContent()) texts[row] << sheet.text(row, column);
    });
    return texts;
}

}  // namespace

// At a large size the signatures, too tall for a page one under the other on the first page across,
// are parted over the pages across: every text of theirs within one page across, no two fields over
// one cell, and a page down that starts among them starts between signatories on every page across
// (under a legend, at a role), never inside one. The last page down keeps a row of the table.
TEST_F(PrintFixture, SignaturesTallerThanAPagePartOverThePagesAcrossBetweenSignatories) {
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QStringLiteral("25"));
    const QStringList roles{"Бухгалтер", "Врач (диетсестра)", "Материально ответственное лицо", "Повар", "Кладовщик"};
    const QString legend = QStringLiteral("(расшифровка подписи)");
    const auto hasRole = [&](const QStringList& row) { return std::any_of(row.begin(), row.end(), [&](const QString& t) { return roles.contains(t); }); };
    const struct {
        const char* what;
        SpreadTable table;
    } cases[] = {
        // The first page across holds the block one under the other only, too tall for a page;
        // each later one a column for the signing field and one for the name, whose caption
        // takes two lines in it (counted as running over the next page, it kept the block whole).
        {"pages across of a column for each field", {{16, 16, 24}, {24, 32}, 49}},
        // Two columns for a role over its fields, the next page's first wide enough for the name
        // (laid there, it overlapped that page's own signatory).
        {"a name's column on the next page across", {{16, 16, 24}, {20, 20, 40}, 49}},
        {"pages across of even columns", {{}, {11, 11, 11}, 49}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        excel::Application app;
        app.addWorkbook();
        excel::Worksheet& sheet = *app.ActiveSheet();
        writeSpreadTable(app, c.table);
        const int top = c.table.rows + 2;
        requirement::WriteFittedSignatureBlock(app, top, requirement::PrintSettings::read());
        const auto book = requirement::SavedLayoutBook(sheet);
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& laid = *book->ActiveSheet();
        const requirement::SavedPages pages = requirement::SavedPageLayout(sheet);
        EXPECT_TRUE(test::textsCutAcrossPages(laid).isEmpty()) << test::textsCutAcrossPages(laid).join(QStringLiteral(", ")).toStdString();
        const std::vector<excel::Rect> merges = laid.merges();
        for (size_t i = 0; i < merges.size(); ++i)
            for (size_t j = i + 1; j < merges.size(); ++j) {
                const excel::Rect &a = merges[i], &b = merges[j];
                EXPECT_FALSE(a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom)
                    << "R" << a.top << "C" << a.left << " and R" << b.top << "C" << b.left;
            }
        int parts = 0;
        for (const auto& [first, last] : pages.bands) {
            const std::map<int, QStringList> texts = blockTexts(laid, top, std::max(first, 3), last);
            parts += std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return hasRole(t.second); }) ? 1 : 0;
            for (const int at : pages.rowBreaks) {
                if (at <= top) continue;
                const auto after = texts.lower_bound(at);
                if (after == texts.end()) continue;
                EXPECT_TRUE(hasRole(after->second)) << "page from row " << at << ": " << after->second.join(QStringLiteral(", ")).toStdString();
                if (after != texts.begin()) {
                    EXPECT_TRUE(std::prev(after)->second.contains(legend)) << "page from row " << at;
                }
            }
        }
        EXPECT_GE(parts, 2);
        ASSERT_FALSE(pages.rowBreaks.empty());
        EXPECT_LT(pages.rowBreaks.back(), top) << "the signatures alone from row " << pages.rowBreaks.back();
    }
}

// A hidden column (width 0) under the block's places takes none of its texts: the captions under
// the lines and the roles stand in the columns that print.
TEST_F(PrintFixture, TheSignaturesSkipHiddenColumns) {
    excel::Application app;
    app.addWorkbook();
    excel::Worksheet& sheet = *app.ActiveSheet();
    for (const int column : {2, 6, 10, 15, 23}) sheet.setColumnWidth(column, 0);
    requirement::WriteSignatureBlock(app, 40, requirement::PrintSettings::read());
    int texts = 0;
    sheet.forEachCell({40, 1, 60, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent()) return;
        ++texts;
        const excel::Rect at = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        EXPECT_GT(sheet.columnWidth(at.left).value_or(1), 0) << "R" << row << "C" << column << " " << sheet.text(row, column).toStdString();
        EXPECT_GT(sheet.columnWidth(at.right).value_or(1), 0) << "R" << row << "C" << column << " " << sheet.text(row, column).toStdString();
    });
    EXPECT_EQ(texts, 15);  // five roles, five of each caption under the lines
}

// Pages across whose columns hold the form's heading alone, no figure of the table (a title, a
// codes box the form may still move to the first page across), take no part of the signatures
// parted over the pages across: one there would print on a page of its own. The table's figures
// end with its first page across, or with its second.
TEST_F(PrintFixture, SignaturesPartOnlyOverPagesAcrossThatShowTheTable) {
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QStringLiteral("25"));
    const QStringList roles{"Бухгалтер", "Врач (диетсестра)", "Материально ответственное лицо", "Повар", "Кладовщик"};
    const SpreadTable table{{}, {11, 11, 11}, 49};
    for (const size_t figureBands : {1, 2}) {
        SCOPED_TRACE(std::to_string(figureBands) + " pages across of figures");
        excel::Application app;
        app.addWorkbook();
        excel::Worksheet& sheet = *app.ActiveSheet();
        writeSpreadTable(app, table);
        const std::vector<std::pair<int, int>> bands = requirement::SavedColumnBands(sheet);
        ASSERT_GT(bands.size(), figureBands + 1);
        const int figuresEnd = bands[figureBands - 1].second;
        sheet.clearContents({1, figuresEnd + 1, table.rows, 40});
        for (int column = figuresEnd + 1; column <= 40; ++column) sheet.setValue(1, column, QStringLiteral("Коды"));
        const int top = table.rows + 2;
        requirement::WriteFittedSignatureBlock(app, top, requirement::PrintSettings::read());
        const requirement::SavedPages pages = requirement::SavedPageLayout(sheet);
        ASSERT_FALSE(pages.bands.empty());
        for (const auto& [first, last] : pages.bands) {
            if (first <= figuresEnd) continue;
            const std::map<int, QStringList> texts = blockTexts(sheet, top, first, last);
            for (const auto& [row, shown] : texts)
                for (const QString& text : shown)
                    EXPECT_FALSE(roles.contains(text))
                        << text.toStdString() << " at row " << row << " on the page across from column " << first;
        }
    }
}

// Parted over the pages across while the table's figures still reached them, the signatures keep
// a part on a page across whose figures then moved onto the first (the form's heading laid within
// it): written again, they print on the table's own pages across, none of them a page across of
// the signatures alone, in no more pages, none of them alone and no page down short of a third.
TEST_F(PrintFixture, SignaturesLeaveAPageAcrossTheTableNoLongerReaches) {
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QStringLiteral("25"));
    const QStringList roles{"Бухгалтер", "Врач (диетсестра)", "Материально ответственное лицо", "Повар", "Кладовщик"};
    const SpreadTable table{{}, {11, 11, 11}, 20};
    excel::Application app;
    app.addWorkbook();
    excel::Worksheet& sheet = *app.ActiveSheet();
    writeSpreadTable(app, table);
    const int top = table.rows + 2;
    requirement::WriteFittedSignatureBlock(app, top, requirement::PrintSettings::read());
    const int figuresEnd = requirement::SavedPageLayout(sheet).bands.front().second;
    sheet.clearContents({1, figuresEnd + 1, table.rows, 40});
    const auto rolesPast = [&](int column) {
        QStringList found;
        for (const auto& [row, shown] : blockTexts(sheet, top, column, 60))
            for (const QString& text : shown)
                if (roles.contains(text)) found << text;
        return found;
    };
    const requirement::SavedPages was = requirement::SavedPageLayout(sheet);
    ASSERT_FALSE(rolesPast(figuresEnd + 1).isEmpty()) << "the block was not parted past the table's figures";
    requirement::SignaturesWithinTheTablesPagesAcross(app, requirement::PrintSettings::read(), {1, 1, table.rows});
    const requirement::SavedPages now = requirement::SavedPageLayout(sheet);
    EXPECT_TRUE(rolesPast(figuresEnd + 1).isEmpty()) << rolesPast(figuresEnd + 1).join(QStringLiteral(", ")).toStdString();
    EXPECT_LT(now.bands.size(), was.bands.size());
    EXPECT_LE(now.pageCount(), was.pageCount());
    EXPECT_FALSE(requirement::PageDownShortOfAThird(sheet, 1, 1));
    EXPECT_FALSE(now.signaturesAlone(table.rows));
    EXPECT_TRUE(requirement::SignaturesWholeOnTheirPages(sheet));
}

// A later step of a form that narrows a column under the signatures (one they widened, given back
// for the form's heading) leaves «(расшифровка подписи)» wider than its cells, which then cut it
// (one alone in its cell runs over its neighbours, its start under «(подпись)»): the block no
// longer prints whole, and laid again it does, each caption within its cells.
TEST_F(PrintFixture, SignaturesNarrowedUnderTheirCaptionsAreLaidAgain) {
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QStringLiteral("25"));
    const SpreadTable table{{}, {11, 30, 14}, 20};
    excel::Application app;
    app.addWorkbook();
    excel::Worksheet& sheet = *app.ActiveSheet();
    writeSpreadTable(app, table);
    requirement::WriteFittedSignatureBlock(app, table.rows + 2, requirement::PrintSettings::read());
    ASSERT_TRUE(requirement::SignaturesWholeOnTheirPages(sheet));
    std::set<int> narrowed;  // the last column of each caption's cells
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (sheet.text(row, column) == QStringLiteral("(расшифровка подписи)"))
            narrowed.insert(sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column}).right);
    });
    ASSERT_FALSE(narrowed.empty());
    for (const int column : narrowed) sheet.setColumnWidth(column, 2);
    EXPECT_FALSE(requirement::SignaturesWholeOnTheirPages(sheet));
    requirement::SignaturesLaidAgain(app, requirement::PrintSettings::read(), table.rows);
    EXPECT_TRUE(requirement::SignaturesWholeOnTheirPages(sheet));
}

// The pages down a sheet's rows need, each row's share of a page given: the heading (rows 2-3)
// goes to a page of its own with its first row (row 4) where a page holds them, which here costs
// a page down; with that row taller than a page they fill the pages in order as any rows do.
TEST_F(PrintFixture, PagesDownTheRowsNeedKeepTheHeadingWithItsFirstRowWhereAPageHoldsThem) {
    struct Case {
        const char* what;
        std::vector<double> shares;  // of a page, rows 1 on
        int pages;
    };
    const Case cases[] = {
        {"heading and first row share a page", {0.5, 0.2, 0.2, 0.3, 0.4}, 3},
        {"heading with its first row taller than a page", {0.1, 0.375, 0.375, 0.3, 0.2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        excel::Application app;
        app.addWorkbook();
        excel::Worksheet& sheet = *app.ActiveSheet();
        sheet.pageSetup().orientation = excel::xlLandscape;
        const double page = excel::pageRowPoints(sheet, 1);
        for (int row = 1; row <= int(c.shares.size()); ++row) {
            sheet.setValue(row, 1, QStringLiteral("Строка %1").arg(row));
            sheet.setRowHeight(row, c.shares[size_t(row - 1)] * page);
        }
        EXPECT_EQ(requirement::PagesDownNeeded(sheet, 2, 4), c.pages);
    }
}
