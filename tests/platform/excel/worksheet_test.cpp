// The sheet model as the printouts drive it: values, display, merges under insertion,
// copy and paste between sheets, sheets of a workbook.
#include "platform/excel/numberformat.h"
#include "platform/excel/range.h"
#include "platform/excel/textwidth.h"
#include "platform/excel/workbook.h"

#include <QDate>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

using namespace excel;

namespace {

TEST(Values, TypedTextIsReadAsTheRussianSpreadsheetReadsIt) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(QStringLiteral("45,50"));
    s.Cells(2, 1).setValue(QStringLiteral("05.03.2024"));
    s.Cells(3, 1).setNumberFormat(QStringLiteral("@"));
    s.Cells(3, 1).setValue(QStringLiteral("009"));
    s.Cells(4, 1).setValue(QStringLiteral("12/А"));
    EXPECT_EQ(s.Cells(1, 1).Value(), QVariant(45.5));
    EXPECT_EQ(s.Cells(1, 1).Text(), QStringLiteral("45,5"));
    EXPECT_EQ(s.Cells(2, 1).Value(), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(s.Cells(2, 1).Text(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(s.Cells(3, 1).Value(), QVariant(QStringLiteral("009")));
    EXPECT_EQ(s.Cells(4, 1).Text(), QStringLiteral("12/А"));
}

// Every text of up to four characters drawn from digits, signs, separators, blanks of every kind
// and letters is typed as the two expressions alone type it (a number, else a day, else the text).
TEST(Values, ATextIsTypedAsTheExpressionsTypeIt) {
    const QRegularExpression number(QStringLiteral("^\\s*-?\\d+([.,]\\d+)?\\s*$"));
    const QRegularExpression date(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})\\s*$"));
    const auto reference = [&](const QString& text) -> QVariant {
        if (number.match(text).hasMatch()) return QString(text).replace(u',', u'.').trimmed().toDouble();
        if (const auto m = date.match(text); m.hasMatch()) {
            int year = m.captured(3).toInt();
            if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
            if (const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt()); d.isValid()) return d;
        }
        return text;
    };
    const QString alphabet = QStringLiteral("05-.,+ \t\v\r\u00a0\u2212аE");
    const auto check = [&](const QString& text) {
        EXPECT_EQ(excel::typedValue(text), reference(text)) << text.toStdString();
    };
    std::function<void(const QString&)> grow = [&](const QString& text) {
        check(text);
        if (text.size() < 4)
            for (const QChar c : alphabet) grow(text + c);
    };
    grow(QString());
    for (const char* day : {"05.03.2024", " 5.3.24\t", "31.02.2024", "1.1.1", "-05.03.2024", "\v12,5 ", "Коды"}) check(QString::fromUtf8(day));
}

TEST(Values, AFixedFormatHoldsItsDecimalsFromNoneToSix) {
    const struct {
        int decimals;
        bool grouped;
        const char* format;
    } cases[] = {{0, true, "#,##0"}, {2, true, "#,##0.00"}, {3, false, "0.000"}, {0, false, "0"},
                 {-1, true, "#,##0"}, {9, false, "0.000000"}, {6, true, "#,##0.000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(excel::fixedNumberFormat(c.decimals, c.grouped), QString::fromLatin1(c.format)) << c.decimals << c.grouped;
}

TEST(Values, DisplayFollowsTheNumberFormat) {
    struct Case {
        double value;
        const char* format;
        const char* shown;
    };
    const Case cases[] = {
        {1234.567, "General", "1234,567"}, {1234.567, "0.00", "1234,57"},  {1234.5, "#,##0.00", "1\u00a0234,50"},
        {0.5, "#0.", "1"},                  {-2.25, "0.0", "-2,3"},          {0.125, "0%", "13%"},
        {45356, "dd.mm.yyyy", "05.03.2024"}, {2.0 / 3, "General", "0,6666666667"}, {3, "0.000", "3,000"},
        {7, ";;;", ""},                     {0.25, "0.00#", "0,25"},         {0.125, "0.00#", "0,125"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayText(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown)) << c.format;
}

TEST(Merges, RowInsertedInsideAMergedBlockWidensItAndBelowMovesIt) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Range(s.Cells(3, 2), s.Cells(5, 4)).Merge();
    s.Range(s.Cells(8, 1), s.Cells(8, 3)).Merge();
    s.Cells(3, 2).setValue(QStringLiteral("Блок"));
    s.Rows(4).Insert();  // inside the block
    EXPECT_EQ(s.merges(), (std::vector<Rect>{{3, 2, 6, 4}, {9, 1, 9, 3}}));
    s.Rows(7).Insert();  // between the blocks: only the lower one moves
    EXPECT_EQ(s.merges(), (std::vector<Rect>{{3, 2, 6, 4}, {10, 1, 10, 3}}));
    EXPECT_TRUE(s.Cells(5, 3).MergeCells());
    EXPECT_EQ(s.Cells(5, 3).MergeArea().Address(), QStringLiteral("B3:D6"));
    s.Rows(3).Insert();  // at the first row of the block: it moves whole
    EXPECT_EQ(s.merges().front(), (Rect{4, 2, 7, 4}));
    EXPECT_EQ(s.Cells(4, 2).Value(), QVariant(QStringLiteral("Блок")));
    s.Rows(5, 7).Delete();  // one row of the block is left, still merged across
    EXPECT_EQ(s.merges(), (std::vector<Rect>{{4, 2, 4, 4}, {8, 1, 8, 3}}));
    s.Rows(4).Delete();  // the whole block goes
    EXPECT_EQ(s.merges(), (std::vector<Rect>{{7, 1, 7, 3}}));
}

// A cell finds the merged area over it, short or taller than a page, after merging, unmerging
// and a shift of rows, and a cell beside the areas finds none.
TEST(Merges, ACellFindsTheAreaOverItShortOrTall) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Range(s.Cells(2, 2), s.Cells(3, 4)).Merge();
    s.Range(s.Cells(5, 1), s.Cells(200, 1)).Merge();
    s.Range(s.Cells(10, 3), s.Cells(10, 5)).Merge();
    const auto at = [&](int r, int c) { return s.mergeAt(r, c); };
    EXPECT_EQ(at(3, 4), (Rect{2, 2, 3, 4}));
    EXPECT_EQ(at(150, 1), (Rect{5, 1, 200, 1}));
    EXPECT_EQ(at(10, 4), (Rect{10, 3, 10, 5}));
    EXPECT_FALSE(at(150, 2));
    EXPECT_FALSE(at(4, 3));
    s.Range(s.Cells(2, 2), s.Cells(2, 2)).UnMerge();
    EXPECT_FALSE(at(3, 4));
    s.Rows(1, 2).Delete();
    EXPECT_EQ(at(198, 1), (Rect{3, 1, 198, 1}));
    EXPECT_EQ(at(8, 5), (Rect{8, 3, 8, 5}));
    EXPECT_FALSE(at(10, 4));
    // A block of a few rows finds the areas it meets, short or tall, as a cell does.
    s.Range(s.Cells(8, 5), s.Cells(9, 6)).UnMerge();
    EXPECT_FALSE(at(8, 4));
    EXPECT_EQ(at(100, 1), (Rect{3, 1, 198, 1}));
    s.Range(s.Cells(50, 1), s.Cells(51, 2)).UnMerge();
    EXPECT_FALSE(at(100, 1));
    // A caption parted at a page's edge and merged again in pieces, then many areas unmerged at
    // once: each cell finds the area over it as it now stands.
    s.Range(s.Cells(20, 1), s.Cells(20, 9)).Merge();
    EXPECT_EQ(at(20, 7), (Rect{20, 1, 20, 9}));
    s.Range(s.Cells(20, 1), s.Cells(20, 9)).UnMerge();
    s.Range(s.Cells(20, 1), s.Cells(20, 4)).Merge();
    s.Range(s.Cells(20, 5), s.Cells(20, 9)).Merge();
    EXPECT_EQ(at(20, 4), (Rect{20, 1, 20, 4}));
    EXPECT_EQ(at(20, 5), (Rect{20, 5, 20, 9}));
    for (int r = 30; r < 40; ++r) s.Range(s.Cells(r, 1), s.Cells(r, 2)).Merge();
    s.Range(s.Cells(30, 1), s.Cells(39, 1)).UnMerge();
    EXPECT_FALSE(at(35, 2));
    EXPECT_EQ(at(20, 9), (Rect{20, 5, 20, 9}));
    EXPECT_EQ(at(20, 1), (Rect{20, 1, 20, 4}));
}

// Cells inserted or deleted within some rows move those rows' cells only; the rows above and
// below keep theirs, however far right they reach.
TEST(Shift, CellsShiftedWithinSomeRowsMoveThoseRowsOnly) {
    for (const bool insert : {true, false}) {
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c) s.Cells(r, c).setValue(double(r * 10 + c));
        if (insert) s.insertCells({2, 2, 3, 2}, false);
        else s.deleteCells({2, 2, 3, 2}, false);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 5; ++c) {
                const bool moved = r == 2 || r == 3;
                const int from = !moved || c == 1 ? c : insert ? c - 1 : c + 1;
                const QVariant expected = (insert && moved && c == 2) || from > 4 ? QVariant() : QVariant(double(r * 10 + from));
                EXPECT_EQ(s.value(r, c), expected) << (insert ? "inserted " : "deleted ") << r << ":" << c;
            }
    }
}

// Rows deleted above a table move its cells and the references to them; cells above stay, and
// a block cleared keeps the formats of its cells and what lies beside it.
TEST(Delete, RowsGoneMoveTheCellsAndReferencesBelowAndAClearedBlockKeepsItsFormats) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(1.0);
    for (int r = 5; r <= 7; ++r) s.Cells(r, 2).setValue(double(r));
    s.Cells(8, 2).setFormulaLocal(QStringLiteral("=СУММ(R5C2:R7C2)+R1C1"));
    s.Cells(8, 3).setFormula(QStringLiteral("=$b$6*2"));
    s.Rows(2, 3).Delete();
    EXPECT_EQ(s.Cells(1, 1).Value(), QVariant(1.0));
    EXPECT_EQ(s.Cells(3, 2).Value(), QVariant(5.0));
    EXPECT_EQ(s.cell(6, 2)->formula, QStringLiteral("=SUM(B3:B5)+A1"));
    EXPECT_EQ(s.cell(6, 3)->formula, QStringLiteral("=$B$4*2"));
    EXPECT_EQ(s.Cells(6, 2).Value(), QVariant(19.0));
    EXPECT_FALSE(s.cell(8, 2));

    s.Cells(4, 2).Font().setBold(true);
    s.clearContents({4, 2, 6, 2});
    EXPECT_TRUE(s.Cells(4, 2).Value().isNull());
    EXPECT_TRUE(s.cell(6, 2)->formula.isEmpty());
    EXPECT_TRUE(s.Cells(4, 2).Font().Bold());
    EXPECT_EQ(s.Cells(3, 2).Value(), QVariant(5.0));
    EXPECT_EQ(s.cell(6, 3)->formula, QStringLiteral("=$B$4*2"));
}

// Every kind of deletion moves each cell that stays to the one place it must take, in a sheet
// filled so that each cell names its own place, and loses the deleted ones.
TEST(Delete, EachKindMovesTheCellsThatStayAndOnlyThose) {
    struct Case {
        const char* what;
        Rect area;
        int shift;  // for a block: xlShiftUp or xlShiftToLeft
        bool wholeRows, wholeColumns;
    };
    const Case cases[] = {
        {"rows 2-3", {2, 1, 3, kMaxColumns}, 0, true, false},
        {"column 2", {1, 2, kMaxRows, 2}, 0, false, true},
        {"block up", {2, 2, 3, 3}, xlShiftUp, false, false},
        {"block left", {2, 2, 3, 3}, xlShiftToLeft, false, false},
    };
    constexpr int kSize = 6;
    for (const Case& c : cases) {
        Workbook book;
        Worksheet& s = *book.ActiveSheet();
        for (int r = 1; r <= kSize; ++r)
            for (int col = 1; col <= kSize; ++col) s.Cells(r, col).setValue(double(r * 10 + col));
        Range(&s, c.area).Delete(c.shift);
        const bool up = c.wholeRows || c.shift == xlShiftUp;
        for (int r = 1; r <= kSize; ++r)
            for (int col = 1; col <= kSize; ++col) {
                const bool inBand = up ? (c.wholeRows || (col >= c.area.left && col <= c.area.right))
                                       : (c.wholeColumns || (r >= c.area.top && r <= c.area.bottom));
                const int n = up ? c.area.rows() : c.area.columns();
                const int along = up ? r : col, first = up ? c.area.top : c.area.left;
                int fromR = r, fromC = col;
                if (inBand && along >= first) (up ? fromR : fromC) += n;
                const QVariant expected = fromR <= kSize && fromC <= kSize ? QVariant(double(fromR * 10 + fromC)) : QVariant();
                EXPECT_EQ(s.Cells(r, col).Value(), expected) << c.what << " at " << r << "," << col;
            }
    }
}

// A block shifted left moves the references to its rows only: a formula naming other rows keeps
// its text, one naming a cell gone shows #REF!, and a number that is no reference changes nothing.
TEST(Delete, ABlockShiftedLeftMovesTheReferencesToItsRowsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"=C2", "=B2"},          {"=C4", "=C4"},          {"=C2+C4", "=B2+C4"}, {"=D4*2", "=D4*2"},
        {"=B3", "=#REF!"},       {"=A2+C1", "=A2+C1"},    {"=SUM(C2:C3)", "=SUM(B2:B3)"},
        {"=SUM(C1:C3)", "=SUM(C1:C3)"},  // sticks out of the rows shifted
    };
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int k = 0; k < int(std::size(cases)); ++k) s.setFormula(6, 1 + k, QString::fromUtf8(cases[k].first));
    s.deleteCells({2, 2, 3, 2}, false);
    for (int k = 0; k < int(std::size(cases)); ++k)
        EXPECT_EQ(s.cell(6, 1 + k)->formula.text(), QString::fromUtf8(cases[k].second)) << cases[k].first;
}

TEST(Fonts, ASizeIsReadFromTheTextsSettingsHold) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"8", 8.0},        {" 10.5 ", 10.5}, {"12,5", 12.5},   {"8.", 8.0},          {"+9", 9.0},
        {"1e1", 10.0},     {"0", {}},        {"0.5", {}},      {"410", {}},          {"409", 409.0},
        {"", {}},          {"восемь", {}},   {"1.2.3", {}},    {"-3", {}},           {"11.25", 11.25},
    };
    for (const auto& [text, size] : cases) EXPECT_EQ(fontSizeOf(QString::fromUtf8(text)), size) << text;
}

TEST(Insert, NewRowTakesTheFormatOfTheRowAbove) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(34, 2).Font().setBold(true);
    s.Rows(34).setRowHeight(30);
    s.Cells(35, 2).setValue(QStringLiteral("Итого"));
    s.Cells(35, 2).Select();
    book.ActiveSheet()->Rows(35).Insert();
    EXPECT_TRUE(s.Cells(35, 2).Font().Bold());
    EXPECT_DOUBLE_EQ(s.Rows(35).RowHeight(), 30);
    EXPECT_TRUE(s.Cells(35, 2).Value().isNull());
    EXPECT_EQ(s.Cells(36, 2).Value(), QVariant(QStringLiteral("Итого")));
    EXPECT_EQ(s.selection(), (Rect{36, 2, 36, 2}));
}

TEST(CopyPaste, RowsCarryValuesFormulasStylesMergesAndHeights) {
    Application app;
    Workbook& book = app.addWorkbook();
    Worksheet& first = *book.ActiveSheet();
    Worksheet& second = book.addSheet();
    second.setName(QStringLiteral("Лист2"));
    first.Cells(3, 1).setValue(2);
    first.Cells(4, 1).setValue(3);
    first.Cells(4, 2).setFormulaLocal(QStringLiteral("=R3C1*R4C1"));
    first.Range(first.Cells(3, 3), first.Cells(4, 5)).Merge();
    first.Cells(3, 3).setValue(QStringLiteral("Шапка"));
    first.Cells(3, 3).Font().setItalic(true);
    first.Rows(4).setRowHeight(40);

    first.Select();
    app.Range(app.Rows(3), app.Rows(4)).Copy();
    app.Worksheets(QStringLiteral("Лист2"))->Select();
    app.Rows(3).PasteSpecial(xlPasteAll);

    EXPECT_EQ(app.ActiveSheet(), &second);
    EXPECT_EQ(second.Cells(3, 3).Text(), QStringLiteral("Шапка"));
    EXPECT_TRUE(second.Cells(3, 3).Font().Italic());
    EXPECT_EQ(second.merges(), (std::vector<Rect>{{3, 3, 4, 5}}));
    EXPECT_DOUBLE_EQ(second.Rows(4).RowHeight(), 40);
    EXPECT_DOUBLE_EQ(second.Cells(4, 2).Value().toDouble(), 6);

    // Pasted two rows lower, relative references follow the paste.
    app.Rows(10).PasteSpecial();
    EXPECT_EQ(second.Cells(11, 2).Formula(), QStringLiteral("=A10*A11"));
}

// A block pasted among other cells replaces the cells of its place only, those it does not hold
// included, and the cells beside it on the same rows stay.
TEST(CopyPaste, ABlockReplacesOnlyTheCellsOfItsPlace) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 2).setValue(1);
    s.Cells(2, 3).setValue(2);
    for (int row = 5; row <= 6; ++row)
        for (int column = 1; column <= 5; ++column) s.Cells(row, column).setValue(QStringLiteral("старое"));
    s.Range(s.Cells(1, 2), s.Cells(2, 3)).Copy();
    s.Cells(5, 2).PasteSpecial(xlPasteAll);
    const QString kept = QStringLiteral("старое");
    const QVariant expected[2][5] = {{kept, 1.0, QVariant(), kept, kept}, {kept, QVariant(), 2.0, kept, kept}};
    for (int row = 5; row <= 6; ++row)
        for (int column = 1; column <= 5; ++column)
            EXPECT_EQ(s.value(row, column), expected[row - 5][column - 1]) << row << ", " << column;
}

TEST(Sheets, AddCopyRenameSelectDelete) {
    Application app;
    Workbook& book = app.addWorkbook(QStringLiteral("/no/such/template.xlsx"));
    EXPECT_FALSE(book.fromTemplate());
    ASSERT_EQ(book.sheetCount(), 1);
    Worksheet& added = book.addSheet();  // before the active sheet, and active
    EXPECT_EQ(added.Name(), QStringLiteral("Лист2"));
    EXPECT_EQ(book.sheet(0), &added);
    EXPECT_EQ(app.ActiveSheet(), &added);

    Worksheet* first = book.Worksheets(QStringLiteral("лист1"));
    ASSERT_NE(first, nullptr);
    first->Cells(1, 1).setValue(QStringLiteral("x"));
    Worksheet* copy = book.copySheet(first, first);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), QStringLiteral("Лист1 (2)"));
    EXPECT_EQ(copy->Cells(1, 1).Text(), QStringLiteral("x"));
    EXPECT_EQ(book.indexOf(copy), 1);

    EXPECT_FALSE(first->setName(QStringLiteral("Лист2")));               // taken
    EXPECT_FALSE(first->setName(QStringLiteral("Меню [1]")));            // a forbidden character
    EXPECT_FALSE(first->setName(QString(32, u'Я')));                      // too long
    EXPECT_TRUE(first->setName(QString(31, u'Я')));

    first->Select();
    EXPECT_TRUE(app.Worksheets(QStringLiteral("Лист2"))->Delete());
    EXPECT_EQ(app.ActiveSheet(), first);
    EXPECT_TRUE(copy->Delete());
    EXPECT_FALSE(first->Delete());  // the last sheet stays
}

TEST(Sheets, ANameIsFoundAsTheSheetsStandAfterEachChange) {
    Workbook book;
    Worksheet& menu = book.appendSheet(QStringLiteral("Меню"));
    const auto found = [&](const char* name) { return book.Worksheets(QString::fromUtf8(name)); };
    ASSERT_TRUE(menu.setName(QStringLiteral("Расход")));
    EXPECT_EQ(found("меню"), nullptr);  // renamed: the old name is free
    EXPECT_EQ(found("РАСХОД"), &menu);
    EXPECT_TRUE(book.sheet(0)->setName(QStringLiteral("Меню")));

    Worksheet* copy = book.copySheet(&menu);
    EXPECT_EQ(found("расход (2)"), copy);
    EXPECT_EQ(found("Расход"), &menu);  // the copy no longer answers to its source's name
    const std::unique_ptr<Workbook> twin = book.clone();
    EXPECT_EQ(twin->Worksheets(QStringLiteral("Расход")), twin->sheet(1));  // the clone's own sheet

    ASSERT_TRUE(menu.Delete());
    EXPECT_EQ(found("Расход"), nullptr);
    EXPECT_TRUE(copy->setName(QStringLiteral("расход")));  // the deleted sheet's name is free again
    EXPECT_EQ(found("Расход"), copy);

    // A file read as it is may hold a name twice: the first in the book's order answers.
    Worksheet& again = book.appendSheet(QStringLiteral("МЕНЮ"));
    EXPECT_EQ(found("меню"), book.sheet(0));
    ASSERT_TRUE(book.sheet(0)->Delete());
    EXPECT_EQ(found("меню"), &again);
}

TEST(CellMemory, ASheetsCellsLiveAsLongAsItsOwnCopyWhateverHappensToTheSource) {
    // Enough cells for the pool's largest chunks; rows deleted and written again reuse the freed
    // cells; the copy of the book holds its own cells after the source goes.
    constexpr int kRows = 40000;
    auto book = std::make_unique<Workbook>();
    Worksheet& s = *book->sheet(0);
    for (int r = 1; r <= kRows; ++r) s.setValue(r, 1, r);
    s.deleteRows(1, kRows / 2);
    for (int r = 1; r <= kRows; ++r) s.setValue(r, 2, -r);
    const std::unique_ptr<Workbook> copy = book->clone();
    book.reset();
    const Worksheet& c = *copy->sheet(0);
    ASSERT_EQ(c.cells().size(), std::size_t(kRows / 2 + kRows));
    for (int r : {1, kRows / 2, kRows / 2 + 1, kRows}) {
        EXPECT_EQ(c.value(r, 1), r <= kRows / 2 ? QVariant(double(r + kRows / 2)) : QVariant()) << r;
        EXPECT_EQ(c.value(r, 2), QVariant(double(-r))) << r;
    }
}

// A cell is found from the last one found in its row: each is found where the sheet holds it,
// whatever was written, taken out or moved before, and a copy of the sheet finds its own cells.
TEST(CellLookup, EachCellIsFoundWhereTheSheetHoldsItWhateverCameBefore) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    std::unique_ptr<Worksheet> copy;
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"along a row", [&] { for (int c = 1; c <= 10; ++c) s.setValue(3, c, c); }},
        {"down a column", [&] { for (int r = 1; r <= 10; ++r) s.setValue(r, 5, r); }},
        {"backwards, every other", [&] { for (int c = 11; c >= 1; c -= 2) s.setValue(7, c, -c); }},
        {"a block formatted", [&] { s.applyStyle({2, 2, 8, 9}, [](Style& st) { st.font.bold = true; }); }},
        {"merged", [&] { s.merge({3, 4, 4, 6}); }},
        {"the sheet copied", [&] { copy = std::make_unique<Worksheet>(s); }},
        {"a block pasted over", [&] { s.paste(s.copy({1, 1, 2, 3}), 7, 2); }},
        {"a row deleted", [&] { s.deleteRows(4, 1); }},
        {"a column deleted", [&] { s.deleteColumns(2, 2); }},
        {"rows inserted", [&] { s.insertRows(2, 3); }},
        {"written again where cells went", [&] { for (int c = 1; c <= 10; ++c) s.setValue(4, c, 100 + c); }},
    };
    const auto agrees = [](const Worksheet& sheet, const std::string& when) {
        for (int r = 1; r <= 14; ++r)
            for (int c = 1; c <= 12; ++c) {
                const auto it = sheet.cells().find({r, c});
                ASSERT_EQ(sheet.cell(r, c), it == sheet.cells().end() ? nullptr : &it->second) << when << ": " << r << ", " << c;
            }
        for (int c = 12; c >= 1; --c)  // the other way along each row
            for (int r = 14; r >= 1; --r) ASSERT_EQ(sheet.cell(r, c) != nullptr, sheet.cells().count({r, c}) == 1) << when;
    };
    for (const Step& step : steps) {
        step.run();
        agrees(s, step.name);
        if (copy) agrees(*copy, std::string("the copy, after ") + step.name);
    }
    EXPECT_EQ(copy->value(3, 10), QVariant(10.0));  // the copy keeps what the source held then
}

TEST(AutoFit, ColumnTakesTheWidthOfItsWidestText) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(QStringLiteral("Кефир"));
    s.Cells(2, 1).setValue(QStringLiteral("Молоко пастеризованное 3,2%"));
    s.Cells(1, 2).setValue(QStringLiteral("Кефир"));
    s.Columns(1).AutoFit();
    s.Columns(2).AutoFit();
    EXPECT_GT(s.Columns(1).ColumnWidth(), s.Columns(2).ColumnWidth());
    EXPECT_GT(s.Columns(1).ColumnWidth(), 15);
    s.Cells(1, 2).Font().setSize(QStringLiteral("22"));
    s.Columns(2).EntireColumn().AutoFit();
    EXPECT_GT(s.Columns(2).ColumnWidth(), 10);
}

// Only figures widen their columns, and only when wider than the column: a text runs over, a
// wide column stays as it is. A figure merged down one column widens it; one merged across
// columns widens the last shown of them by what they lack together; a hidden column stays hidden.
TEST(AutoFit, NumbersWidenTheirNarrowColumnsOnly) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    for (int c = 1; c <= 9; ++c) s.setColumnWidth(c, 3);
    s.setColumnWidth(5, 20);
    s.setColumnWidth(9, 0);
    s.Cells(1, 1).setValue(11.25);
    s.Cells(1, 1).setNumberFormat(QStringLiteral("0.000"));
    s.Cells(1, 2).setValue(QStringLiteral("Молоко пастеризованное"));
    s.Cells(1, 5).setValue(11.25);
    s.Cells(2, 4).setFormula(QStringLiteral("=A1*1000"));  // a formula by its result
    s.Cells(3, 6).setFormula(QStringLiteral("=A1*1000"));  // merged down its column
    s.Range(QStringLiteral("F3:F4")).Merge();
    s.Cells(5, 7).setValue(123456789.5);  // merged across a hidden column
    s.Range(QStringLiteral("G5:I5")).Merge();
    s.Cells(6, 9).setValue(11.25);  // in a hidden column
    s.widenColumnsForNumbers();
    EXPECT_GT(*s.columnWidth(4), 3);
    EXPECT_GT(*s.columnWidth(1), 3);
    EXPECT_DOUBLE_EQ(*s.columnWidth(2), 3);
    EXPECT_DOUBLE_EQ(*s.columnWidth(5), 20);
    EXPECT_DOUBLE_EQ(*s.columnWidth(6), *s.columnWidth(4));
    EXPECT_DOUBLE_EQ(*s.columnWidth(7), 3);
    EXPECT_DOUBLE_EQ(*s.columnWidth(9), 0);
    const QString shown = s.text(5, 7);
    EXPECT_GE(*s.columnWidth(7) + *s.columnWidth(8) + 0.01, textWidthInCharacters(shown, s.styleAt(5, 7).font));
    EXPECT_GT(*s.columnWidth(8), 3);
}

// Fitted, a merged area counts where all its columns are fitted: a figure or a text on one line
// merged down one column as a cell of it, a figure across columns by their sum; a caption merged
// across columns or wrapped runs over or wraps and leaves the widths alone.
TEST(AutoFit, MergedFiguresAndLinesCountInTheirColumns) {
    Workbook book;
    Worksheet& s = *book.ActiveSheet();
    s.Cells(1, 1).setValue(QStringLiteral("Итого"));
    s.Cells(2, 1).setValue(1234567.125);
    s.Range(QStringLiteral("A2:A3")).Merge();
    s.Cells(4, 2).setValue(QStringLiteral("Наименование продукта питания"));
    s.Range(QStringLiteral("B4:B5")).Merge();
    s.Cells(6, 3).setValue(QStringLiteral("Подпись материально ответственного лица"));
    s.Range(QStringLiteral("C6:D6")).Merge();
    s.Cells(7, 3).setValue(QStringLiteral("Врач"));
    s.Cells(7, 5).setValue(QStringLiteral("Тип"));
    s.Cells(8, 5).setValue(QStringLiteral("Количество довольствующихся по типам"));
    s.Range(QStringLiteral("E8:E9")).Merge();
    s.Range(QStringLiteral("E8")).setWrapText(true);
    s.Cells(10, 6).setValue(987654321.5);
    s.Range(QStringLiteral("F10:G10")).Merge();
    s.Cells(11, 6).setValue(1);
    s.Cells(11, 7).setValue(2);
    s.Columns(1, 7).AutoFit();
    const auto wide = [&](int row, int column) { return textWidthInCharacters(s.text(row, column), s.styleAt(row, column).font); };
    EXPECT_GE(*s.columnWidth(1), wide(2, 1));
    EXPECT_GE(*s.columnWidth(2), wide(4, 2));
    EXPECT_DOUBLE_EQ(*s.columnWidth(3), wide(7, 3));
    EXPECT_FALSE(s.columnWidth(4));
    EXPECT_DOUBLE_EQ(*s.columnWidth(5), wide(7, 5));
    EXPECT_GE(*s.columnWidth(6) + *s.columnWidth(7) + 0.01, wide(10, 6));
    EXPECT_DOUBLE_EQ(*s.columnWidth(6), wide(11, 6));
}

}  // namespace
