/*
 * Checks the product, portion mass and seasonal loss printouts cell by cell against rows inserted
 * into emptied tables. The Fill functions write into the active sheet of an in-memory workbook,
 * which is read directly. PrintList and PrintSeasonLosses put questions to the user, save a
 * workbook and return its path, so those tests look at the file name and reopen the file. Answers
 * are queued before the call, in the order the questions come up. An empty path means that nothing
 * was printed.
 */
#include "printouts/productsprint.h"

#include "platform/excel/printing.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "platform/ui/status.h"
#include "printouts/listprint_tables.h"
#include "shell/listcodes.h"
#include "printfolder.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace printouts;
using excel::Worksheet;

namespace {

// Keeps every status text, so that a test sees the progress as it went.
struct StatusLog : ui::StatusSink {
    // Texts are kept in the order they arrive, and a later one does not replace an earlier one.
    QStringList texts;
    void setStatusText(const QString& text) override { texts << text; }
    void setProgressRange(double, double) override {}
    void setProgressValue(double) override {}
};

// Works with two Excel applications: app holds the sheets that are filled directly, while the
// inherited reader opens what a print call saved.
class OwnPrintoutsTest : public PrintFolderTest {
protected:
    void SetUp() override {
        PrintFolderTest::SetUp();
        // The tests insert explicit ids and expect exact row numbers, so a row already in these
        // tables would clash with an id or shift the sheet.
        emptyTables(fresh.db(), {"products", "product_group", "ed_izmer", "vitamin", "vitamin_quantity", "sezon", "sobblud",
                                 "eating", "type_eating"});
    }
    void TearDown() override {
        // The sink a test installs is a local variable of its body and is already destroyed here,
        // so the pointer must be dropped before another status text is sent.
        ui::setStatusSink(nullptr);
        PrintFolderTest::TearDown();
    }
    // Groups 1 and 3 share the name Овощи, which shows whether blocks follow the group id or only
    // its name. Product 6 refers to unit 99, which ed_izmer does not hold, so five of the six
    // products are printable. Морковь has time_period 7 and rule_okr 9, codes that print without a
    // text of their own.
    void fillProducts() {
        auto& db = fresh.db();
        db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)");
        db.execute("INSERT INTO product_group (id, pname) VALUES (1, 'Овощи'), (2, 'Мясо'), (3, 'Овощи')");
        db.execute("INSERT INTO products (id, pname, id_product_group, id_ed_izmer, schif, protein, time_storage, time_period, rule_okr, trueVit) "
                   "VALUES (1, 'Морковь', 1, 1, '0012', 1.3, 5, 7, 9, 0), (2, 'Капуста', 1, 1, NULL, NULL, NULL, NULL, 2, 0), "
                   "(3, 'Свёкла', 1, 1, NULL, NULL, NULL, NULL, 1, 0), (4, 'Говядина', 2, 1, '0100', 18.6, 5, 2, 3, -1), "
                   "(5, 'Лук', 3, 1, NULL, NULL, NULL, NULL, 4, 0), (6, 'Без единицы', 1, 99, NULL, NULL, NULL, NULL, 1, 0)");
    }
    excel::Application app;
    test::FreshDatabase fresh;
};

TEST_F(OwnPrintoutsTest, AllProductsPrintInGroupBlocksWithTheirVitamins) {
    fillProducts();
    auto& db = fresh.db();
    // Inserted with id 2 before id 1, so the column order A, C comes from sorting and not from
    // insertion. Йод has ispCard 0 and gets no column: the sheet ends at column 17, which is 15
    // fixed columns plus two vitamins.
    db.execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (2, 'Витамин C', 'C', -1), (1, 'Витамин A', 'A', -1), "
               "(3, 'Йод', 'I', 0)");
    db.execute("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (4, 1, 12.5), (1, 2, NULL)");
    StatusLog status;
    ui::setStatusSink(&status);
    app.addWorkbook();
    FillProductsSheet(app, db, true, std::nullopt);
    const Worksheet& s = *app.ActiveSheet();

    // Мясо, then the two groups named Овощи in the order of their ids; numbers run on.
    EXPECT_EQ(s.text(4, 1), "Мясо");
    EXPECT_EQ(s.text(4, 3), "Говядина");
    EXPECT_EQ(s.text(5, 1), "Овощи");
    // The group cell spans its three products in rows 5 to 7; a group of one product, as in row 8,
    // is left unmerged.
    EXPECT_EQ(*s.mergeAt(5, 1), (excel::Rect{5, 1, 7, 1}));
    EXPECT_EQ(s.value(5, 2).toDouble(), 2);
    EXPECT_EQ(s.text(5, 3), "Капуста");
    EXPECT_EQ(s.text(8, 1), "Овощи");
    EXPECT_FALSE(s.mergeAt(8, 1).has_value());
    EXPECT_EQ(s.text(8, 3), "Лук");
    EXPECT_TRUE(s.text(9, 3).isEmpty());  // the product without a unit is not printed

    // Codes and names kept as text, the nutrients, percentages and prices numbers with their
    // formats; the flags; the vitamin contents as numbers.
    EXPECT_EQ(s.value(4, 5).toString(), "0100");
    EXPECT_DOUBLE_EQ(s.value(4, 6).toDouble(), 18.6);
    // The cell holds the number 18.6, and its format shows two decimals with a decimal comma.
    EXPECT_EQ(s.text(4, 6), "18,60");
    EXPECT_EQ(s.text(4, 10), "5 сут.");
    // The storage time is still printed when time_period 7 has no unit word, and the separating
    // space stays behind it.
    EXPECT_EQ(s.text(6, 10), "5 ");
    EXPECT_EQ(s.text(6, 11), "");
    EXPECT_EQ(s.text(4, 11), "сотых (1,55)");
    EXPECT_EQ(s.text(4, 14), "Да");
    EXPECT_EQ(s.text(6, 14), "Нет");
    EXPECT_EQ(s.text(3, 16), "A, мг");
    EXPECT_EQ(s.text(3, 17), "C, мг");
    EXPECT_EQ(s.value(4, 16).toDouble(), 12.5);
    EXPECT_EQ(s.value(4, 17).toDouble(), 0);  // no content row
    EXPECT_TRUE(s.value(6, 17).isNull());      // a content row without a quantity

    EXPECT_EQ(s.text(1, 1), "Продукты");
    EXPECT_EQ(*s.mergeAt(1, 1), (excel::Rect{1, 1, 1, 17}));
    EXPECT_EQ(s.styleAt(1, 1).font.size, 14);
    // The total is 5 and not 6, because the product without a unit is left out of the count as
    // well.
    EXPECT_TRUE(status.texts.contains("Напечатан продукт 3 из 5"));
}

TEST_F(OwnPrintoutsTest, OneGroupPrintsUnderItsTitleWithoutAGroupColumn) {
    fillProducts();
    writeTemplates();
    ListPrintJob job;
    job.kind = shell::ListCodeProducts;
    // The colon cannot stand in a Windows file name, so it is dropped from the saved name but kept
    // in the sheet's title.
    job.filter = FilterEntry{"Ово:щи", 1};
    test::messages().answer(ui::No);  // the chosen group
    const QString saved = PrintList(job);
    EXPECT_EQ(QFileInfo(saved).fileName(), "Справочник Продукты по группе Овощи.xlsx");
    const Worksheet& s = savedSheet(saved);
    EXPECT_EQ(s.text(1, 1), "Группа продуктов: Ово:щи");
    EXPECT_TRUE(s.styleAt(1, 1).font.bold);
    EXPECT_EQ(s.styleAt(1, 1).font.size, 12);
    EXPECT_EQ(*s.mergeAt(1, 1), (excel::Rect{1, 1, 1, 14}));  // no vitamin: L = 14
    EXPECT_EQ(s.value(4, 1).toDouble(), 1);
    EXPECT_EQ(s.text(4, 2), "Капуста");
    EXPECT_EQ(s.text(6, 2), "Свёкла");
    EXPECT_EQ(s.text(3, 2), "Наименование");
    EXPECT_EQ(test::messages().shown.front().defaultButton, ui::DefaultButton2);
}

// Each type gets a block of title, type line and headings, with meals from the fourth row in the
// order of their ids. Three meals fill rows 4 to 6, and the next block starts at row 9, after a
// gap of two rows.
TEST_F(OwnPrintoutsTest, PortionMassesOfEveryTypeGoInBlocks) {
    auto& db = fresh.db();
    db.execute("INSERT INTO eating (id, ename) VALUES (2, 'Обед'), (1, 'Завтрак'), (3, 'Ужин')");
    db.execute("INSERT INTO sobblud (id_type_eating, id_eating, objemMin, objemMax) VALUES "
               "(10, 2, 150, 200), (10, 1, 100, NULL), (10, 3, 120, 0), (11, 1, 80, 80)");
    app.addWorkbook();
    FillAllPortionMasses(app, db, {{"Ясли", 10}, {"Сад", 11}});
    const Worksheet& s = *app.ActiveSheet();
    EXPECT_EQ(s.text(1, 1), "Масса порции в граммах");
    EXPECT_EQ(s.text(2, 3), "Ясли");
    EXPECT_EQ(s.text(4, 1), "Завтрак");
    EXPECT_EQ(s.value(4, 2).toDouble(), 100);
    EXPECT_EQ(s.text(5, 2), "150 - 200");
    // A maximum of 0 counts as no maximum, just like NULL, so the cell is the plain number 120.
    EXPECT_EQ(s.value(6, 2).toDouble(), 120);
    EXPECT_TRUE(s.text(7, 1).isEmpty());
    EXPECT_EQ(s.text(9, 1), "Масса порции в граммах");
    EXPECT_EQ(s.text(10, 1), "Тип довольствующегося");
    EXPECT_EQ(s.text(10, 3), "Сад");
    EXPECT_EQ(s.text(12, 1), "Завтрак");
    // Equal bounds are not folded into one number; the cell stays a text range.
    EXPECT_EQ(s.text(12, 2), "80 - 80");

    // A missing or zero maximum gives the minimum as a number, and a present maximum gives a text
    // with decimal commas. Without a minimum its side of the dash is blank, and without both the
    // value is null.
    const struct {
        QVariant min, max, expected;
    } masses[] = {{100, {}, 100.0}, {100, 0, 100.0}, {100, 150, "100 - 150"}, {150, 150, "150 - 150"},
                  {{}, 150, " - 150"}, {{}, {}, {}}, {12.5, 20, "12,5 - 20"}};
    for (const auto& m : masses) EXPECT_EQ(portionMassValue(m.min, m.max), m.expected) << m.min.toString().toStdString();
}

// The sobblud row refers to type 10, but type_eating is empty, so no block is written for it and
// row 2 stays blank.
TEST_F(OwnPrintoutsTest, PortionMassesWithoutTypesHoldTheTitleAndAreSaved) {
    fresh.db().execute("INSERT INTO sobblud (id_type_eating, id_eating, objemMin) VALUES (10, 1, 100)");
    ListPrintJob job;
    job.kind = shell::ListCodePortionMass;
    job.columnCaptions = {"", "Прием пищи", "Масса порции, г", "IDso"};
    for (int a : {ui::Yes, ui::Yes, ui::Yes}) test::messages().answer(a);  // print, all types, without a template
    const QString saved = PrintList(job);
    ASSERT_FALSE(saved.isEmpty());
    const Worksheet& s = savedSheet(saved);
    EXPECT_EQ(s.text(1, 1), "Масса порции в граммах");
    EXPECT_TRUE(s.text(2, 1).isEmpty());
}

TEST_F(OwnPrintoutsTest, SeasonalLossesPrintPerProductWithHeadings) {
    auto& db = fresh.db();
    db.execute("INSERT INTO products (id, pname) VALUES (1, 'Картофель'), (2, 'Бета: свёкла')");
    // Months are stored from 0: day 1 with mes_n 2 prints as 01.03, and day 15 with mes_o 4 as
    // 15.05.
    db.execute("INSERT INTO sezon (id_product, day_n, mes_n, day_o, mes_o, proz) VALUES "
               "(2, 1, 0, 28, 1, 10), (1, 1, 2, 15, 4, 25), (1, 16, 4, 31, 7, 30), (2, 1, 2, 31, 11, 5)");
    for (int a : {ui::Yes, ui::Yes}) test::messages().answer(a);  // all products, without a template
    const QString saved = PrintSeasonLosses(ListPrintJob{});
    EXPECT_EQ(QFileInfo(saved).fileName(), "Справочник  Сезонные проценты потерь  все.xlsx");
    EXPECT_EQ(test::messages().shown[1].text,
              "Шаблон справочника не найден! Он должен находиться в файле \"Справочник Сезонные проценты потерь (шаблон) все.xlsx\" в "
              "папке \"Шаблоны\". Выполнить печать без шаблона?");
    const Worksheet& s = savedSheet(saved);
    // Products are sorted by name, so Бета with id 2 precedes Картофель with id 1. Each heading
    // takes a row above its two periods, which puts the headings in rows 5 and 8.
    EXPECT_EQ(s.text(5, 1), "Бета: свёкла");
    EXPECT_EQ(s.text(8, 1), "Картофель");
    QList<double> numbers;
    for (int r : {6, 7, 9, 10}) numbers << s.value(r, 1).toDouble();
    EXPECT_EQ(numbers, (QList<double>{1, 2, 3, 4}));  // numbered on, a product's heading taking no number
    EXPECT_EQ(s.text(9, 2), "01.03");
    EXPECT_EQ(s.text(9, 3), "15.05");
    EXPECT_EQ(s.value(9, 4).toDouble(), 25);
    EXPECT_EQ(s.styleAt(10, 4).borders[excel::SideBottom].weight, excel::xlMedium);
    EXPECT_EQ(s.styleAt(5, 1).borders[excel::SideTop].weight, excel::xlMedium);

    for (int a : {ui::Yes, ui::Yes}) test::messages().answer(a);
    // The same printout saved again gets a numbered name, and the first file is not overwritten.
    EXPECT_EQ(QFileInfo(PrintSeasonLosses(ListPrintJob{})).fileName(), "Справочник  Сезонные проценты потерь  все (1).xlsx");

    // One product: its periods from row 5, numbered from 1, under "Продукт: ".
    ListPrintJob one;
    one.kind = shell::ListCodeSezon;
    one.filter = FilterEntry{"Бета: свёкла", 2};
    // For one product the lines come from the job's rows and not from sezon, and their first cell
    // lands in column 2, beside the number.
    one.rows = {ListPrintRow{{"01.01"}, false}, ListPrintRow{{"01.03"}, false}};
    for (int a : {ui::No, ui::Yes}) test::messages().answer(a);
    const QString product = PrintSeasonLosses(one);
    EXPECT_EQ(QFileInfo(product).fileName(), "Справочник  Сезонные проценты потерь  по продукту Бета свёкла.xlsx");
    const Worksheet& p = savedSheet(product);
    EXPECT_EQ(p.text(2, 1), "Продукт: Бета: свёкла");
    EXPECT_EQ(p.value(5, 1).toDouble(), 1);
    EXPECT_EQ(p.text(5, 2), "01.01");
    EXPECT_EQ(p.value(6, 1).toDouble(), 2);
}

TEST_F(OwnPrintoutsTest, SeasonalLossesStopWithoutRowsOrOnCancel) {
    // No answer is queued, since an empty table ends the printing before the first question.
    EXPECT_TRUE(PrintSeasonLosses(ListPrintJob{}).isEmpty());
    EXPECT_EQ(test::messages().lastText(), "Справочник пуст. Печать невозможна.");
    fresh.db().execute("INSERT INTO sezon (id_product, day_n, mes_n, day_o, mes_o, proz) VALUES (1, 1, 0, 2, 0, 5)");
    test::messages().clear();
    test::messages().answer(ui::Cancel);
    EXPECT_TRUE(PrintSeasonLosses(ListPrintJob{}).isEmpty());
    // The table has a row by now, but this job carries no rows of its own, so the chosen product
    // counts as empty.
    test::messages().answer(ui::No);  // the chosen product, whose list is empty
    EXPECT_TRUE(PrintSeasonLosses(ListPrintJob{}).isEmpty());
    EXPECT_EQ(test::messages().lastText(), "У выбранного продукта нет данных. Печать невозможна.");
    // The documents folder is not created by a call that stops early.
    EXPECT_FALSE(QFileInfo::exists(dir.file("Документы")));
}

}  // namespace
