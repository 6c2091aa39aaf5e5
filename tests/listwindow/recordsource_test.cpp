/*
 * Checks the way from a list kind and its inputs to the cells a list shows. The layout of the kind
 * names the columns and the record source, PrepareRecordSource turns that source and the inputs
 * into SQL with parameters, and LoadMasterRows runs it and gives the cells. Tests put rows into
 * the tables, run this chain through rows() and compare counts or texts. Two tests call
 * PrepareRecordSource directly, one for what it writes to the database and one to look at the
 * fields of the opened recordset.
 */
#include "listwindow/recordsource.h"

#include "listwindow/layout.h"
#include "listwindow/layouttables.h"
#include "listwindow/refresh.h"
#include "listwindow/stocklist.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

// gtest builds a new fixture for each test, so no test sees the rows of another. Tests that count
// rows still clear the table first, so that rows a new database comes with cannot change the
// result.
class RecordSourceTest : public ::testing::Test {
protected:
    dao::Database& db() { return fresh.db(); }
    // The rows of a kind, as the cells of the layout's columns.
    std::vector<MasterRow> rows(const SourceInputs& in) {
        // The layout comes first because both later steps take it: its RecordSource goes into the
        // SQL and its columns decide the cells.
        const ListLayout layout = BuildListLayout(in.kind, ReadLayoutContext(in.kind));
        return LoadMasterRows(db(), layout, PrepareRecordSource(db(), in, layout.RecordSource));
    }
    SourceInputs period(int kind, QDate from, QDate to) {
        SourceInputs in;
        in.kind = kind;
        in.periodStart = from;
        in.periodEnd = to;
        return in;
    }
    test::FreshDatabase fresh;
};

TEST_F(RecordSourceTest, AJournalListsTheDocumentsOfItsPeriodWithBothEnds) {
    db().execute("DELETE FROM expence_docum");
    // One document lies on each side of the period, one on its first day and one on the evening of
    // its last. The last one matters: compared as plain text, "2024-03-05 18:30:00" sorts after
    // "2024-03-05" and would drop out.
    for (const char* d : {"2024-02-29", "2024-03-01", "2024-03-05 18:30:00", "2024-03-06"})
        db().execute("INSERT INTO expence_docum (ddate, status, sum) VALUES (?1, -1, 10)", {QString::fromLatin1(d)});
    EXPECT_EQ(rows(period(22, QDate(2024, 3, 1), QDate(2024, 3, 5))).size(), 2u);
    // A period whose start is after its end gives no rows; the two dates are not swapped.
    EXPECT_TRUE(rows(period(22, QDate(2024, 3, 6), QDate(2024, 3, 1))).empty());
}

TEST_F(RecordSourceTest, TheRoundingSettingDecidesTheSumsOfTheJournals) {
    db().execute("DELETE FROM spisanie");
    db().execute("INSERT INTO spisanie (wdate, status, sum) VALUES ('2024-03-01', 0, 12.34567)");
    // The setting is text holding the number of decimals. Blanks around it are ignored and "abc"
    // counts as "2". With "0" the sum is rounded to 12 yet shown with four decimals, and "5" also
    // shows four, so 12.34567 becomes 12,3457.
    struct Case {
        const char* setting;
        const char* shown;
    } cases[] = {{"2", "12,35"}, {"1", "12,3"}, {"3", "12,346"}, {"0", "12,0000"},
                 {"5", "12,3457"}, {"abc", "12,35"}, {" 3 ", "12,346"}};
    for (const Case& c : cases) {
        SourceInputs in = period(25, QDate(2024, 3, 1), QDate(2024, 3, 1));
        in.tochOkrugl = QString::fromLatin1(c.setting);
        const std::vector<MasterRow> r = rows(in);
        ASSERT_EQ(r.size(), 1u) << c.setting;
        EXPECT_EQ(r[0].cells[0], "Черновик");
        EXPECT_EQ(r[0].cells[3], QString::fromUtf8(c.shown)) << c.setting;
    }
}

TEST_F(RecordSourceTest, MenuTypesCarryTheNameOfTheirSeason) {
    db().execute("DELETE FROM type_menu");
    // The index in this array is the value stored in sezon; 0 stands for no suffix.
    const char* suffixes[] = {"", " (осенне-зимний)", " (весенне-летний)", " (весенний)", " (летний)",
                              " (зимний)", " (осенний)", " (зимне-весенний)", " (летне-осенний)"};
    for (int s = 0; s <= 8; ++s)
        db().execute("INSERT INTO type_menu (id, tname, status, sezon) VALUES (?1, 'Меню', 1, ?2)", {s + 1, s});
    db().execute("INSERT INTO type_menu (id, tname, status, sezon) VALUES (20, 'Меню', 2, NULL)");
    SourceInputs in;
    in.kind = 35;
    const std::vector<MasterRow> r = rows(in);
    ASSERT_EQ(r.size(), 10u);
    // The menu of season s has id s + 1, so r[s] is its row only while the list keeps the order of
    // the ids. The row with id 20 then comes last, at index 9, and its NULL season adds nothing to
    // the name.
    for (int s = 0; s <= 8; ++s) EXPECT_EQ(r[s].cells[0], "Меню" + QString::fromUtf8(suffixes[s])) << s;
    EXPECT_EQ(r[9].cells[0], "Меню");
    EXPECT_EQ(r[9].cells[1], "по приемам пищи");
}

TEST_F(RecordSourceTest, WithoutAFilterEntryAListShowsTheRowsOfGroupZero) {
    db().execute("DELETE FROM products");
    db().execute("INSERT INTO products (id, pname, id_product_group) VALUES (1, 'Соль', 0), (2, 'Сахар', 3)");
    SourceInputs in;
    in.kind = 14;
    ASSERT_EQ(rows(in).size(), 1u);
    EXPECT_EQ(rows(in)[0].cells[0], "Соль");
    in.group = 3;
    EXPECT_EQ(rows(in)[0].cells[0], "Сахар");
}

TEST_F(RecordSourceTest, TheNormsRefreshTrimsTheGroupNames) {
    db().execute("DELETE FROM norms");
    db().execute("INSERT INTO norms (id, gname, norm) VALUES (1, '  Овощи ', 5), (2, 'Крупы', 3)");
    SourceInputs in;
    in.kind = 8;
    // The result is dropped on purpose: the trimming is a write to the norms table made while the
    // source is prepared, so the check reads the table itself.
    PrepareRecordSource(db(), in, QString());
    EXPECT_EQ(db().scalar("SELECT group_concat(gname, '|') FROM norms ORDER BY id").toString(), "Овощи|Крупы");
}

// Every field a layout names is a field of its kind's record source.
TEST_F(RecordSourceTest, EveryLayoutFieldIsInItsRecordSource) {
    // The id 90 is the group given to every kind below, so a kind that takes its group as a
    // warehouse finds one that exists.
    db().execute("INSERT INTO STORAGES (IDSS, name) VALUES (90, 'Склад')");
    for (const KindLayout& k : KindLayouts()) {
        const ListLayout layout = BuildListLayout(k.kind, ReadLayoutContext(k.kind));
        SourceInputs in = period(k.kind, QDate(2024, 1, 1), QDate(2024, 12, 31));
        in.group = 90;
        const RecordSource source = PrepareRecordSource(db(), in, layout.RecordSource);
        ASSERT_FALSE(source.sql.isEmpty()) << k.kind;
        dao::RecordsetPtr r;
        // Opening the recordset here makes an SQL error show up together with the kind and the
        // statement that caused it.
        ASSERT_NO_THROW(r = db().openRecordset(source.sql, source.params)) << k.kind << " " << source.sql.toStdString();
        // Entry 0 of MasterFields is no column of the cells, so the walk starts at 1 and the cell
        // of entry e is cells[e - 1].
        for (int e = 1; e < layout.MasterFields.size(); ++e) {
            const QString f = layout.MasterFields[e];
            // Names that begin with $ or #, such as the vitamin columns of the cards, are not
            // looked up as fields of the recordset.
            if (f.startsWith('$') || f.startsWith('#')) continue;
            EXPECT_TRUE(r->hasField(f)) << "kind " << k.kind << ": " << f.toStdString();
        }
    }
}

}  // namespace
