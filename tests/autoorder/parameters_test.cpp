// The automatic-order parameters: the quantity, the reconciliation at opening and the saving.

#include "autoorder/parameters.h"
#include "autoorderfixture.h"

#include <gtest/gtest.h>

using namespace autoordertest;

namespace {

// A comma and a dot both separate the fraction, which is cut off and not rounded: "2,7" gives 2.
// The range applies to what is left, so "0,6" becomes 0 and is refused. Two separators, inner
// spaces, letters and a minus sign give no quantity. The bounds are tested on both sides, with
// 32767 accepted and 32768 refused.
TEST(QuantityTest, WholePartFromOneTo32767) {
    const struct {
        const char* text;
        std::optional<int> quantity;
    } cases[] = {
        {"", std::nullopt},   {"0", std::nullopt},   {"0,6", std::nullopt}, {"-1", std::nullopt},
        {"1 2", std::nullopt}, {"a", std::nullopt},  {"32768", std::nullopt}, {"1,2,3", std::nullopt},
        {"2,7", 2},           {"1.5", 1},            {"32767", 32767},      {"5", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(autoorder::ParseQuantity(QString::fromUtf8(c.text)), c.quantity) << c.text;
}

class ParametersTest : public ::testing::Test {
protected:
    // Returns pairs of eater type id and quantity sorted by id, so expected lists must name the
    // eater types in the order they were created.
    std::vector<std::pair<long long, int>> stored() {
        std::vector<std::pair<long long, int>> out;
        auto rs = s.db().openRecordset(QStringLiteral("SELECT id_type_eating, kol FROM AVTZAK_POINT ORDER BY id_type_eating"));
        for (; !rs->eof(); rs->moveNext()) out.emplace_back(rs->value(0).toLongLong(), rs->value(1).toInt());
        return out;
    }
    // The table name is put into the SQL text because SQLite cannot bind a table name as a
    // parameter. Pass literal names only.
    double count(const char* table) { return s.numberOf(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))); }

    OrderDb s;
    long long garden = s.menuType(QStringLiteral("Сад"));
    long long nursery = s.menuType(QStringLiteral("Ясли"));
    long long gardenKids = s.eaterType(garden, QStringLiteral("Дети"));
    long long nurseryKids = s.eaterType(nursery, QStringLiteral("Дети"));  // the same short name
};

TEST_F(ParametersTest, OpeningReconcilesWithTheEaterTypesEvenWhenCancelled) {
    const long long gone = s.menuType(QStringLiteral("Закрыт"));
    // 999 has no eater type behind it, and neither has 998 under the menu type "Закрыт". Opening
    // must remove both, drop the parameter row left without eater types, and add the new garden
    // type with quantity 0.
    s.parameters(garden, 4, {{gardenKids, 20}, {999, 3}});
    s.parameters(gone, 4, {{998, 1}});
    const long long added = s.eaterType(garden, QStringLiteral("Новые"));

    EXPECT_EQ(autoorder::LoadParameters(s.db()), 4);
    // AVTZAK1 is the working copy that editing uses, and discarding empties it. The reconciled
    // rows in AVTZAK and AVTZAK_POINT stay, because loading has already written them.
    autoorder::DiscardParameters(s.db());
    EXPECT_EQ(stored(), (std::vector<std::pair<long long, int>>{{gardenKids, 20}, {added, 0}}));
    EXPECT_EQ(count("AVTZAK"), 1);
    EXPECT_EQ(count("AVTZAK1"), 0);
    const auto tabs = autoorder::ParameterTabs(s.db());
    // The garden and the nursery get tabs because they have eater types, even though the nursery
    // has no stored parameters. "Закрыт" has none and gets no tab.
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].name, QStringLiteral("Сад"));
}

TEST_F(ParametersTest, FirstShowingAddsUncountedRowsAndQuantitiesKeepToTheirMenuType) {
    EXPECT_EQ(autoorder::LoadParameters(s.db()), autoorder::kDefaultDaysAhead);
    EXPECT_FALSE(autoorder::ParametersInUse(s.db()));
    // Showing a menu type with nothing stored creates its working rows, not counted and with no
    // quantity entered. Later calls to SetCounted and SetQuantity build on them.
    const auto view = autoorder::ShowMenuType(s.db(), garden, 3);
    EXPECT_FALSE(view.counted);
    ASSERT_EQ(view.eaters.size(), 1u);
    EXPECT_FALSE(view.eaters[0].entered);
    autoorder::ShowMenuType(s.db(), nursery, 3);
    // The two eater types share the name "Дети", so a quantity must be matched by id and menu
    // type. The nursery's 7 and the garden's 12 would otherwise overwrite each other.
    autoorder::SetQuantity(s.db(), nursery, nurseryKids, 7, 0, 3);
    autoorder::SetQuantity(s.db(), garden, gardenKids, 12, 0, 3);
    autoorder::SetCounted(s.db(), nursery, true);
    autoorder::SetCounted(s.db(), garden, true);
    // Rows of the garden split by the nursery's: still one parameter row each.
    const long long extra = s.eaterType(garden, QStringLiteral("Группа"));
    autoorder::SetQuantity(s.db(), garden, extra, 2, 0, 3);
    autoorder::SetCounted(s.db(), garden, true);
    // The 2 given here wins over the 3 passed while editing, and it is written to the rows of both
    // menu types.
    autoorder::SaveParameters(s.db(), true, 2);

    EXPECT_EQ(count("AVTZAK"), 2);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM AVTZAK WHERE day = 2")), 2);
    EXPECT_EQ(stored(), (std::vector<std::pair<long long, int>>{{gardenKids, 12}, {nurseryKids, 7}, {extra, 2}}));
    // Three quantity rows hang on two parameter rows: gardenKids and extra share the garden's, and
    // nurseryKids has the nursery's.
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(DISTINCT IDAvt) FROM AVTZAK_POINT")), 2);
}

TEST_F(ParametersTest, SavingWithTheAutomaticOrderOffEmptiesBoth) {
    s.parameters(garden, 3, {{gardenKids, 20}});
    autoorder::LoadParameters(s.db());
    EXPECT_TRUE(autoorder::ParametersInUse(s.db()));
    // With false the loaded parameters are not written back, and the rows stored before are
    // deleted as well.
    autoorder::SaveParameters(s.db(), false, 3);
    EXPECT_EQ(count("AVTZAK"), 0);
    EXPECT_EQ(count("AVTZAK_POINT"), 0);
}

TEST_F(ParametersTest, StoreAndUncountedMenuTypes) {
    autoorder::LoadParameters(s.db());
    autoorder::ShowMenuType(s.db(), garden, 3);
    autoorder::ShowMenuType(s.db(), nursery, 3);
    // Only the garden is marked as counted, so the nursery is not saved although it was shown. The
    // garden's quantity was never entered and is stored as 0.
    autoorder::SetCounted(s.db(), garden, true);
    autoorder::SetStore(s.db(), garden, 5);
    autoorder::SaveParameters(s.db(), true, 3);
    EXPECT_EQ(count("AVTZAK"), 1);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT id_storge FROM AVTZAK")), 5);
    EXPECT_EQ(stored(), (std::vector<std::pair<long long, int>>{{gardenKids, 0}}));
}

}  // namespace
