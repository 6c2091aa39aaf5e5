// List-view columns and sorting by sort keys in the hidden key column.
#include "shell/listview.h"
#include "support/testsupport.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <random>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// A list with the key column and one shown column holding the given cells.
std::unique_ptr<QTreeWidget> listOf(const QStringList& cells) {
    auto list = std::make_unique<QTreeWidget>();
    SetupListColumns(list.get(), {"", "Значение"}, {0, 1});
    for (const QString& c : cells) new QTreeWidgetItem(list.get(), QStringList{"старый ключ", c});
    return list;
}

QStringList shownOrder(const QTreeWidget& list) {
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i) out << list.topLevelItem(i)->text(1);
    return out;
}

QStringList sorted(const QStringList& cells, int kind, bool descending = false) {
    auto list = listOf(cells);
    FormatListView(list.get(), 2, descending, kind);
    return shownOrder(*list);
}

}  // namespace

TEST(SetupListColumns, ColumnsFromTheLayoutAndTheListLeftHiddenAndEmpty) {
    QTreeWidget list;
    list.show();
    new QTreeWidgetItem(&list, QStringList{"x"});
    SetupListColumns(&list, {"", "Продукт", "Вес", "Дата"}, {0, 0, 1, 2});
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.topLevelItemCount(), 0);
    ASSERT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.headerItem()->text(1), QString("Продукт"));
    EXPECT_EQ(Qt::Alignment(list.headerItem()->textAlignment(2)) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(Qt::Alignment(list.headerItem()->textAlignment(3)) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // A column without an alignment is left out.
    SetupListColumns(&list, {"", "Продукт", "Вес"}, {0, 0});
    EXPECT_EQ(list.columnCount(), 2);
    SetupListColumns(&list, {}, {});
    EXPECT_EQ(list.columnCount(), 0);

    EXPECT_EQ(ListColumnWidth(9000, 20, 200), 450);
    EXPECT_EQ(ListColumnWidth(9000, 20, 500), 500);
    EXPECT_EQ(ListColumnWidth(9000, 0, 0), 0);
    EXPECT_EQ(ListColumnWidth(9010, 4, 0), 2252);  // 2252.5 rounds to even
    EXPECT_EQ(ListColumnWidth(9030, 4, 0), 2258);  // 2257.5 rounds up to even
}

TEST(FormatListView, NumbersSortByValueNegativeOnesToo) {
    EXPECT_EQ(sorted({"-5", "12,5", "-10", "1 000", "3", "-0,5"}, SortNumber),
              (QStringList{"-10", "-5", "-0,5", "3", "12,5", "1 000"}));
    // Empty cells follow every value below 10^11, and come first in descending order.
    EXPECT_EQ(sorted({"", "7", "слово", "2"}, SortNumber), (QStringList{"слово", "2", "7", ""}));
    EXPECT_EQ(sorted({"", "7", "2"}, SortNumber, true), (QStringList{"", "7", "2"}));
    EXPECT_EQ(ListSortKey("12,5", SortNumber), ListSortKey(" 12.5 ", SortNumber));
}

TEST(FormatListView, DatesByDayAndWeekNamesAfterThem) {
    EXPECT_EQ(sorted({"12.01.2022", "Неделя 1", "05.03.2021", ""}, SortDate),
              (QStringList{"", "05.03.2021", "12.01.2022", "Неделя 1"}));
    EXPECT_EQ(ListSortKey("05.03.2021", SortDate), QString("20210305"));
    EXPECT_EQ(ListSortKey("Нед 2", SortDate), QString("Нед 2"));
}

TEST(FormatListView, TextsInRussianOrderWithoutRegardToCase) {
    EXPECT_EQ(sorted({"яблоко", "Ёжевика", "елка", "Банан", "банан б"}, SortText),
              (QStringList{"Банан", "банан б", "елка", "Ёжевика", "яблоко"}));
    EXPECT_EQ(sorted({"яблоко", "Банан"}, SortText, true), (QStringList{"яблоко", "Банан"}));
}

TEST(FormatListView, KeyColumnAndMissingCells) {
    auto list = listOf({"2", "1"});
    FormatListView(list.get(), 1, true, SortNumber);
    EXPECT_EQ(shownOrder(*list), (QStringList{"2", "1"}));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QString("старый ключ"));

    // A column the list does not have: number keys of empty cells, text keys untouched.
    FormatListView(list.get(), 5, false, SortText);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QString("старый ключ"));
    FormatListView(list.get(), 5, false, SortNumber);
    EXPECT_EQ(list->topLevelItem(0)->text(0), ListSortKey("", SortNumber));

    // Keys are rebuilt from the cells as they are now.
    list->topLevelItem(0)->setText(1, "0");
    FormatListView(list.get(), 2, false, SortNumber);
    EXPECT_EQ(shownOrder(*list), (QStringList{"0", "1"}));
    EXPECT_FALSE(list->isSortingEnabled());  // Qt's own code-point sorting would undo the order
}

// A column the layout gives no sort kind sorts by what its cells hold.
TEST(SortKindOfCells, NumbersDatesOrText) {
    struct Case {
        QStringList cells;
        int kind;
    };
    const Case cases[] = {
        {{"12,5", "", "-3", "100"}, SortNumber},
        {{"05.03.2021", "12.01.2022", ""}, SortDate},
        {{"12,5", "Мука"}, SortText},
        {{"05.03.2021", "Неделя 1"}, SortText},
        {{"", ""}, SortText},
    };
    for (const Case& c : cases) EXPECT_EQ(SortKindOfCells(listOf(c.cells).get(), 1), c.kind) << c.cells.join('|').toStdString();
}

namespace {

// Columns of random designed widths (some hidden at 0) and needs, in rooms from far too small to
// more than enough: the room is used, no column gets more than it needs while another is cut,
// a hidden column stays hidden, and where the room holds every need every text shows whole.
TEST(ShareColumnsByNeeds, ColumnsTakeWhatTheyNeedWhileThereIsRoomAndShareTheRest) {
    const unsigned seed = 20241217;
    std::mt19937 random(seed);
    for (int round = 0; round < 2000; ++round) {
        const int count = std::uniform_int_distribution<int>(1, 9)(random);
        std::vector<int> designed, needs;
        int needed = 0;
        for (int i = 0; i < count; ++i) {
            designed.push_back(std::uniform_int_distribution<int>(0, 4)(random) == 0 ? 0 : std::uniform_int_distribution<int>(20, 300)(random));
            needs.push_back(std::uniform_int_distribution<int>(10, 400)(random));
            if (designed.back() > 0) needed += needs.back();
        }
        const int room = std::uniform_int_distribution<int>(0, 2 * needed + 100)(random);
        const std::vector<int> widths = shell::ShareColumnsByNeeds(room, designed, needs);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round << ", room " << room);
        ASSERT_EQ(widths.size(), designed.size());
        int total = 0, shown = 0;
        bool cut = false, roomy = false;
        for (int i = 0; i < count; ++i) {
            if (designed[size_t(i)] == 0) {
                EXPECT_EQ(widths[size_t(i)], 0) << i;
                continue;
            }
            total += widths[size_t(i)];
            ++shown;
            cut = cut || widths[size_t(i)] < needs[size_t(i)];
            roomy = roomy || widths[size_t(i)] > needs[size_t(i)];
        }
        if (needed <= room) {
            EXPECT_FALSE(cut);
        } else {
            EXPECT_FALSE(roomy && cut);
            EXPECT_LE(total, room);
            EXPECT_GE(total, room - shown);  // the room used, but for rounding
        }
    }
}

}  // namespace
