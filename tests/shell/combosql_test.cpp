// The combo query table: every query runs on a new database file, and its values are bound.
#include "shell/combosql.h"
#include "shell/combostock.h"
#include "support/testsupport.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// Codes whose query reads what no file the program makes holds: the dish sets (complect) and the
// diet flag of menu types (status_diet) are never created, so these lists stay empty.
const QList<int> kNoTableInFile = {33, 35, 36};

}  // namespace

// Walks the codes 0 to 61 and skips those for which comboQuery gives nothing. The others are
// opened on the new file, and the result is matched against the column names ComboSql gives for
// the same code, so the two functions cannot drift apart unnoticed.
TEST(ComboSql, EveryQueryRunsOnANewDatabase) {
    test::FreshDatabase fresh;
    RebuildStockComboViews(fresh.db(), QDate::currentDate());  // code 15 reads "sad"
    int withQuery = 0;
    for (int code = 0; code <= 61; ++code) {
        // The same sample arguments go to every code, whether its query uses them or not.
        const auto q = comboQuery(code, 1, 1, EaterMenuTypeCondition({1, 2}));
        if (!q) continue;
        // Counted before the branch below, so the codes of kNoTableInFile are part of the total of
        // 50.
        ++withQuery;
        if (kNoTableInFile.contains(code)) {
            // A query from the list must fail. Once its table is created, this line fails and the
            // code has to leave the list.
            EXPECT_THROW(fresh.db().openRecordset(q->sql, q->params), dao::DaoError) << code;
            continue;
        }
        // Caught per code, so one broken query is reported by its number and the loop still
        // reaches the rest.
        try {
            dao::RecordsetPtr rs = fresh.db().openRecordset(q->sql, q->params);
            // Mode 1 names the key column, mode 2 the displayed one.
            const QString key = ComboSql(code, 1).toString(), display = ComboSql(code, 2).toString();
            EXPECT_GE(rs->fieldIndex(display), 0) << code << " has no column " << display.toStdString();
            // Code 24 is excused from the key column check only; its display column is still
            // looked up.
            if (code != 24) {
                EXPECT_GE(rs->fieldIndex(key), 0) << code << " has no column " << key.toStdString();
            }
        } catch (const dao::DaoError& e) {
            ADD_FAILURE() << "code " << code << ": " << e.description().toStdString();
        }
    }
    // Guards against a query that disappears: its code would otherwise just be skipped and the
    // loop would pass.
    EXPECT_EQ(withQuery, 50);
}

TEST(ComboSql, ModesAndCodesOutsideTheTable) {
    // An unknown mode of a known code gives an empty string, while a code outside the table gives
    // a null variant.
    EXPECT_EQ(ComboSql(3, 3), QVariant(QString()));
    EXPECT_TRUE(ComboSql(62, 0).isNull());
    EXPECT_TRUE(ComboSql(-1, 1).isNull());
    EXPECT_EQ(ComboSql(31, 0).toString(), QString());
    EXPECT_EQ(ComboSql(31, 1).toString(), QString());
    EXPECT_EQ(ComboSql(48, 1).toString(), QString("id"));
    EXPECT_EQ(ComboSql(48, 2).toString(), QString());
    EXPECT_EQ(ComboSql(26, 1).toString(), QString("IDSS"));
    EXPECT_EQ(ComboSql(26, 2).toString(), QString("name"));
    EXPECT_EQ(ComboSql(5, 0).toString(), QString());
}

TEST(ComboSql, NarrowingValuesAreBoundAtTheMomentOfAsking) {
    auto q = comboQuery(11);
    ASSERT_TRUE(q);
    // The default is bound as a value too: -1 stands in the parameters and must not appear in the
    // SQL text.
    EXPECT_EQ(q->params, QVariantList{-1LL});  // no menu type: no plan days
    EXPECT_FALSE(q->sql.contains("-1"));
    EXPECT_EQ(comboQuery(11, 0, 0, {}, {.PlanMenuTypeId = 7})->params, QVariantList{7LL});

    const ComboNarrowing dish{.NewRowDishId = 4, .CurrentRecordId = 9};
    // The order of the parameters is the dish, the copy mode, the current record. The copy mode is
    // bound as 0 or -1, not as 1.
    EXPECT_EQ(comboQuery(23, 0, 0, {}, dish)->params, (QVariantList{4LL, 0, 9LL}));
    EXPECT_EQ(comboQuery(23, 0, 0, {}, {.NewRowDishId = 4, .CopyRecordMode = true, .CurrentRecordId = 9})->params,
              (QVariantList{4LL, -1, 9LL}));

    // Code 13 takes its value from the second argument, code 41 from the third.
    EXPECT_EQ(comboQuery(13, 5)->params, QVariantList{5LL});
    EXPECT_EQ(comboQuery(41, 0, 12)->params, QVariantList{12LL});
}

TEST(ComboSql, Code60TakesOnlyTheConditionTheProgramBuilds) {
    // The exact text matters, double space included, because comboQuery accepts a condition by its
    // form.
    EXPECT_EQ(EaterMenuTypeCondition({3, 5}), QString(" and ( id_type_menu=3 or  id_type_menu=5)"));
    EXPECT_EQ(EaterMenuTypeCondition({}), QString());
    ASSERT_TRUE(comboQuery(60, 0, 0, EaterMenuTypeCondition({3, 5})));
    EXPECT_TRUE(comboQuery(60, 0, 0, EaterMenuTypeCondition({3, 5}))->sql.contains("id_type_menu=5"));
    // No condition is allowed and still gives a query; text of another form gives none, rather
    // than a query without the condition.
    ASSERT_TRUE(comboQuery(60));
    EXPECT_FALSE(comboQuery(60, 0, 0, " or 1=1"));
    EXPECT_FALSE(comboQuery(60, 0, 0, " and (id_type_menu=3); DROP TABLE products; --"));
}

TEST(ComboSql, RowsOfTheNarrowedQueries) {
    test::FreshDatabase fresh;
    auto& db = fresh.db();
    db.execute("INSERT INTO type_menu (tname, status, sezon) VALUES ('Основное', 1, 2), ('Летнее', 1, 0), ('Диета', 2, 9)");
    db.execute("INSERT INTO days (dname, id_type_menu) VALUES ('День 1', 1), ('День 2', 1), ('День 1', 2)");
    // Collects the display column only. The query is used unchecked, so pass only codes that have
    // one.
    auto rows = [&](int code, qint64 filterId = 0, const ComboNarrowing& narrowing = {}) {
        QStringList out;
        const auto q = comboQuery(code, filterId, 0, {}, narrowing);
        for (auto rs = db.openRecordset(q->sql, q->params); !rs->eof(); rs->moveNext())
            out << rs->value(ComboSql(code, 2).toString()).toString();
        return out;
    };
    // The season is added to the name: 2 and 9 give a suffix, 0 gives none. The expected order is
    // not that of insertion.
    EXPECT_EQ(rows(19), (QStringList{"Диета (летне-осенний)", "Летнее", "Основное (весенне-летний)"}));
    // Type 1 is excluded and "Диета", with status 2, is not offered, which leaves one row.
    EXPECT_EQ(rows(61, 0, {.ExcludeMenuTypeId = 1, .NewMenuTypeId = 1}), QStringList{"Летнее"});
    EXPECT_EQ(rows(55, 1, {.PlanMenuTypeId = 1}), QStringList{"День 2"});
    // Two days share this name; without the filter on menu type 2 all three days would come back.
    EXPECT_EQ(rows(13, 2), QStringList{"День 1"});
}

// Code 43 names each substitute, not the replaced product; code 41 keeps its two fixed entries
// first even when no type of eaters is on allowance.
TEST(ComboSql, SubstitutesByTheirNamesAndTheFixedEaterEntries) {
    test::FreshDatabase fresh;
    auto& db = fresh.db();
    // Joins name and key as "name=key", so a right name with a wrong key fails as well.
    auto entries = [&](int code, qint64 extraId = 0, const ComboNarrowing& narrowing = {}) {
        QStringList out;
        const auto q = comboQuery(code, 0, extraId, {}, narrowing);
        for (auto rs = db.openRecordset(q->sql, q->params); !rs->eof(); rs->moveNext())
            out << rs->value(ComboSql(code, 2).toString()).toString() + "=" + rs->value(ComboSql(code, 1).toString()).toString();
        return out;
    };
    db.execute("INSERT INTO products (id, pname) VALUES (1, 'Молоко'), (2, 'Кефир'), (3, 'Ряженка'), (4, 'Сливки')");
    // The third row has product 1 as the substitute, so "Сливки" must not appear among the
    // substitutes of product 1.
    db.execute("INSERT INTO \"replace\" (id_product, id_product_replace) VALUES (1, 3), (1, 2), (4, 1)");
    EXPECT_EQ(entries(43, 0, {.ReplaceProductId = 1}), (QStringList{"Кефир=2", "Ряженка=3"}));

    // Clears the status of the types a new file already holds, so that only the fixed entries are
    // left.
    db.execute("UPDATE type_eating SET status = 0");
    const QStringList fixed{"Все довольствующиеся=-1", "По типам довольствующихся=0"};
    EXPECT_EQ(entries(41, 12), fixed);
    db.execute("INSERT INTO type_eating (id, ename, shname, status) VALUES (70, 'Ясли', 'Ясли', 0)");
    // Type 70 has status 0 and is listed only because this row ties it to 12, the extra id passed
    // below.
    db.execute("INSERT INTO menutr_point1 (IDM1, id_type_eating) VALUES (12, 70)");
    EXPECT_EQ(entries(41, 12), fixed + QStringList{"Ясли=70"});
}
