// Whether an automatic order is due, and the write-off that comes before it.

#include "autoorderfixture.h"

#include "calc/common.h"
#include "shell/listcodes.h"

#include <gtest/gtest.h>

using namespace autoordertest;

namespace {

const QString kNotice = QStringLiteral("Необходимо выполнить заказ продуктов.");
const QString kNoPlanMenu = QStringLiteral(
    "Невозможно выполнить автоматический заказ продуктов питания, так как не заполнен справочник \"План-меню\".");

// Pins the date that calc reports for as long as the object lives. The destructor hands back an
// empty function, so the pinned day does not carry over into the next test.
struct Clock {
    explicit Clock(const QDate& d) { calc::setClock([d] { return d; }); }
    ~Clock() { calc::setClock({}); }
};

// One row of the gate table. storedDay is the interval before the run and dayAfter the one
// expected after it; they differ when the interval is capped. composes tells whether the user gets
// as far as being asked for a start day.
struct GateCase {
    const char* name;
    bool storeKeeping;
    int storedDay;
    int kol;
    QDate lastOrder;  // invalid: none
    bool approved;
    QDate today;
    bool planMenu;
    std::vector<QString> shown;
    bool composes;
    int dayAfter;
};

class GateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTest, RunsOnlyWhenAnOrderIsDueAndPossible) {
    const GateCase& c = GetParam();
    test::messages().clear();
    OrderDb s;
    // The second argument switches the automatic write-off off, so its question cannot mix with
    // the messages compared below.
    s.settings(c.storeKeeping, true);
    const long long menu = s.menuType(QStringLiteral("Ясли"));
    const long long eater = s.eaterType(menu, QStringLiteral("Дети"));
    const auto days = s.cycle(menu, 3);
    s.parameters(menu, c.storedDay, {{eater, c.kol}});
    if (c.lastOrder.isValid()) s.order(c.lastOrder, c.approved, menu, days[0]);
    s.order(c.today, false, menu, days[0]);  // a later draft never delays an order
    if (c.planMenu) s.planMenuRow(days[0]);
    Clock clock(c.today);
    // With no replies queued the start-day question is recorded and then cancelled, so a filled
    // win.asked is enough to show that composing began.
    ScriptUi win;

    autoorder::AutoOrder(s.db(), win);

    std::vector<QString> shown;
    for (const auto& m : test::messages().shown) shown.push_back(m.text);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(!win.asked.empty(), c.composes);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT day FROM AVTZAK")), c.dayAfter);
}

// An order is due once the last approved one plus the interval, at most 5 days, has been reached.
// From day 1 with 3 days that is day 4, so day 3 is still covered. From 28 January with 5 days it
// is 2 February, so 1 February is too early. With store keeping off the check ends before the cap,
// and the stored 7 stays.
const GateCase kGateCases[] = {
    {"StoreKeepingOff", false, 7, 10, {}, true, day(4), true, {}, false, 7},
    {"DaysCappedAtFive", true, 7, 10, {}, true, day(4), true, {kNotice}, true, 5},
    {"NoEaters", true, 3, 0, {}, true, day(4), true, {}, false, 3},
    {"StillCovered", true, 3, 10, day(1), true, day(3), true, {}, false, 3},
    {"DueOnTheDay", true, 3, 10, day(1), true, day(4), true, {kNotice}, true, 3},
    {"DueRollsIntoNextMonth", true, 5, 10, day(28, 1), true, day(2, 2), true, {kNotice}, true, 5},
    {"NotYetDueOverMonthEnd", true, 5, 10, day(28, 1), true, day(1, 2), true, {}, false, 5},
    {"DraftOrderDoesNotCount", true, 3, 10, day(1), false, day(2), true, {kNotice}, true, 3},
    {"EmptyPlanMenu", true, 3, 10, {}, true, day(4), false, {kNoPlanMenu}, false, 3},
};

// GoogleTest builds test names from these strings, so each must be unique and made of ASCII
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GateTest, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets up an order that is due, with no earlier order and a filled plan-menu, plus a batch whose
// date of day 5 lies before the pinned day 10, which gives the write-off something to take. The
// constructor body may use s because members are initialised before it runs.
class WriteOffBeforeOrderTest : public ::testing::Test {
protected:
    WriteOffBeforeOrderTest() {
        test::messages().clear();
        const long long menu = s.menuType(QStringLiteral("Сад"));
        const long long eater = s.eaterType(menu, QStringLiteral("Дети"));
        s.planMenuRow(s.cycle(menu, 2)[0]);
        s.parameters(menu, 2, {{eater, 5}});
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        s.batch(s.product(QStringLiteral("Молоко"), kg), kg, 2, s.receipt(day(1), true), s.store(QStringLiteral("Склад")),
                day(5));
    }
    OrderDb s;
    Clock clock{day(10)};
    ScriptUi win;
};

TEST_F(WriteOffBeforeOrderTest, YesOpensTheExecutedWriteOffAfterTheNotice) {
    s.settings(true, false);
    // Answers are used in the order the messages appear: Ok for the notice, then Yes for the
    // write-off question. Swapping them would answer the wrong message.
    test::messages().answer(ui::Ok);
    test::messages().answer(ui::Yes);
    autoorder::AutoOrder(s.db(), win);
    ASSERT_EQ(test::messages().shown.size(), 2u);
    EXPECT_EQ(test::messages().shown[0].text, kNotice);
    const long long id = s.numberOf(QStringLiteral("SELECT id FROM spisanie WHERE status = -1"));
    ASSERT_GT(id, 0);
    ASSERT_EQ(win.opened.size(), 1u);
    // The document opened must be the very one that was executed, so its id is read back from the
    // table and compared together with the list code.
    EXPECT_EQ(win.opened[0], std::make_pair(int(shell::ListCodeSpisanie), id));
    EXPECT_EQ(win.asked.size(), 1u);  // the composition follows
}

TEST_F(WriteOffBeforeOrderTest, AutomaticWriteOffSwitchedOffAsksNothing) {
    s.settings(true, true);
    autoorder::AutoOrder(s.db(), win);
    // The single message is the notice. The old batch is still in stock, yet no write-off document
    // is made, and the start-day question comes up as usual.
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(win.opened.empty());
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM spisanie")), 0);
    EXPECT_EQ(win.asked.size(), 1u);
}

}  // namespace
