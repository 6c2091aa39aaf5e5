/*
 * Checks the helpers behind the editor's fields without opening a dialog: how values become text,
 * how names are numbered, how plan days and passwords are read, and which rows the queries select.
 * The first group calls functions on plain values, while the second needs a database, since its
 * dates, sums and lists come from rows that each test inserts.
 */
#include "fixture.h"

#include "platform/crypto/password.h"
#include "recordeditor/fieldvalues.h"
#include "recordeditor/rowquery.h"
#include "shell/combo.h"
#include "shell/combosql.h"

#include <QDateTime>

using namespace recordeditor;

TEST(FieldValues, ValuesAsTheFieldsShowThem) {
    EXPECT_EQ(valueText(QVariant()), QString());
    // A null that carries a type must look like one without a type: empty, and not the 0 a double
    // would convert to.
    EXPECT_EQ(valueText(QVariant(QMetaType(QMetaType::Double))), QString());
    EXPECT_EQ(valueText(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(valueText(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    // The hour has no leading zero, unlike the day and month, and the seconds are shown even when
    // they are zero.
    EXPECT_EQ(valueText(QDateTime(QDate(2024, 3, 5), QTime(8, 30))), QStringLiteral("05.03.2024 8:30:00"));
}

TEST(FieldValues, AmountIsRoundedHalfToEven) {
    // 2.5 goes down to 2 and 3.5 up to 4, each to the even neighbour. With two digits, 3 * 1.115 =
    // 3.345 gives 3,34.
    EXPECT_EQ(amountText(5, 0.5, 0), QStringLiteral("2"));
    EXPECT_EQ(amountText(7, 0.5, 0), QStringLiteral("4"));
    EXPECT_EQ(amountText(3, 1.115, 2), QStringLiteral("3,34"));
    // A missing quantity counts as zero, and the result is a plain 0 without decimals.
    EXPECT_EQ(amountText(QVariant(), 4, 2), QStringLiteral("0"));
}

TEST(FieldValues, EqualNamesAreNumbered) {
    // The three "A" are numbered in order and the single "B" is left alone. A repeated name that
    // already ends in a number is not numbered again, and "a" differs from "A" because case
    // counts.
    QStringList texts = {"A", "B", "A", "A", "C [2]", "C [2]", "a"};
    numberEqualNames(texts);
    EXPECT_EQ(texts, (QStringList{"A [1]", "B", "A [2]", "A [3]", "C [2]", "C [2]", "a"}));
}

TEST(FieldValues, PlanDaysGiveTheirMenuTypes) {
    EXPECT_EQ(planDayMenuTypes(QStringLiteral("3*12/5*14")), (QList<qint64>{3, 5}));
    // The slash at the end adds no empty entry.
    EXPECT_EQ(planDayMenuTypes(QStringLiteral("3*12/")), (QList<qint64>{3}));
    // An entry counts only if a number stands before an asterisk. The first has text there and the
    // second has no asterisk, so both are dropped and no such text reaches the query condition
    // built from the list.
    EXPECT_EQ(planDayMenuTypes(QStringLiteral("x) or 1=1 --*4/7")), QList<qint64>{});
    EXPECT_TRUE(planDayMenuTypes(QString()).isEmpty());
}

TEST(FieldValues, PasswordsAreKeptAsSaltedHashes) {
    // Two empty inputs give no hash, so a caller can tell that no password was entered.
    EXPECT_FALSE(passwordEntry({}, {}).hash);
    // The two words look alike, but the second ends in a Latin "a", so they have to count as
    // different.
    EXPECT_TRUE(passwordEntry(QStringLiteral("тайна"), QStringLiteral("тайнa")).mismatch);
    const PasswordEntry entry = passwordEntry(QStringLiteral("тайна"), QStringLiteral("тайна"));
    ASSERT_TRUE(entry.hash);
    EXPECT_NE(*entry.hash, QStringLiteral("тайна"));
    // The salt makes the hash unpredictable, so it is checked by verifying the password and not
    // against a fixed text.
    EXPECT_TRUE(crypto::verifyPassword(*entry.hash, QStringLiteral("тайна")));
}

class FieldValuesDb : public test::EditorDb {};

TEST_F(FieldValuesDb, SellByDateAddsTheStorageTime) {
    struct Case {
        int time;
        int period;
        QDate start;
        QDate expected;
    };
    // Period 1 is turned into whole days: 40 adds two and 30 adds one, as 40/24 and 30/24 round.
    // The cases with periods 4 and 5 land on a day the target month lacks and take its last day
    // instead. An unknown period, 9, leaves the date as it was.
    for (const Case& c : std::vector<Case>{{40, 1, {2024, 1, 10}, {2024, 1, 12}},
                                           {30, 1, {2024, 1, 10}, {2024, 1, 11}},
                                           {2, 3, {2024, 1, 10}, {2024, 1, 24}},
                                           {1, 4, {2024, 1, 31}, {2024, 2, 29}},
                                           {1, 5, {2024, 2, 29}, {2025, 2, 28}},
                                           {3, 9, {2024, 1, 10}, {2024, 1, 10}}}) {
        const long long product = insert("products", {"pname", "time_storage", "time_period"}, {"П", c.time, c.period});
        EXPECT_EQ(sellByDate(db(), product, c.start), c.expected) << c.time << " " << c.period;
    }
    // A product that does not exist also gives back the start date instead of an invalid one.
    EXPECT_EQ(sellByDate(db(), 999999, QDate(2024, 1, 10)), QDate(2024, 1, 10));
}

TEST_F(FieldValuesDb, MealShareSumOfANewMenuType) {
    db().execute(QStringLiteral("DELETE FROM rasps_call"));
    // With no shares stored, the sum is taken as the full 100 and not as 0.
    EXPECT_EQ(mealShareSumText(db()), QStringLiteral("100"));
    insert("rasps_call", {"id_eating", "status", "proz1", "proz2"}, {1, 0, 25, 0});
    // The status decides which column counts: the first row adds its proz1 of 25 and this one its
    // proz2 of 70, which makes 95. Adding proz1 throughout would give 55.
    insert("rasps_call", {"id_eating", "status", "proz1", "proz2"}, {2, -1, 30, 70});
    EXPECT_EQ(mealShareSumText(db()), QStringLiteral("95"));
}

TEST_F(FieldValuesDb, EatersOfADayMenuFollowItsPlanDays) {
    db().execute(QStringLiteral("DELETE FROM type_eating"));
    for (int menuType : {3, 5, 7})
        insert("type_eating", {"ename", "shname", "status", "id_type_menu"},
               {QStringLiteral("Тип %1").arg(menuType), QStringLiteral("Т%1").arg(menuType), -1, menuType});
    // Runs the whole path from the plan days text through the parsed types and the condition to
    // the filled list.
    const auto listed = [](const QString& planDays) {
        shell::ComboItemList list;
        shell::FillCombo(list, 60, false, 0, true, 0, shell::EaterMenuTypeCondition(planDayMenuTypes(planDays)));
        QStringList texts;
        for (const shell::ComboItem& item : list.items) texts << item.text;
        return texts;
    };
    EXPECT_EQ(listed(QStringLiteral("3*12/5*14")), (QStringList{"Т3", "Т5"}));
    EXPECT_EQ(listed(QString()), (QStringList{"Т3", "Т5", "Т7"}));
}

TEST_F(FieldValuesDb, RowQueriesSelectTheLineAndTheGridCell) {
    RowQuery q = RecordSql(24, insert("storage", {"id_product", "quantity"}, {1, 4}));
    EXPECT_EQ(db().openRecordset(q.sql, q.params)->value(QStringLiteral("quantity")).toDouble(), 4);
    EXPECT_TRUE(RecordSql(58).sql.contains(QStringLiteral("INF")));

    GridCell cell{.dishId = 10, .productId = 20, .copyId = 1};
    // The meal may already be in the test database, so an existing row is kept.
    db().execute("INSERT OR IGNORE INTO eating (id, ename) VALUES (4, 'Обед')");
    for (int type : {1, 2})
        insert("menutr_point1", {"idm1", "id_card", "id_product", "id_type_eating", "id_eating", "kol", "kolv"},
               {1, 10, 20, type, 4, 10 * type, 100 * type});
    // Same cell but another idm1. If the query ignored copyId, the first sum would be 1030 instead
    // of 30.
    insert("menutr_point1", {"idm1", "id_card", "id_product", "id_type_eating", "id_eating", "kol", "kolv"}, {2, 10, 20, 1, 4, 1000, 1000});
    q = RecordSql(46, 0, cell);
    dao::RecordsetPtr rs = db().openRecordset(q.sql, q.params);
    EXPECT_EQ(rs->value(QStringLiteral("k")).toDouble(), 30);
    EXPECT_EQ(rs->value(QStringLiteral("kv")).toDouble(), 300);
    // Narrowing to one eater type and meal leaves the second row alone, so the sum falls from 30
    // to 20.
    cell.eaterTypeId = 2;
    cell.menuStatus = 2;
    cell.mealId = 4;
    q = RecordSql(46, 0, cell);
    EXPECT_EQ(db().openRecordset(q.sql, q.params)->value(QStringLiteral("k")).toDouble(), 20);
    cell.mealId = 5;
    q = RecordSql(46, 0, cell);
    // A meal without entries has to give no row at all. A bare SUM would still return one row
    // holding a null.
    EXPECT_TRUE(db().openRecordset(q.sql, q.params)->eof());
}
