/*
 * Checks the search of the list window on three levels: the pattern match, the single search step,
 * and the window's own search over a database. SearchStep does one step for each call and keeps
 * its progress in variables the caller owns, so the tests make several calls and compare the whole
 * sequence of rows and messages. Walk supplies both the rows and those variables from memory. The
 * window tests then check what a hit does to the selection, the detail list and the message boxes.
 */
#include "listwindow/search.h"

#include "listwindow/detaillist.h"
#include "listwindow/events.h"
#include "listwindow/services.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

// The pattern has to cover the whole text, and case is ignored: "мор" does not match "Морковь",
// but "мор*" does.
TEST(LikeMatchTest, PatternCharactersAndCase) {
    struct Case {
        const char* text;
        const char* pattern;
        // Three answers are possible: match, no match, and no value when the pattern itself is
        // malformed, as with the unclosed bracket in "*[ан".
        std::optional<bool> result;
    };
    // "?" stands for one character and "#" for one digit, so "суп #" takes "Суп 7" but not "Суп
    // x". "[!а]" takes a character other than "а", and a range includes what lies between its
    // ends: "б" is in "[а-в]" but not in "[г-я]".
    const Case cases[] = {
        {"Морковь", "*МОР*", true},
        {"Морковь", "мор", false},
        {"Морковь", "мор*", true},
        {"Суп", "с?п", true},
        {"С?п", "с?п", true},
        {"Суп 7", "суп #", true},
        {"Суп x", "суп #", false},
        {"арбуз", "[!а]*", false},
        {"банан", "[!а]*", true},
        {"банан", "[а-в]анан", true},
        {"банан", "[г-я]анан", false},
        {"банан", "*[ан", std::nullopt},  // not a pattern
        {"", "*", true},
    };
    for (const Case& c : cases) EXPECT_EQ(LikeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.result) << c.text << " " << c.pattern;
}

// A list of rows held here, with the state variables of the search.
struct Walk {
    QStringList rows;
    QList<QStringList> groups;  // with groups: the rows of each
    int group = 0;
    // Rows count from 1, as in the outcome of a step. The anchor is where the round over the rows
    // began, and reaching it again ends the round.
    long long position = 1, anchor = 1;
    bool wrapped = false, newCycle = true;
    int hits = 0, startGroup = 0, groupChanges = -1;
    SearchArgs args;

    // The state is bound to the fields of this Walk, so what one step writes is there for the
    // next. With copies, every call would start the search over.
    SearchState state() { return {position, anchor, wrapped, hits, newCycle, startGroup, groupChanges}; }
    SearchList list() {
        SearchList l;
        // The functions read the group at the time of the call, so after chooseGroup the step sees
        // the rows of the new group. They hold this Walk, which must outlive the list.
        l.rows = [this] { return groups.isEmpty() ? rows : groups[group]; };
        l.hasGroups = !groups.isEmpty();
        l.groupCount = int(groups.size());
        l.currentGroup = [this] { return group; };
        l.chooseGroup = [this](int g) { group = g; };
        return l;
    }
    // Each call as "row" or the message.
    QStringList calls(int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            const SearchOutcome o = SearchStep(list(), args, state());
            // A message is looked at before a row. A step that gives neither is written as "-", so
            // it shows up in the comparison. With groups a hit reads "group:row", the group
            // counted from 0 and the row from 1.
            if (!o.message.isEmpty()) out << o.message;
            else if (o.selectedRow > 0) out << (groups.isEmpty() ? QString::number(o.selectedRow) : QStringLiteral("%1:%2").arg(group).arg(o.selectedRow));
            else out << QStringLiteral("-");
        }
        return out;
    }
};

// Rows 1 to 10, with "Суп" at the numbers given and "Каша" elsewhere.
QStringList tenRows(std::initializer_list<int> matching) {
    QStringList rows;
    for (int i = 1; i <= 10; ++i) rows << (std::find(matching.begin(), matching.end(), i) != matching.end() ? "Суп" : "Каша");
    return rows;
}

TEST(SearchStepTest, TheRowsShownAreWalkedRoundOnceFromTheAnchor) {
    struct Case {
        const char* what;
        QStringList rows;
        long long anchor;
        bool forward;
        QStringList expected;
    };
    // With hits in 3 and 7 the calls give 3, 7, the closing message, and then 3 again, because the
    // message also starts a new round. From anchor 5 the walk runs on past row 10 to the top,
    // finds row 2, and ends on coming back to the anchor. When a whole round has no hit, the first
    // call already says so, with a different text.
    const Case cases[] = {
        {"two hits", tenRows({3, 7}), 1, true, {"3", "7", kSearchDoneText, "3"}},
        {"no hit", tenRows({}), 1, true, {kSearchNotFoundText}},
        {"anchor 5, a hit before it", tenRows({2}), 5, true, {"2", kSearchDoneText}},
        {"a hit in the last row wraps", tenRows({10}), 1, true, {"10", kSearchDoneText, "10"}},
        {"backward", tenRows({3, 7}), 10, false, {"7", "3", kSearchDoneText, "7"}},
        {"two rows, the second matching", QStringList{"Каша", "Суп"}, 1, true, {"2", kSearchDoneText}},
        {"no rows", QStringList{}, 1, true, {kSearchEmptyText}},
    };
    for (const Case& c : cases) {
        Walk w;
        w.rows = c.rows;
        // Position and anchor start on the same row, as they do when a search begins.
        w.anchor = w.position = c.anchor;
        w.args = {QStringLiteral("суп"), c.forward, false, false};
        // As many steps are made as results are expected, so a case can stop at the message or go
        // on into the next round.
        EXPECT_EQ(w.calls(int(c.expected.size())), c.expected) << c.what;
    }
}

TEST(SearchStepTest, AWholeFieldMustMatchWhole) {
    Walk w;
    w.rows = {"Суп овощной", "Суп"};
    // The last flag asks for the whole field. "Суп овощной" is then passed over although it
    // contains the word, while case is still ignored.
    w.args = {QStringLiteral("СУП"), true, false, true};
    EXPECT_EQ(w.calls(2), (QStringList{"2", kSearchDoneText}));
}

TEST(SearchStepTest, TheGroupWalkPassesEmptyGroupsAndEndsBackInItsStartGroup) {
    Walk w;
    w.groups = {{"Суп", "Каша"}, {}, {"Каша", "Суп"}};
    w.group = 2;  // start in the last group: on with the first
    w.args = {QStringLiteral("суп"), true, true, false};
    // The walk finds row 2 of group 2, goes round to group 0 for its row 1, passes the empty group
    // 1 and is back in group 2, which ends the round. The fourth call starts again with the same
    // first hit.
    EXPECT_EQ(w.calls(4), (QStringList{"2:2", "0:1", kSearchDoneText, "2:2"}));
    EXPECT_EQ(w.startGroup, 2);

    Walk none;
    none.groups = {{"Каша"}, {}, {"Каша"}};
    none.args = {QStringLiteral("суп"), true, true, false};
    // One call is enough to go through all groups when none has a hit.
    EXPECT_EQ(none.calls(1), (QStringList{kSearchNotFoundText}));

    Walk noGroups;
    noGroups.groups = {};
    SearchList l = noGroups.list();
    // Walk reports groups only when it holds some, so the flag is set by hand to get a list that
    // has groups but none to choose from.
    l.hasGroups = true;
    EXPECT_EQ(SearchStep(l, {QStringLiteral("суп")}, noGroups.state()).message, kSearchEmptyText);
}

class ListSearchTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        test::messages().clear();
    }
};

TEST_F(ListSearchTest, AHitIsSelectedAndFocusedWithoutTheClicksEffects) {
    test::fillReferenceBooks(fresh.db());
    fresh.db().execute(QStringLiteral("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES (2, 'Свекла', 1, 1), (3, 'Лук', 1, 1)"));
    // The search looks up the requested field in nametable, so the table is cut down to one known
    // row for field 1 of this list.
    fresh.db().execute(QStringLiteral("DELETE FROM nametable"));
    fresh.db().execute(QStringLiteral("INSERT INTO nametable (IDNT, namePole, nomTable, xpole) VALUES (1, 'Наименование', ?1, 1)"),
                       {shell::ListCodeProducts});
    frmSprav* w = open(shell::ListCodeProducts);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 3);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
    // Called after the row is set, so that the search starts from it.
    ResetSearchToSelectedRow(*w);
    // No product here has the id 77, so the value survives only if nothing a click does has run.
    w->SelectedRecordId = 77;
    int row = -1;
    // The row is looked up by its name, which keeps the test independent of the order of the list.
    for (int i = 0; i < 3; ++i)
        if (w->Спр->topLevelItem(i)->text(1) == "Лук") row = i;
    ASSERT_GE(row, 0);
    shell::FindRequest request{QStringLiteral("ЛУ"), 1, 0, 0, 0};
    w->поиск(request);
    EXPECT_EQ(w->Спр->currentItem(), w->Спр->topLevelItem(row));
    EXPECT_EQ(w->Спр->selectedItems().size(), 1);
    EXPECT_EQ(w->SelectedRecordId, 77);  // no click ran
    EXPECT_TRUE(test::messages().shown.empty());
    // A field without its nametable row ends the call quietly.
    shell::FindRequest unknown{QStringLiteral("лу"), 9, 0, 0, 0};
    w->поиск(unknown);
    EXPECT_TRUE(test::messages().shown.empty());
}

// The detail list follows the row found: it shows the rows of the found product, not of the one
// that was current before.
TEST_F(ListSearchTest, TheDetailListFollowsTheRowFound) {
    // This has to come after SetUp, where openMainWindow() resets the services, or the detail list
    // would stay without its filler.
    InstallDetailList();
    test::fillReferenceBooks(fresh.db());
    fresh.db().execute(QStringLiteral("INSERT INTO products (id, pname, id_product_group, id_ed_izmer) VALUES (2, 'Яблоки', 1, 1), (3, 'Брюква', 1, 1)"));
    fresh.db().execute(QStringLiteral("INSERT INTO \"replace\" (id, id_product, id_product_replace, pr_weight, repl_weight) VALUES "
                                      "(1, 1, 2, 100, 120), (2, 1, 3, 50, 90), (3, 2, 1, 10, 20)"));
    fresh.db().execute(QStringLiteral("DELETE FROM nametable"));
    fresh.db().execute(QStringLiteral("INSERT INTO nametable (IDNT, namePole, nomTable, xpole) VALUES (1, 'Наименование', ?1, 1)"),
                       {shell::ListCodeReplace});
    frmSprav* w = open(shell::ListCodeReplace);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 3);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(1));  // Морковь: two substitutes
    // Product 1 has two substitutes and product 2 has one, so a detail list left over from the
    // first row would be noticed by its count.
    ASSERT_EQ(w->Спр2->topLevelItemCount(), 2);
    ResetSearchToSelectedRow(*w);
    shell::FindRequest request{QStringLiteral("ябл"), 1, 0, 0, 0};
    w->поиск(request);
    ASSERT_EQ(w->Спр->currentItem()->text(1), "Яблоки");
    ASSERT_EQ(w->Спр2->topLevelItemCount(), 1);
    // The only substitute of product 2 is product 1, "Морковь".
    EXPECT_EQ(w->Спр2->topLevelItem(0)->text(1), "Морковь");
}

}  // namespace
