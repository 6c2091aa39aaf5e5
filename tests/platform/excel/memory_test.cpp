// A workbook gives back all its memory when it goes, whatever was done to it: rows and columns
// inserted and deleted, blocks pasted, sheets copied. A printout makes a book and drops it many
// times a day; what one kept, the program would keep growing by.
#include "platform/excel/workbook.h"
#include "support/testsupport.h"

#include <QString>

#include <functional>

#include <gtest/gtest.h>

using namespace excel;

namespace {

constexpr int kRows = 200, kColumns = 100;  // 20,000 cells
constexpr int kBooks = 200;
constexpr int kBooksOfOneChange = 40;  // each change alone, to name the one that keeps memory

// A sheet of figures with a name and a total in each row, as a statement holds.
void fill(Worksheet& s) {
    for (int r = 1; r <= kRows; ++r) {
        s.setValue(r, 1, QStringLiteral("Продукт %1").arg(r));
        for (int c = 2; c < kColumns; ++c) s.setValue(r, c, r * 0.5 + c);
        s.setFormula(r, kColumns, QStringLiteral("=SUM(B%1:CU%1)").arg(r));
    }
    s.merge({1, 1, 2, 3});
}

// How much more the heap holds after books were made, filled, changed and dropped.
qint64 growthOver(int books, const std::function<void(Workbook&)>& change) {
    const qint64 before = test::heapInUse();
    for (int i = 0; i < books; ++i) {
        Workbook book;
        fill(*book.ActiveSheet());
        change(book);
    }
    return test::heapInUse() - before;
}

TEST(WorkbookMemory, ABookGivesBackItsMemoryWhateverWasDoneToIt) {
    const auto nothing = [](Workbook&) {};
    growthOver(5, nothing);  // what a first book makes once for all (shared looks)
    const qint64 plain = growthOver(kBooks, nothing);
    const struct {
        const char* what;
        std::function<void(Workbook&)> change;
        int books;
    } cases[] = {
        {"rows inserted", [](Workbook& b) { b.ActiveSheet()->insertRows(10, 3); }, kBooksOfOneChange},
        {"rows deleted", [](Workbook& b) { b.ActiveSheet()->deleteRows(10, 3); }, kBooksOfOneChange},
        {"columns inserted", [](Workbook& b) { b.ActiveSheet()->insertColumns(5, 2); }, kBooksOfOneChange},
        {"columns deleted", [](Workbook& b) { b.ActiveSheet()->deleteColumns(5, 2); }, kBooksOfOneChange},
        {"cells shifted within a block", [](Workbook& b) { b.ActiveSheet()->insertCells({20, 2, 40, 10}, true); }, kBooksOfOneChange},
        {"a block pasted", [](Workbook& b) {
             Worksheet& s = *b.ActiveSheet();
             s.paste(s.copy({1, 1, 50, kColumns}), kRows + 1, 1);
         },
         kBooksOfOneChange},
        {"a sheet copied and its copy shifted", [](Workbook& b) { b.copySheet(b.ActiveSheet())->insertRows(1, 1); }, kBooksOfOneChange},
        {"all of them on a book's two sheets",
         [](Workbook& b) {
             Worksheet& s = *b.ActiveSheet();
             Worksheet& other = b.addSheet();
             other.paste(s.copy({1, 1, kRows, kColumns}), 1, 1);
             other.insertRows(3, 2);
             s.deleteColumns(2, 1);
             b.copySheet(&other)->deleteRows(1, 5);
         },
         kBooks},
    };
    constexpr qint64 kMargin = 2 << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        growthOver(2, c.change);  // the chunks a book of this size gives back kept for the next (8 MB at most)
        const qint64 changed = growthOver(c.books, c.change);
        EXPECT_LT(changed, plain + kMargin) << "plain books grew the heap by " << plain << " bytes";
    }
}

}  // namespace
