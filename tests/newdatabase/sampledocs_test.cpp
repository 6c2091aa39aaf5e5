/*
 * Tests the filling of a new database with linked sample documents. FillSampleDocuments starts
 * from a day menu, has a builder make the menu-requirement in working tables, and goes on to an
 * order, a receipt with its batches, an expense, a write-off and a vitamin report; the tests check
 * that their rows, dates and totals agree. Most checks use small hand-made books and a fake
 * builder with round figures, and one runs the sample package through the default builder. The row
 * insert and the choice of the write-off batch are also tested alone. The clock is fixed for every
 * test, because the documents are dated today.
 */
#include "fixture.h"

#include "calc/common.h"
#include "documents/open.h"
#include "documents/totals.h"
#include "newdatabase/loaders.h"
#include "newdatabase/sampledocs.h"
#include "platform/ui/status.h"
#include "requirement/workcopy.h"
#include "samples.h"
#include "stock/balance.h"
#include "stock/documents.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <sqlite3.h>

namespace {

using newdatabase::FillSampleDocuments;
using newdatabase::InsertSampleRows;
using newdatabase::SampleStep;

// The last day of a year, so that "tomorrow" in the sell-by dates has to cross into 2025.
const QDate kToday(2024, 12, 31);
// Just the start of the message: the cause follows it, so the tests compare with startsWith.
const QString kFailure = "Произошла ошибка при создании файла базы данных. Ошибка: ";

class SampleDocuments : public test::ImportFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the clock is replaced only while
        // the base is in place.
        ImportFixture::SetUp();
        calc::setClock([] { return kToday; });
    }
    void TearDown() override {
        // An empty function takes the fixed date away again, so that it doesn't reach later tests.
        calc::setClock({});
        ImportFixture::TearDown();
    }
    // A null value reads as 0 here, so a missing total could equal a missing expectation. That is
    // why the totals are also checked to be above 0.
    double number(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toDouble(); }

    // Menu type 1, by dish categories, with two categories of eaters; cards for the four dish words and a compote,
    // each with products; a nested card line and a variant line.
    void fillBooks() {
        db().execute("INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 1)");
        // Two categories for menu type 1 double every count that goes by eaters: 4 dishes give 8
        // quantity rows.
        db().execute("INSERT INTO type_eating (id, shname, id_type_menu) VALUES (1, 'Я', 1), (2, 'С', 1)");
        db().execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)");
        // These ids come back as id_eating of the day menu's dishes when there is no plan menu, so
        // they differ from the card ids.
        db().execute("INSERT INTO type_meal (id, tname) VALUES (3, 'Супы'), (4, 'Каши'), (5, 'Хлеб'), (6, 'Напитки')");
        // The first price is bound as text with a decimal comma; the order is expected to carry it
        // as the number 12.5.
        db().execute("INSERT INTO products (id, pname, id_ed_izmer, plpris) VALUES (1, 'Картофель', 1, ?1), "
                     "(2, 'Крупа', 1, 40), (3, 'Чай', 1, 200), (4, 'Соль', 1, 10), (5, 'Изюм', 1, 100)",
                     {QString("12,5")});
        // Cards 1 and 6 both begin with "Суп", so the search for that word has two candidates; the
        // tests expect card 1.
        db().execute("INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (1, 'Суп картофельный', 3), "
                     "(2, 'Каша манная', 4), (3, 'Хлеб пшеничный', 5), (4, 'Чай с сахаром', 6), (5, 'Компот', 6), "
                     "(6, 'Суп гороховый', 3)");
        // Card 2 carries the special lines. Product 5 is a variant, and in the last row the 4 is
        // the id of a nested card, although product 4 exists as well. Code that ignored isCard
        // would order product 4. Product 1 belongs to cards 1 and 3, so its needs have to be added
        // up.
        db().execute("INSERT INTO recipes (id_card_recipes, id_product, isCard, isVariant, brutto, netto) VALUES "
                     "(1, 1, 0, 0, 30, 25), (2, 2, 0, 0, 30, 25), (2, 5, 0, -1, 30, 25), (3, 1, 0, 0, 30, 25), "
                     "(4, 3, 0, 0, 30, 25), (2, 4, -1, 0, 30, 25)");
        // The join has no condition, so each card gets an output of 200 for each category: 6 cards
        // and 2 categories make 12 rows.
        db().execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) SELECT c.id, t.id, 200 "
                     "FROM card_recipes AS c, type_eating AS t");
    }
};

// The builder of the tests: a line per plain product of every dish and category of eaters,
// 25.5 g per portion and 0.383 kg in all.
requirement::CopyInfo fakeBuilder(dao::Database& db, long long dayMenuId, long long storeId) {
    // The head goes in first because its new id is the key of the other two tables. The id must be
    // read before the next insert replaces it.
    db.execute("INSERT INTO menutr1 (status, id_ex, nk) VALUES (0, 0, 1)");
    requirement::CopyInfo info;
    info.workCopyId = db.lastInsertId();
    db.execute("INSERT INTO menutm1 (IDM1, ID_day_menu, IDSkl) VALUES (?1, ?2, ?3)", {info.workCopyId, dayMenuId, storeId});
    // The joins give one line per dish, category and plain product; nested cards and variants are
    // left out. With the test books that is 4 dishes, 2 categories and 1 product each, so 8 lines.
    // The fixed figures fit 15 eaters: 25.5 g each is 382.5 g, or about 0.383 kg.
    db.execute("INSERT INTO menutr_point1 (id_product, id_type_eating, id_card, kol, kolv, output, IDM1) "
               "SELECT r.id_product, q.id_type_eating, d.id_card_recipe, 25.5, 0.383, 200, ?1 FROM day_menu_point AS d "
               "JOIN quantity_eating AS q ON q.id_day_menu_point = d.id JOIN recipes AS r ON r.id_card_recipes = "
               "d.id_card_recipe AND r.isCard = 0 AND r.isVariant = 0 WHERE d.id_day_menu = ?2 ORDER BY d.id, q.id",
               {info.workCopyId, dayMenuId});
    return info;
}

TEST_F(SampleDocuments, TheCommonInsertWritesTheRowsOfAValueString) {
    struct Case {
        const char* name;
        QStringList fields;
        QList<int> kinds;
        QString values;
        int rows;         // written
        bool fails;       // when not lenient
    };
    // An apostrophe separates the values, and they are dealt out to the fields row by row.
    // "a'b'c'" has an empty fourth value that starts no second row. "a'b'c'd'e" fills two rows of
    // two fields, and the leftover e is an error unless lenient. An unknown field is an error too,
    // but a lenient insert still writes the row.
    const Case cases[] = {
        {"three fields, four values", {"sname", "phone", "contact"}, {0, 0, 0}, "a'b'c'", 1, false},
        {"eight values for seven fields", {"sname", "phone", "contact", "address", "director", "notes", "sname"},
         {0, 0, 0, 0, 0, 0, 0}, "a'b'c'd'e'f'g'h", 1, false},
        {"two fields, five values", {"sname", "phone"}, {0, 0}, "a'b'c'd'e", 2, true},
        {"empty string", {"sname"}, {0}, "", 0, false},
        {"unknown field", {"sname", "nofield"}, {0, 0}, "a'b", 1, true},
    };
    for (const Case& c : cases) {
        for (const bool lenient : {true, false}) {
            // Both modes count the rows of the same table, so each pass starts with it empty.
            db().execute("DELETE FROM supplier");
            const SampleStep step{"supplier", c.fields, c.kinds, c.values};
            bool failed = false;
            try {
                InsertSampleRows(db(), step, lenient);
            } catch (const dao::DaoError&) {
                failed = true;
            }
            EXPECT_EQ(failed, !lenient && c.fails) << c.name << " lenient " << lenient;
            // After a strict failure the row count is left open, since the insert may stop at any
            // point; undoing the rows is up to the caller.
            if (lenient || !c.fails) {
                EXPECT_EQ(count("SELECT count(*) FROM supplier"), c.rows) << c.name;
            }
        }
    }
}

TEST_F(SampleDocuments, TheCommonInsertConvertsByKindAndField) {
    // Kind 1 reads the number at the start of the text and accepts a decimal comma, so "1,5 руб"
    // gives 1.5. Day/month/year text becomes a date because odate is a date field; the same form
    // in №docum stays text. The status 1 reads back as -1.
    InsertSampleRows(db(), {"orders", {"odate", "№docum", "sum", "comment", "status"}, {0, 0, 1, 0, 0},
                            "05/03/2024'07/03/2024'1,5 руб'a, b'1"},
                     false);
    // Splits into an empty value, "abc" and one blank, to show that empty and blank are treated
    // differently.
    InsertSampleRows(db(), {"orders", {"№docum", "sum", "comment"}, {0, 1, 0}, "'abc' "}, false);
    auto rs = db().openRecordset("SELECT odate, №docum, sum, comment, status FROM orders ORDER BY id");
    EXPECT_EQ(rs->value(0).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(rs->value(1).toString(), "07/03/2024");  // a date in a text field keeps its day/month/year text
    EXPECT_DOUBLE_EQ(rs->value(2).toDouble(), 1.5);
    EXPECT_EQ(rs->value(3).toString(), "a. b");       // every comma becomes a point
    EXPECT_EQ(rs->value(4).toInt(), -1);
    rs->moveNext();
    EXPECT_TRUE(rs->value(1).isNull());               // empty: not written
    EXPECT_EQ(rs->value(2).toDouble(), 0.0);          // kind 1 "abc" is 0
    EXPECT_EQ(rs->value(3).toString(), " ");          // a blank is written
    // February has no 31st day, so the strict insert has to refuse the text instead of moving the
    // date.
    EXPECT_THROW(InsertSampleRows(db(), {"orders", {"odate"}, {0}, "31/02/2024"}, false), dao::DaoError);
}

TEST_F(SampleDocuments, WithoutAPlanMenuEveryDocumentIsConsistent) {
    fillBooks();
    // An assert, because every check below reads the documents this call makes.
    ASSERT_TRUE(FillSampleDocuments(db(), fakeBuilder));
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();

    // The day menu: dated today, executed, menu type 1, "1", price mode 0, "1*1"; its dishes by
    // the four words at their dish categories, 15 eaters of each category.
    auto dm = db().openRecordset("SELECT ddate, status, comment, id_type_menu, nom, filtr, idd_tm FROM day_menu");
    ASSERT_EQ(dm->recordCount(), 1);
    EXPECT_EQ(dm->value(0).toDate(), kToday);
    EXPECT_EQ(dm->value(1).toInt(), -1);
    EXPECT_TRUE(dm->value(2).isNull());
    EXPECT_EQ(dm->value(3).toInt(), 1);
    EXPECT_EQ(dm->value(4).toString(), "1");
    EXPECT_EQ(dm->value(5).toInt(), 0);
    EXPECT_EQ(dm->value(6).toString(), "1*1");
    // Each pair is card and dish category. The inner query fixes the order, since group_concat by
    // itself promises none.
    EXPECT_EQ(value("SELECT group_concat(id_card_recipe || ':' || id_eating, ' ') FROM "
                    "(SELECT * FROM day_menu_point WHERE id_day_menu = 1 ORDER BY id)").toString(),
              "1:3 2:4 3:5 4:6");
    EXPECT_EQ(value("SELECT ename || ' ' || time FROM eating").toString(), "ОБЕД 1899-12-30 08:00:00");
    // Four dishes for two categories give the 8 rows.
    EXPECT_EQ(count("SELECT count(*) FROM quantity_eating WHERE quantity = 15"), 8);

    // The menu-requirement: linked, approved, posted by expense 1, its lines as the builder made them.
    EXPECT_EQ(value("SELECT IDM || ' ' || ID_day_menu || ' ' || IDSkl FROM MENUTM").toString(), "1 1 0");
    auto mr = db().openRecordset("SELECT date, status, id_ex, date_m, nom_m, STOIM FROM MENUTR");
    EXPECT_EQ(mr->value(0).toDate(), kToday);
    EXPECT_EQ(mr->value(1).toInt(), -1);
    EXPECT_EQ(mr->value(2).toInt(), 1);
    EXPECT_EQ(mr->value(3).toDate(), kToday);
    EXPECT_EQ(mr->value(4).toString(), "1");
    EXPECT_EQ(count("SELECT count(*) FROM MENUTR_POINT WHERE IDM = 1 AND kol = 25.5 AND kolv = 0.383 AND output = 200 "
                    "AND id_eating IS NULL"),
              8);
    // The builder's working copy must be gone once its lines are in the permanent tables.
    for (const char* table : {"menutr1", "menutm1", "menutr_point1"})
        EXPECT_EQ(count(QString("SELECT count(*) FROM %1").arg(table)), 0) << table;
    // The posted requirement is copied back into the working tables so that its cost can be worked
    // out again and compared with STOIM. The copy is deleted afterwards to leave those tables
    // empty.
    const long long copy = requirement::CopyRequirementToWork(db(), 1, 1, 0).workCopyId;
    const double cost = stock::RequirementCost(db(), 1, copy, 0, shell::settings().RoundDigits);
    EXPECT_GT(mr->value(5).toDouble(), 0);
    EXPECT_DOUBLE_EQ(mr->value(5).toDouble(), cost);
    requirement::DeleteRequirementCopy(db(), copy);

    // The order: one line per product of the dishes, the nested card's id taken for no product;
    // the variant, without requirement lines, ordered by 10.
    struct OrderLine {
        long long product;
        float quantity;
        double cost;
    };
    // Product 1 is in two dishes for two categories, four lines of 0.383 or 1.532 in all. Products
    // 2 and 3 are in one dish each, so 0.766. Product 4 must not appear: its number came from the
    // nested card line.
    const OrderLine lines[] = {{1, 4 * 0.383f, 12.5}, {2, 2 * 0.383f, 40}, {3, 2 * 0.383f, 200}, {5, 10, 100}};
    auto ol = db().openRecordset("SELECT id_product, quantity, cost FROM order_point WHERE id_orders = 1 AND IDSS = 1 "
                                 "AND id_ed_izmer = 1 ORDER BY id");
    ASSERT_EQ(ol->recordCount(), 4);
    for (const OrderLine& line : lines) {
        EXPECT_EQ(ol->value(0).toLongLong(), line.product);
        // Compared in single precision, because the expected sums are floats.
        EXPECT_FLOAT_EQ(float(ol->value(1).toDouble()), line.quantity) << line.product;
        EXPECT_DOUBLE_EQ(ol->value(2).toDouble(), line.cost) << line.product;
        ol->moveNext();
    }
    auto o = db().openRecordset("SELECT odate, №docum, id_supplier, status, status1, comment FROM orders");
    EXPECT_EQ(o->value(0).toDate(), kToday);
    EXPECT_EQ(o->value(1).toString(), "1");
    EXPECT_TRUE(o->value(2).isNull());
    EXPECT_EQ(o->value(3).toInt(), -1);
    EXPECT_EQ(o->value(4).toInt(), -1);

    // The receipt from supplier 1 and its batches, sold by tomorrow, the next year's first day.
    EXPECT_EQ(value("SELECT №docum || ' ' || id_supplier || ' ' || rdate || ' ' || status FROM receipt").toString(),
              "1 1 2024-12-31 -1");
    // Batches and order lines are matched by equal id, which holds because both tables start empty
    // and are filled in the same order.
    EXPECT_EQ(count("SELECT count(*) FROM storage AS s JOIN order_point AS o ON o.id = s.id WHERE s.id_product = o.id_product "
                    "AND s.quantity = o.quantity AND s.id_ed_izmer = o.id_ed_izmer AND s.cost = o.cost AND s.id_receipt = 1 "
                    "AND s.status = 0 AND s.IDSS = 1 AND s.nds IS NULL AND s.date_realization = '2025-01-01' "
                    "AND s.rddate = '2024-12-31'"),
              4);
    EXPECT_EQ(count("SELECT count(*) FROM storage"), 4);

    // The expense issues each batch to the categories by their need; the write-off takes 5 of
    // the first batch that still holds stock.
    EXPECT_EQ(count("SELECT count(*) FROM expense WHERE id_expence_docum = 1"), 6);
    // Batches 1 to 3 are issued in full, because exactly the needed quantity was ordered. Batch 4
    // still holds its 10, so the 5 come from there.
    EXPECT_EQ(value("SELECT id_spisanie || ' ' || id_storage || ' ' || quantity || ' ' || why FROM spisanie_point").toString(),
              "1 4 5.0 Истек срок реализации");
    EXPECT_EQ(value("SELECT №docum || ' ' || wdate || ' ' || status FROM spisanie").toString(), "1 2024-12-31 -1");
    EXPECT_EQ(value("SELECT №docum || ' ' || ddate || ' ' || status FROM expence_docum").toString(), "1 2024-12-31 -1");

    // Every total adds its lines' price times quantity, each rounded.
    const std::pair<const char*, const char*> totals[] = {
        {"orders", "SELECT sum(round(cost * quantity, %1)) FROM order_point WHERE id_orders = 1"},
        {"receipt", "SELECT sum(round(cost * quantity, %1)) FROM storage WHERE id_receipt = 1"},
        {"expence_docum", "SELECT sum(round(s.cost * e.quantity, %1)) FROM expense AS e JOIN storage AS s ON s.id = e.id_storage"},
        {"spisanie", "SELECT sum(round(s.cost * w.quantity, %1)) FROM spisanie_point AS w JOIN storage AS s ON s.id = w.id_storage"},
    };
    for (const auto& [table, lines] : totals) {
        // The sum is rounded once more, since adding rounded parts in binary can leave a tiny
        // remainder.
        const double expected = dao::roundHalfEven(number(QString(lines).arg(shell::settings().RoundDigits)), shell::settings().RoundDigits);
        EXPECT_GT(expected, 0) << table;
        EXPECT_DOUBLE_EQ(number(QString("SELECT sum FROM %1 WHERE id = 1").arg(table)), expected) << table;
    }

    // The day menu's total is what its editor stores; opening it writes nothing.
    const double stored = number("SELECT sum FROM day_menu WHERE id = 1");
    EXPECT_GT(stored, 0);
    // SQLite counts every row inserted, updated or deleted on this connection. An equal count
    // after opening the day menu and selecting its own price mode therefore proves that neither
    // step wrote, even a row with the same values.
    const int changes = sqlite3_total_changes(db().handle());
    documents::DocumentState state = documents::OpenDocument(db(), stock::kDayMenuKind, 1);
    documents::SelectPriceMode(db(), state, state.PriceModeIndex);
    EXPECT_EQ(sqlite3_total_changes(db().handle()), changes);
    EXPECT_DOUBLE_EQ(number("SELECT sum FROM day_menu WHERE id = 1"), stored);

    stock::BalanceQuery today;
    today.date = kToday;
    // No batch may be issued or written off beyond its stock. Rounding to 3 digits first keeps a
    // remainder such as -0.0000001 from counting as a shortage.
    for (const stock::BatchBalance& b : stock::batchBalances(db(), today))
        EXPECT_GE(dao::roundHalfEven(b.balance, 3), 0) << b.batchId;

    // The suppliers, the addresses with the comma turned into a point; the compote's vitamin C.
    EXPECT_EQ(value("SELECT group_concat(id || ' ' || sname, '; ') FROM supplier").toString(), "1 ХБК 5; 2 Овощная база №1");
    EXPECT_EQ(count("SELECT count(*) FROM supplier WHERE address LIKE '%,%' OR notes IS NOT NULL"), 0);
    EXPECT_TRUE(value("SELECT director FROM supplier WHERE id = 1").isNull());
    // The last figure is the product of the two before it: 40 eaters at 0.005 make 0.2.
    auto v = db().openRecordset("SELECT id_vitamin, id_cards_recipes, vdate, time1, time2, notes, quantity_eatings, "
                                "quantity_vita, qv FROM vitamin_report");
    ASSERT_EQ(v->recordCount(), 1);
    EXPECT_EQ(v->value(0).toInt(), 3);
    EXPECT_EQ(v->value(1).toInt(), 5);
    EXPECT_EQ(v->value(2).toDate(), kToday);
    EXPECT_EQ(v->value(3).toDateTime().time(), QTime(8, 0));
    EXPECT_EQ(v->value(4).toDateTime().time(), QTime(8, 30));
    EXPECT_TRUE(v->value(5).isNull());
    EXPECT_EQ(v->value(6).toInt(), 40);
    EXPECT_FLOAT_EQ(float(v->value(7).toDouble()), 0.005f);
    EXPECT_FLOAT_EQ(float(v->value(8).toDouble()), 0.2f);
}

TEST_F(SampleDocuments, WithAPlanMenuTheLowestDayGivesTheDishes) {
    fillBooks();
    db().execute("INSERT INTO type_menu (id, tname, status) VALUES (2, 'Второе', 2)");
    db().execute("INSERT INTO type_eating (id, shname, id_type_menu) VALUES (3, 'В', 2)");
    // Day 5 is inserted before day 3, so the test can tell the lowest id from the first row.
    db().execute("INSERT INTO days (id, dname, id_type_menu) VALUES (5, 'День 2', 1), (3, 'День 1', 2)");
    // In day 3 the first dish has no eating (0) and takes its dish category 7 instead, while the
    // second keeps its eating 9. The row of day 5 must not be used.
    db().execute("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) VALUES "
                 "(5, 9, 3, 5), (3, 0, 1, 7), (3, 9, 2, 8)");
    ASSERT_TRUE(FillSampleDocuments(db(), fakeBuilder));
    EXPECT_EQ(value("SELECT group_concat(id_card_recipe || ':' || id_eating, ' ') FROM "
                    "(SELECT * FROM day_menu_point ORDER BY id)").toString(),
              "1:7 2:9");
    EXPECT_EQ(count("SELECT count(*) FROM eating"), 0);  // no "ОБЕД"
    // The eaters are those of the first day's menu type.
    EXPECT_EQ(value("SELECT group_concat(id_type_eating) FROM quantity_eating").toString(), "3,3");
}

TEST_F(SampleDocuments, AFailureKeepsNothingAndIsShownOnce) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        newdatabase::RequirementBuilder builder;
    };
    // Fails without touching the database, so whatever has to be undone in that case was written
    // before the builder was called.
    auto throwingBuilder = [](dao::Database&, long long, long long) -> requirement::CopyInfo {
        throw dao::DaoError(dao::errGeneric, "сбой");
    };
    // The three cases break the run at different places: a trigger refuses the MENUTR row, the
    // builder throws, and a supplier is already present. The last shows that samples are not mixed
    // with a user's own rows.
    const Case cases[] = {
        {"step 5", [&] { db().execute("CREATE TRIGGER fail5 BEFORE INSERT ON MENUTR BEGIN SELECT RAISE(ABORT, 'сбой'); END"); },
         fakeBuilder},
        {"the builder", [] {}, throwingBuilder},
        {"a target table not empty", [&] { db().execute("INSERT INTO supplier (sname) VALUES ('Свой')"); }, fakeBuilder},
    };
    // Filled once for all cases: a failed run must leave the books usable for the next one.
    fillBooks();
    for (const Case& c : cases) {
        test::messages().clear();
        // Takes away what an earlier case prepared, so that each case fails for its own reason.
        db().execute("DROP TRIGGER IF EXISTS fail5");
        db().execute("DELETE FROM supplier");
        c.prepare();
        EXPECT_FALSE(FillSampleDocuments(db(), c.builder)) << c.name;
        // An assert, because the next check reads the last message. One failure must not be
        // reported a second time by an outer step.
        ASSERT_EQ(test::messages().shown.size(), 1u) << c.name;
        EXPECT_TRUE(test::messages().lastText().startsWith(kFailure)) << c.name;
        // The list spans the steps before and after the builder as well as its working table, so
        // rows left by a partial undo would show up.
        for (const char* table : {"day_menu", "day_menu_point", "quantity_eating", "MENUTM", "MENUTR", "menutr1"})
            EXPECT_EQ(count(QString("SELECT count(*) FROM %1").arg(table)), 0) << c.name << " " << table;
        // The run adds the eating "ОБЕД" itself when there is no plan menu, so that row has to
        // disappear too.
        EXPECT_EQ(count("SELECT count(*) FROM eating"), 0) << c.name;
    }
}

TEST_F(SampleDocuments, TheWriteOffTakesNoMoreThanABatchHolds) {
    struct Case {
        const char* name;
        double batch1, spent1, batch2;
        long long batch;
        double quantity;
    };
    // The line takes 5, or the whole remainder if less is left. From 17 with 5 spent, 12 remain
    // and 5 are taken; from 8, 3 remain and 3 are taken. A remainder of 0.0000001 counts as none,
    // so batch 2 is used. Batch 0 stands for no line at all.
    const Case cases[] = {
        {"12 left", 17, 5, 7, 1, 5},
        {"3 left", 8, 5, 7, 1, 3},
        {"nothing left in batch 1", 5, 5, 7, 2, 5},
        {"a hair left counts as nothing", 5, 4.9999999, 7, 2, 5},
        {"nothing anywhere", 5, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The rows below use fixed ids, so those of the previous case have to go first.
        for (const char* table : {"receipt", "storage", "expence_docum", "expense"})
            db().execute(QString("DELETE FROM %1").arg(table));
        db().execute("INSERT INTO receipt (id, rdate, status) VALUES (1, ?1, -1)", {kToday});
        db().execute("INSERT INTO storage (id, id_product, quantity, id_receipt, status, date_realization) VALUES "
                     "(1, 1, ?1, 1, 0, ?3), (2, 1, ?2, 1, 0, ?3)",
                     {c.batch1, c.batch2, kToday.addDays(1)});
        db().execute("INSERT INTO expence_docum (id, ddate, status) VALUES (1, ?1, -1)", {kToday});
        // The expense is booked on batch 1 alone, so batch 2 keeps its full quantity.
        db().execute("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (1, ?1, 1)", {c.spent1});
        const auto line = newdatabase::SampleWriteOffLine(db(), kToday);
        // Stops the test if a line is there when none is expected, or the other way round; after
        // that an empty result just means the case is done.
        ASSERT_EQ(line.has_value(), c.batch != 0) << c.name;
        if (!line) continue;
        EXPECT_EQ(line->batchId, c.batch) << c.name;
        EXPECT_DOUBLE_EQ(line->quantity, c.quantity) << c.name;
    }
}

TEST_F(SampleDocuments, TheSamplePackageGivesConsistentDocuments) {
    const QString package = folder.file(samples::kPackageName);
    ASSERT_TRUE(samples::writeZip(package, samples::samplePackage()));
    // The reference books come from the package here and not from fillBooks, and they must be
    // loaded before the documents that refer to them.
    newdatabase::FillReferenceBooksFromXml(ctx, package, "", false);
    // A marker text: if the fill changed the status line, the comparison after it would fail.
    ui::setStatusText("before");
    // With no builder passed, the default one makes the requirement, so the exact line counts are
    // not fixed below, just how they relate.
    ASSERT_TRUE(FillSampleDocuments(db()));
    EXPECT_EQ(ui::statusText(), "before");  // the menu-requirement is built without its progress text
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();

    EXPECT_GT(count("SELECT count(*) FROM MENUTR_POINT WHERE IDM = 1"), 0);
    EXPECT_GT(count("SELECT count(*) FROM order_point"), 0);
    // Each order line must arrive as one batch.
    EXPECT_EQ(count("SELECT count(*) FROM storage"), count("SELECT count(*) FROM order_point"));
    EXPECT_GT(count("SELECT count(*) FROM expense"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM spisanie_point"), 1);
    EXPECT_EQ(value("SELECT v.shname FROM vitamin_report AS r JOIN vitamin AS v ON v.id = r.id_vitamin").toString(), "C");
    EXPECT_EQ(value("SELECT c.cname FROM vitamin_report AS r JOIN card_recipes AS c ON c.id = r.id_cards_recipes").toString(),
              "Компот из сухофруктов");
    EXPECT_FLOAT_EQ(float(number("SELECT qv FROM vitamin_report")), 40 * 0.005f);

    // The same comparison as with the fake builder, now on lines that the default builder worked
    // out.
    const long long copy = requirement::CopyRequirementToWork(db(), 1, 1, 0).workCopyId;
    EXPECT_DOUBLE_EQ(number("SELECT STOIM FROM MENUTR"), stock::RequirementCost(db(), 1, copy, 0, shell::settings().RoundDigits));
    EXPECT_GT(number("SELECT STOIM FROM MENUTR"), 0);
    requirement::DeleteRequirementCopy(db(), copy);
    // These sums need no filter by document, because the fill makes one document of each kind.
    const std::pair<const char*, const char*> totals[] = {
        {"orders", "SELECT sum(round(cost * quantity, %1)) FROM order_point"},
        {"receipt", "SELECT sum(round(cost * quantity, %1)) FROM storage"},
        {"expence_docum", "SELECT sum(round(s.cost * e.quantity, %1)) FROM expense AS e JOIN storage AS s ON s.id = e.id_storage"},
        {"spisanie", "SELECT sum(round(s.cost * w.quantity, %1)) FROM spisanie_point AS w JOIN storage AS s ON s.id = w.id_storage"},
    };
    for (const auto& [table, lines] : totals)
        EXPECT_DOUBLE_EQ(number(QString("SELECT sum FROM %1").arg(table)), dao::roundHalfEven(number(QString(lines).arg(shell::settings().RoundDigits)),
                                                                            shell::settings().RoundDigits))
            << table;
    EXPECT_GT(number("SELECT sum FROM day_menu"), 0);
    stock::BalanceQuery today;
    today.date = kToday;
    // Quantities worked out from real recipes are less even than the fake ones, so the check for
    // overdrawn batches is repeated here.
    for (const stock::BatchBalance& b : stock::batchBalances(db(), today))
        EXPECT_GE(dao::roundHalfEven(b.balance, 3), 0) << b.batchId;
}

}  // namespace
