/*
 * Checks the column layouts of the list windows, where the master list and, for some kinds, a
 * detail list are described by parallel arrays. The layout tests pass a kind and a context built
 * in memory to BuildListLayout and compare elements by position; the last test reads the context
 * from a database instead. Vitamins in the context add columns and move the fixed ones behind
 * them, so an expected index depends on how many were passed.
 */
#include "listwindow/layout.h"
#include "listwindow/layouttables.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

LayoutContext context(const QStringList& vitamins = {}, const QString& currency = QStringLiteral("руб.")) {
    return {currency, vitamins, QStringLiteral("Масса порции")};
}

// Arrays that the layouts give fewer elements than columns.
struct ShortArray {
    int kind;
    bool detail;
    int numericSize;
};
// Kind 4 has five numeric marks in its detail list and kind 57 has four in its master list; a list
// that is not named here must have one mark per column.
const ShortArray kShortNumeric[] = {{4, true, 5}, {57, false, 4}};

int expectedNumericSize(int kind, bool detail, int columns) {
    for (const ShortArray& s : kShortNumeric)
        if (s.kind == kind && s.detail == detail) return s.numericSize;
    return columns;
}

void expectShape(const ColumnArrays& a, int kind, bool detail, const char* what) {
    const int n = int(a.captions.size());
    SCOPED_TRACE(testing::Message() << "kind " << kind << " " << what);
    // The first and the last column are checked separately below, so they must be two different
    // ones. A failed ASSERT leaves just this function, and the calling loop goes on with the next
    // layout.
    ASSERT_GE(n, 2);
    EXPECT_EQ(a.widthDivisors.size(), n);
    EXPECT_EQ(a.minWidths.size(), n);
    EXPECT_EQ(a.alignments.size(), n);
    EXPECT_EQ(a.fields.size(), n);
    EXPECT_EQ(a.numeric.size(), expectedNumericSize(kind, detail, n));
    // The item column carries nothing and is never seen.
    EXPECT_EQ(a.captions[0], "");
    EXPECT_EQ(a.fields[0], "");
    EXPECT_EQ(a.widthDivisors[0], 0);
    EXPECT_EQ(a.minWidths[0], 0);
    // The key column is last and hidden.
    EXPECT_EQ(a.widthDivisors[n - 1], 0);
    EXPECT_EQ(a.minWidths[n - 1], 0);
    for (int alignment : a.alignments) EXPECT_TRUE(alignment >= 0 && alignment <= 2);
}

TEST(ListLayouts, EveryKindHasParallelArraysWithTheKeyColumnLastAndHidden) {
    EXPECT_EQ(KindLayouts().size(), 39u);
    // Both A/E and the currency у.е./шт contain a slash. If either were split there, the captions
    // would no longer match the other arrays in length.
    for (const QStringList& vitamins : {QStringList{}, QStringList{"B1", "A/E"}}) {
        for (const KindLayout& k : KindLayouts()) {
            const ListLayout layout = BuildListLayout(k.kind, context(vitamins, "у.е./шт"));
            expectShape(layout.master(), k.kind, false, "master");
            if (HasDetailList(k.kind)) {
                expectShape(layout.detail(), k.kind, true, "detail");
            } else {
                EXPECT_TRUE(layout.DetailCaptions.isEmpty()) << k.kind;
            }
        }
    }
}

TEST(ListLayouts, KindsWithADetailListAreTheEight) {
    QList<int> kinds;
    for (const KindLayout& k : KindLayouts())
        if (HasDetailList(k.kind)) kinds << k.kind;
    EXPECT_EQ(kinds, (QList<int>{2, 4, 5, 6, 8, 14, 15, 19}));
}

TEST(ListLayouts, VitaminColumnsStandWhereTheyBelongEvenWithASlashInAName) {
    const QStringList vitamins{"B1", "A/E"};
    const ListLayout dishes = BuildListLayout(2, context(vitamins));
    // Fourteen fixed columns plus one for each of the two vitamins. The pair goes in at 10 and 11,
    // which moves the key column from 13 to 15.
    ASSERT_EQ(dishes.DetailCaptions.size(), 16);
    EXPECT_EQ(dishes.DetailCaptions[9], "Факт. стоимость, руб.");
    EXPECT_EQ(dishes.DetailCaptions[10], "B1, мг");
    EXPECT_EQ(dishes.DetailCaptions[11], "A/E, мг");
    // Index 11 is checked in each of the parallel arrays, because a vitamin entry left out of one
    // of them would shift its later elements against the captions.
    EXPECT_EQ(dishes.DetailFields[11], "$A/E");
    EXPECT_EQ(dishes.DetailWidthDivisors[11], 20);
    EXPECT_EQ(dishes.DetailMinWidths[11], 200);
    EXPECT_EQ(dishes.DetailAlignments[11], 2);
    EXPECT_EQ(dishes.DetailNumeric[11], 1);
    EXPECT_EQ(dishes.DetailCaptions[12], "Плановая стоимость на выход блюда, г., руб.");
    EXPECT_EQ(dishes.DetailFields[15], "rid");

    const ListLayout cards = BuildListLayout(32, context(vitamins));
    // Here each vitamin gives two columns, so 18 fixed columns become 22. The first pair stands at
    // 8 and 9 with $ fields; the second, with # fields, would start at 15 but is moved to 17 by
    // the first.
    ASSERT_EQ(cards.MasterCaptions.size(), 22);
    EXPECT_EQ(cards.MasterCaptions[7], "Калорийность на 100 г");
    EXPECT_EQ((QStringList{cards.MasterFields[8], cards.MasterFields[9]}), (QStringList{"$B1", "$A/E"}));
    EXPECT_EQ(cards.MasterCaptions[12], "План. стоимость на 100 г., руб.");
    EXPECT_EQ(cards.MasterCaptions[16], "% потери Э");
    EXPECT_EQ((QStringList{cards.MasterCaptions[17], cards.MasterCaptions[18]}), (QStringList{"B1,%", "A/E,%"}));
    EXPECT_EQ((QStringList{cards.MasterFields[17], cards.MasterFields[18]}), (QStringList{"#B1", "#A/E"}));
    EXPECT_EQ(cards.MasterCaptions[21], "id");

    const ListLayout norms = BuildListLayout(38, context(vitamins));
    ASSERT_EQ(norms.MasterCaptions.size(), 9);
    EXPECT_EQ(norms.MasterFields[6], "$B1");
    EXPECT_EQ(norms.MasterFields[8], "IDF");
}

TEST(ListLayouts, WithoutVitaminsTheFixedColumnsFollowEachOther) {
    const ListLayout dishes = BuildListLayout(2, context());
    ASSERT_EQ(dishes.DetailCaptions.size(), 14);
    EXPECT_EQ(dishes.DetailCaptions[8], "Калорийность, ккал");
    EXPECT_EQ(dishes.DetailFields[10], "price");
    EXPECT_EQ(dishes.DetailCaptions[13], "id");
    const ListLayout cards = BuildListLayout(32, context());
    ASSERT_EQ(cards.MasterCaptions.size(), 18);
    // Without vitamins this column takes the place where the first pair would begin, and the one
    // at 15 follows where the second pair would stand.
    EXPECT_EQ(cards.MasterCaptions[8], "Вид обработки");
    EXPECT_EQ(cards.MasterCaptions[15], "Технология приготовления");
    EXPECT_EQ(BuildListLayout(38, context()).MasterCaptions[6], "IDF");
}

// The currency is put in as given, slash included. Without one, the punctuation before it stays,
// as in "Сумма, ". Kind 55 shows no currency: it takes the portion mass title from the context and
// adds the unit, so both runs expect the same caption.
TEST(ListLayouts, CaptionsTakeTheCurrencyAndThePortionMassTitleAsTheyAre) {
    struct Case {
        int kind;
        bool detail;
        int element;
        const char* withCurrency;
        const char* without;
    } cases[] = {
        {2, false, 5, "Плановая стоимость на 100 г., руб/коп", "Плановая стоимость на 100 г., "},
        {11, false, 5, "Сумма, руб/коп", "Сумма, "},
        {12, false, 11, "Плановая цена, руб/коп", "Плановая цена, "},
        {19, true, 5, "Цена, руб/коп", "Цена, "},
        {52, false, 2, "Стоимость,руб/коп", "Стоимость,"},
        {55, false, 2, "Масса порции, г", "Масса порции, г"},
    };
    for (const Case& c : cases) {
        for (bool named : {true, false}) {
            const ListLayout layout = BuildListLayout(c.kind, context({}, named ? "руб/коп" : ""));
            const QStringList captions = c.detail ? layout.DetailCaptions : layout.MasterCaptions;
            EXPECT_EQ(captions.value(c.element), QString::fromUtf8(named ? c.withCurrency : c.without)) << c.kind;
        }
    }
}

// A detail column number of 0 does not mean that there is no detail list: kinds 4, 6, 8 and 19
// have one and still get 0.
TEST(ListLayouts, SortColumnsAndRecordSourcesAsTheLoadLeavesThem) {
    struct Case {
        int kind;
        int master;
        int detail;
    } cases[] = {{0, 2, 0}, {2, 2, 2}, {4, 2, 0}, {5, 2, 2}, {6, 1, 0}, {7, 1, 0}, {8, 2, 0}, {11, 4, 0},
                 {14, 2, 2}, {15, 2, 2}, {19, 2, 0}, {31, 3, 0}, {55, 1, 0}, {57, 4, 0}, {59, 1, 0}};
    for (const Case& c : cases) {
        const ListLayout layout = BuildListLayout(c.kind, context());
        EXPECT_EQ(layout.MasterColumnNo, c.master) << c.kind;
        EXPECT_EQ(layout.DetailColumnNo, c.detail) << c.kind;
        EXPECT_FALSE(layout.MasterSortDescending);
    }
    EXPECT_EQ(BuildListLayout(0, context()).RecordSource, "type_meal");
    for (int kind : {2, 4, 5, 6, 31, 32, 52, 55}) EXPECT_TRUE(BuildListLayout(kind, context()).RecordSource.isEmpty()) << kind;
    for (int kind : {2, 4, 8, 14, 15}) EXPECT_TRUE(BuildListLayout(kind, context()).MasterSingleSelection) << kind;
    for (int kind : {0, 5, 6, 12}) EXPECT_FALSE(BuildListLayout(kind, context()).MasterSingleSelection) << kind;
}

TEST(ListLayouts, NotedDetailsOfSingleKinds) {
    const ListLayout meals = BuildListLayout(0, context());
    EXPECT_EQ(meals.MasterCaptions, (QStringList{"", "Наименование", "id"}));
    // Kind 3 ends its key caption with a space, and the comparison is exact, so trimming the
    // captions would fail here.
    EXPECT_EQ(BuildListLayout(3, context()).MasterCaptions.last(), "id ");
    EXPECT_EQ(BuildListLayout(12, context()).MasterCaptions[8], QString::fromUtf8("C") + "рок хранения");
    const ListLayout plan = BuildListLayout(6, context());
    EXPECT_EQ(plan.DetailCaptions[1], "Прием пищи");
    EXPECT_EQ(plan.DetailFields[1], "ename");
    EXPECT_EQ(plan.DetailCaptions[4], "cardId");
    // A kind without a layout opens with no column at all.
    const ListLayout fats = BuildListLayout(62, context());
    EXPECT_TRUE(fats.MasterCaptions.isEmpty());
    EXPECT_EQ(fats.MasterColumnNo, 1);
    EXPECT_TRUE(fats.RecordSource.isEmpty());
}

TEST(ListLayoutContext, ReadsTheMainCurrencyAndTheVitaminsTakingPartInIdOrder) {
    test::FreshDatabase fresh;
    dao::Database& db = fresh.db();
    db.execute("DELETE FROM vitamin");
    db.execute("DELETE FROM valuta");
    // Ca is added before B1 although its id is higher, so the expected B1, Ca shows the sorting by
    // id. Fe is left out because its ispCard is 0.
    db.execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (5, 'Кальций', 'Ca', -1), (2, 'Тиамин', 'B1', -1), "
               "(3, 'Железо', 'Fe', 0)");
    EXPECT_EQ(ReadLayoutContext(2).currencyShortName, "");
    db.execute("INSERT INTO valuta (namev, shnamev, status) VALUES ('Доллар', 'долл.', 0), ('Рубль', 'руб.', -1), "
               "('Евро', 'евро', -1)");
    const LayoutContext dishes = ReadLayoutContext(2);
    // Two rows have status -1, and the one added first gives the name.
    EXPECT_EQ(dishes.currencyShortName, "руб.");
    EXPECT_EQ(dishes.vitamins, (QStringList{"B1", "Ca"}));
    // Kinds that show neither leave the database alone.
    const LayoutContext groups = ReadLayoutContext(10);
    // Both tables have rows by now, so empty values mean that kind 10 did not read them.
    EXPECT_TRUE(groups.currencyShortName.isEmpty());
    EXPECT_TRUE(groups.vitamins.isEmpty());
}

}  // namespace
