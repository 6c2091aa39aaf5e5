// The type sizes of the print settings reach the paper: every requirement form, on a day of 7 and
// one of 12 dishes for six types of eaters, printed with all three sizes at 6, 10, 14 and 25
// points, prints no text under 6 points and its general type larger as it is set larger (14 points
// at least 1.2 times, 25 at least 1.6 times the size the default settings print it at). The scale
// is read from the saved workbook as a reader prints it; no reader is run.
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/productsprint.h"

#include "database/menutype.h"
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/excel/workbookfile.h"
#include "platform/settings/settings.h"
#include "printfixture.h"
#include "support/formpages.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace {

// "Общий размер шрифта" and the two quantities' sizes, as the print settings' dialog saves them.
void setSizes(const QString& general, const QString& first, const QString& second) {
    for (const auto& [key, value] : {std::pair{"Schrif", general}, {"Schrif1", first}, {"Schrif2", second}})
        settings::SaveSetting(QStringLiteral("User"), QString::fromUtf8(key), value);
}
void setSizes(const char* general, const char* first, const char* second) {
    setSizes(QString::fromUtf8(general), QString::fromUtf8(first), QString::fromUtf8(second));
}
// The three sizes set to `size`, or the defaults for an empty one.
void setSizes(const QString& size) { setSizes(size, size, size); }

class PrintedType : public printtest::SheetPrintFixture, public ::testing::WithParamInterface<int> {
protected:
    // A day of `dishes` dishes, each of four products, for the fixture's three types and `more`.
    void serveDay(int dishes, int more = 3) { serveDay(dishes, {small, big, staff}, more); }
    // The same for the types given, and `more`, each dish's name "Блюдо N" followed by `nameTail`.
    void serveDay(int dishes, std::vector<long long> types, int more, const QString& nameTail = QString()) {
        for (int t = 0; t < more; ++t) types.push_back(type(QStringLiteral("Доп %1").arg(t + 1), 0));
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        std::vector<long long> products;
        for (int i = 1; i <= 20; ++i) products.push_back(s.product(QStringLiteral("Продукт номер %1").arg(i), kg));
        dayMenuOf(database::kMenuTypeByMeal);
        const long long breakfast = meal(QStringLiteral("Завтрак")), lunch = meal(QStringLiteral("Обед"));
        std::vector<std::pair<long long, int>> eaters;
        for (size_t t = 0; t < types.size(); ++t) eaters.push_back({types[t], 10 + int(t) * 5});
        for (int d = 0; d < dishes; ++d) {
            const long long card = dish(QStringLiteral("Блюдо %1").arg(d + 1) + nameTail, category(QStringLiteral("Основные блюда")), 200);
            Grams grams;
            for (const auto& [t, count] : eaters)
                for (int k = 0; k < 4; ++k) grams[t].push_back({products[size_t((d * 4 + k) % products.size())], 10.5 + k});
            serve(card, d < dishes / 2 ? breakfast : lunch, eaters, grams);
        }
    }

    // The printed size of the sheet's general type (the product names' size, the most common one
    // the settings give) and of its smallest text: the size times the scale it prints at.
    struct Printed {
        double general = 0, smallest = 0;
    };
    static Printed printedSizes(const QString& saved, double general) {
        const auto book = excel::readXlsx(saved);
        EXPECT_NE(book, nullptr);
        if (!book) return {};
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const excel::Rect area = excel::printedArea(sheet);
        const double scale = excel::printScale(sheet, area.left, area.right);
        double smallest = 1000;
        sheet.forEachCell(area, [&](int row, int column, const excel::Cell& cell) {
            if (!cell.hasContent() || sheet.columnWidth(column).value_or(1) <= 0 || sheet.text(row, column).trimmed().isEmpty()) return;
            smallest = std::min(smallest, cell.style->font.size);
        });
        return {general * scale, smallest * scale};
    }

    // Expects of the saved sheet that every date stands in a cell (its merged area) as wide as the
    // date at its own size: a narrower one prints "###". A column's width in characters leaves out
    // the few pixels of padding every column has, which are the reader's margin; the file keeps
    // widths in whole pixels, so a column widened to the date may read back up to a pixel less.
    static void expectDatesShowWhole(const QString& saved) {
        const auto book = excel::readXlsx(saved);
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell& cell) {
            if (!excel::isDateFormat(cell.style->numberFormat) || !cell.hasContent()) return;
            const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
            constexpr double kPixel = 1.0 / 7;  // of a character, as the file keeps widths
            EXPECT_GE(excel::columnsWidth(sheet, area.left, area.right) + kPixel,
                      excel::textWidthInCharacters(sheet.text(row, column), cell.style->font))
                << "R" << row << "C" << column << " " << sheet.text(row, column).toStdString() << " at " << cell.style->font.size;
        });
    }

    const struct Form {
        const char* name;
        std::function<QString()> print;
    } forms[4] = {
        {"form 299", [this] { return requirement::PrintForm299(db(), ctx); }},
        {"OKUD 0504202", [this] { return printOkudAccepted(); }},
        {"products", [this] { return requirement::PrintRequirementProducts(db(), ctx); }},
        {"cook's copy", [this] { return requirement::PrintCookCopy(db(), ctx); }},
    };

    // Every form printed with its general type at each of the sizes, its saved sheet checked.
    void forEachFormAt(std::initializer_list<const char*> sizes, const std::function<void(const excel::Worksheet&)>& check) {
        for (const char* size : sizes) {
            settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString::fromUtf8(size));
            for (const Form& form : forms) {
                SCOPED_TRACE(std::string(form.name) + " at " + size);
                const auto book = excel::readXlsx(form.print());
                ASSERT_NE(book, nullptr);
                check(*book->ActiveSheet());
            }
        }
    }
    void expectEaterFiguresWhole(size_t breaks);
};

// What a saved sheet lays out on paper: its scale and breaks, its columns' widths, its rows'
// heights, its merged areas and its texts, one line each.
QString laidOut(const QString& saved) {
    const auto book = excel::readXlsx(saved);
    if (!book) return QStringLiteral("not read");
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const excel::PageSetup& p = sheet.pageSetup();
    const auto numbers = [](const std::vector<int>& list) {
        QStringList out;
        for (const int n : list) out << QString::number(n);
        return out.join(u',');
    };
    QStringList lines{QStringLiteral("zoom %1, down %2, across %3").arg(p.zoom).arg(numbers(p.rowBreaks), numbers(p.columnBreaks))};
    for (const auto& [column, width] : sheet.columnWidths()) lines << QStringLiteral("C%1 %2").arg(column).arg(width);
    const excel::Rect area = excel::printedArea(sheet);
    for (int row = area.top; row <= area.bottom; ++row)
        if (const auto height = sheet.rowHeight(row)) lines << QStringLiteral("R%1 %2").arg(row).arg(*height);
    for (const excel::Rect& m : sheet.merges())
        lines << QStringLiteral("merged R%1C%2:R%3C%4").arg(m.top).arg(m.left).arg(m.bottom).arg(m.right);
    sheet.forEachCell(area, [&](int row, int column, const excel::Cell& cell) {
        if (cell.hasContent()) lines << QStringLiteral("R%1C%2 %3").arg(row).arg(column).arg(sheet.text(row, column));
    });
    return lines.join(u'\n');
}

TEST_P(PrintedType, EveryFormPrintsTheSizeChosenAndNothingUnderSixPoints) {
    constexpr double kDefaultGeneral = 8, kReadable = 6, kRounding = 0.01;
    const struct {
        double size, larger;  // the size set, and how much larger than the default's it prints at least
    } sizes[] = {{6, 0}, {10, 1}, {14, 1.2}, {25, 1.6}};
    serveDay(GetParam());
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        setSizes(QString());
        const Printed byDefault = printedSizes(form.print(), kDefaultGeneral);
        EXPECT_GE(byDefault.smallest + kRounding, kReadable);
        for (const auto& [size, larger] : sizes) {
            SCOPED_TRACE(size);
            setSizes(QString::number(size));
            const QString saved = form.print();
            const Printed printed = printedSizes(saved, size);
            EXPECT_GE(printed.smallest + kRounding, kReadable);
            EXPECT_GE(printed.general + kRounding, larger * byDefault.general);
        }
    }
}

// The dates of the heading show whole at the general size, also where the quantities' small type
// narrows the columns the heading stands over or the heading moves left to make room for the codes
// box: at the chosen sizes and at sizes drawn from the dialog's whole range (3 to 25 by halves).
TEST_P(PrintedType, EveryFormShowsItsDatesWholeAtTheSizesChosen) {
    struct Sizes {
        QString general, first, second;
    };
    std::vector<Sizes> sizes{{"25", "25", "25"}, {"17", "3,5", "3,5"}, {"25", "3", "3"}, {"6", "14", "14"}, {"15,5", "8,5", "13,5"}};
    const unsigned seed = test::sweepSeed("TRAPEVIK_DATES_SEED", 20261217);
    SCOPED_TRACE(test::seedText("TRAPEVIK_DATES_SEED", seed));
    std::mt19937 random(seed);
    const auto drawn = [&] {
        const int halves = std::uniform_int_distribution<int>(6, 50)(random);
        return QString::number(halves / 2.0).replace(u'.', u',');
    };
    for (int i = 0; i < test::sweepCount("TRAPEVIK_DATES_DRAWS", 4); ++i) {
        const QString general = drawn(), first = drawn(), second = drawn();
        sizes.push_back({general, first, second});
    }
    serveDay(GetParam());
    for (const Sizes& size : sizes) {
        SCOPED_TRACE((size.general + "/" + size.first + "/" + size.second).toStdString());
        setSizes(size.general, size.first, size.second);
        for (const Form& form : forms) {
            SCOPED_TRACE(form.name);
            expectDatesShowWhole(form.print());
        }
    }
}

// The first row of a form's table heading: its repeated rows', or, where it prints once (the
// file keeps no mark of it), the row of its "№ п/п"; 0 for none.
int tableHeadingTop(const excel::Worksheet& sheet) {
    if (const auto repeated = sheet.pageSetup().printTitleRows) return repeated->first;
    int top = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (sheet.text(row, column) == QStringLiteral("№ п/п") && (top == 0 || row < top)) top = row;
    });
    return top;
}

// The wrapped texts of rows 1..lastRow whose columns are narrower than one of their words (a
// reader may part a word after its hyphen), each as "R<row>C<column> «text»": a reader breaks
// that word inside.
QStringList wordsWiderThanTheirColumns(const excel::Worksheet& sheet, int lastRow) {
    static const QRegularExpression between(QStringLiteral("[\\s-]+"));
    QStringList narrow;
    sheet.forEachCell({1, 1, lastRow, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.style->wrapText || cell.style->orientation != 0 || cell.value.typeId() != QMetaType::QString) return;
        const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
        const QString text = sheet.text(row, column);
        for (const QString& word : text.split(between, Qt::SkipEmptyParts))
            if (excel::columnsWidth(sheet, area.left, area.right) < excel::longestWordWidth(word, cell.style->font)) {
                narrow << QStringLiteral("R%1C%2 «%3»").arg(row).arg(column).arg(text);
                return;
            }
    });
    return narrow;
}

// Form 299 and OKUD 0504202 at a large size, their columns wide: the codes box stands on the first
// page across, where the title and the fields under it leave it room; form 299's, where its first
// page across ends before the eater table does and the title leaves it none, under the table with
// the fields. A quantities' size under 6 points, which prints at its own size, spreads the form
// as the save does while it is laid out.
TEST_P(PrintedType, TheCodesBoxStaysOnTheFirstPageAcrossAtLargeSizes) {
    const struct {
        size_t form;  // of `forms`: form 299 or OKUD 0504202
        const char *general, *quantities;
    } cases[] = {{0, "17", "22,5"}, {0, "14", "14"}, {0, "25", "25"}, {0, "20", "6"}, {0, "11", "5"},
                 {1, "17", "22,5"}, {1, "14", "14"}};
    serveDay(GetParam());
    for (const auto& [index, general, quantities] : cases) {
        const Form& form = forms[index];
        SCOPED_TRACE(std::string(form.name) + " " + general + "/" + quantities);
        setSizes(QString::fromUtf8(quantities));
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString::fromUtf8(general));
        const auto book = excel::readXlsx(form.print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
        const int firstPageEnd = breaks.empty() ? excel::kMaxColumns : breaks.front() - 1;
        const int headingRows = tableHeadingTop(sheet) - 1;
        ASSERT_GT(headingRows, 0);
        int box = 0;
        sheet.forEachCell({1, 1, headingRows, excel::kMaxColumns}, [&](int row, int column, const excel::Cell&) {
            for (const char* text : {"Коды", "Форма по ОКУД", "0504202", "Дата"})
                if (sheet.text(row, column) == QString::fromUtf8(text)) {
                    ++box;
                    const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
                    EXPECT_LE(area.right, firstPageEnd) << text << " R" << row << "C" << column;
                }
        });
        EXPECT_EQ(box, 4);
    }
}

// OKUD 0504202 at large sizes, its columns so wide that the first page across ends before the
// eater table does: every text of the heading and of the eater table (the title, its number and
// date, the codes box, the fields, each type's figures and the totals) stands within the first page
// across, and the table's figures and totals are those the default sizes print.
TEST_P(PrintedType, OkudKeepsItsHeadingAndEaterTableOnTheFirstPageAcross) {
    serveDay(GetParam());
    // The figures of the rows above the product table, each as it shows, in order.
    const auto figures = [](const excel::Worksheet& sheet, int headingRow) {
        std::vector<QString> shown;
        sheet.forEachCell({1, 1, headingRow - 1, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
            if (!cell.formula.isEmpty() || (cell.hasContent() && cell.value.typeId() != QMetaType::QString && !excel::isDateFormat(cell.style->numberFormat)))
                shown.push_back(sheet.text(row, column));
        });
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    const auto productHeadingRow = [](const excel::Worksheet& sheet) {
        int heading = 0;
        sheet.forEachCell({1, 1, 60, excel::kMaxColumns}, [&](int row, int column, const excel::Cell&) {
            if (!heading && sheet.text(row, column) == QStringLiteral("Продукты питания: наименование")) heading = row;
        });
        return heading;
    };
    setSizes(QString());
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString());
    const auto byDefault = excel::readXlsx(forms[1].print());
    ASSERT_NE(byDefault, nullptr);
    const std::vector<QString> expected = figures(*byDefault->ActiveSheet(), productHeadingRow(*byDefault->ActiveSheet()));
    ASSERT_FALSE(expected.empty());
    // The last case's products named with a long word, and the director with a long name: the
    // names' columns, repeated on every page across, leave the first one room for little more than
    // the approval.
    const struct {
        const char *general, *first, *second;
        bool longNames;
    } cases[] = {{"25", "25", "25", false}, {"20", "5,5", "19,5", false}, {"14", "24", "4", false}, {"25", "25", "25", true}};
    for (const auto& [general, first, second, longNames] : cases) {
        SCOPED_TRACE(std::string(general) + "/" + first + "/" + second + (longNames ? ", long names" : ""));
        setSizes(general, first, second);
        if (longNames) {
            db().execute(QStringLiteral("UPDATE products SET pname = 'Витаминизированный ' || pname"));
            db().execute(QStringLiteral("UPDATE inf SET famdir = 'Константинопольская', imdir = 'Анна', otchdir = 'Ивановна'"));
        }
        const auto book = excel::readXlsx(forms[1].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
        ASSERT_FALSE(breaks.empty());
        const int heading = productHeadingRow(sheet);
        ASSERT_GT(heading, 0);
        QStringList past;
        int box = 0;
        sheet.forEachCell({1, 1, heading - 1, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
            if (!cell.hasContent() || sheet.text(row, column).trimmed().isEmpty()) return;
            for (const char* text : {"Коды", "Форма по ОКУД", "0504202", "Дата"}) box += sheet.text(row, column) == QString::fromUtf8(text);
            // A wrapped text stays within its cell (its merged area).
            const int right = cell.style->wrapText ? sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column}).right
                                                   : excel::shownColumns(sheet, row, column).second;
            if (right >= breaks.front())
                past << QStringLiteral("R%1C%2 «%3»").arg(row).arg(column).arg(sheet.text(row, column));
        });
        EXPECT_TRUE(past.isEmpty()) << past.join(QStringLiteral(", ")).toStdString();
        const QStringList narrow = wordsWiderThanTheirColumns(sheet, heading - 1);
        EXPECT_TRUE(narrow.isEmpty()) << narrow.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(box, 4);
        EXPECT_EQ(figures(sheet, heading), expected);
    }
}

// The products printout of six types of eaters, whose heading is wider than its first page across
// beside the eaters block, at the default sizes and with large figures: every text of the heading
// beside the eaters block and above it (the approval, the codes box, the planned cost of all)
// shows within the first page across, and none runs over another cell (the planned cost's
// caption, aligned right, over the block). With large figures and small type, and at the largest
// sizes, the first page across ends before the title does, or inside the block, whose figures a
// break never parts.
TEST_P(PrintedType, TheProductsHeadingStaysOnTheFirstPageAcrossUncovered) {
    const struct {
        const char *general, *quantities;
    } cases[] = {{"", ""}, {"12", "19"}, {"9", "22,5"}, {"4,5", "21"}, {"4,5", "25"}, {"19", "13,5"}, {"19", "5,5"}, {"25", "25"}, {"25", "4"}};
    serveDay(GetParam());
    for (const auto& [general, quantities] : cases) {
        SCOPED_TRACE(std::string(general) + "/" + quantities);
        setSizes(QString::fromUtf8(quantities));
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString::fromUtf8(general));
        const auto book = excel::readXlsx(forms[2].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
        ASSERT_FALSE(breaks.empty());
        // The eaters block, up to its column of all types; at a large size it may be wider than
        // the page. Rows taken over the heading for its fields move it down.
        int blockRow = 0;
        sheet.forEachCell({1, 1, 20, excel::kMaxColumns}, [&](int row, int column, const excel::Cell&) {
            if (!blockRow && sheet.text(row, column).startsWith(QStringLiteral("Сведения о довольствующихся"))) blockRow = row;
        });
        ASSERT_GT(blockRow, 0);
        const int headingRows = blockRow + 10, typesRow = blockRow + 2;
        int block = 0;
        sheet.forEachCell({typesRow, 1, typesRow, excel::kMaxColumns}, [&](int, int column, const excel::Cell&) {
            if (sheet.text(typesRow, column) == QStringLiteral("Всего")) block = excel::shownColumns(sheet, typesRow, column).second;
        });
        ASSERT_GT(block, 0);
        int box = 0;
        for (int row = 1; row <= headingRows; ++row) {
            std::vector<std::pair<int, int>> shown;  // each text's columns, each merged area's
            for (const excel::Rect& m : sheet.merges())
                if (m.top <= row && row <= m.bottom && !(sheet.cell(m.top, m.left) && sheet.cell(m.top, m.left)->hasContent()))
                    shown.emplace_back(m.left, m.right);
            sheet.forEachCell({row, 1, row, excel::kMaxColumns}, [&](int, int column, const excel::Cell& cell) {
                if (!cell.hasContent() || sheet.hiddenByMerge(row, column)) return;
                const QString text = sheet.text(row, column);
                box += text == QStringLiteral("Коды") || text == QStringLiteral("Дата");
                const auto columns = excel::shownColumns(sheet, row, column);
                if (row < blockRow || column > block) {
                    EXPECT_LT(columns.second, breaks.front()) << "R" << row << "C" << column << " " << text.toStdString();
                }
                // A figure of the block prints whole on one page across: no break parts its pair.
                if (row > typesRow && column <= block) {
                    for (const int at : breaks) {
                        EXPECT_FALSE(columns.first < at && at <= columns.second) << "R" << row << "C" << column << " " << text.toStdString();
                    }
                }
                shown.push_back(columns);
            });
            std::sort(shown.begin(), shown.end());
            for (size_t k = 1; k < shown.size(); ++k)
                EXPECT_LT(shown[k - 1].second, shown[k].first) << "row " << row << ": columns " << shown[k - 1].first << "-"
                                                               << shown[k - 1].second << " and " << shown[k].first << "-" << shown[k].second;
        }
        EXPECT_EQ(box, 2);
        // The signatures print whole: no page's edge across cuts a text of theirs.
        const QStringList cut = test::textsCutAcrossPages(sheet);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
    }
}

// A day of one type of eaters, its dishes' long names and quantities alone at a large size: the
// columns every page across repeats take most of a page, and the first page across leaves the
// heading's fields right of them three narrow columns. The approval, the codes box and the planned
// cost of all go up above the eaters block there, the planned cost's caption wrapped at its words
// (on one line it is longer than the columns left to it), and where the approval with the
// director's name or its legend is longer too, the director's name under the approval and the
// legend wrapped: the fields stayed on a later page.
TEST_F(PrintedType, TheProductsHeadingFieldsStayOnANarrowFirstPageAcross) {
    serveDay(5, {small}, 0);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' Творожные пастеризованное'"));
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' запеченная из говядины молоко сметанном пастеризованное'"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif1"), QStringLiteral("4,5"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("GroupMT"), QStringLiteral("1"));
    // The general size and that of the codes and totals.
    for (const auto& [general, codes] : {std::pair{"23", "22,5"}, {"23", "19"}}) {
        SCOPED_TRACE(std::string(general) + "/" + codes);
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString::fromUtf8(general));
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif2"), QString::fromUtf8(codes));
        const auto book = excel::readXlsx(forms[2].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
        ASSERT_FALSE(breaks.empty());
        QStringList fields;
        sheet.forEachCell({1, 1, 20, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
            const QString text = sheet.text(row, column);
            if (!cell.hasContent() ||
                !(text == QStringLiteral("Коды") || text == QStringLiteral("Дата") || text.startsWith(QStringLiteral("Утверждаю")) ||
                  text.startsWith(QStringLiteral("(руководитель")) || text.startsWith(QStringLiteral("Плановая стоимость,"))))
                return;
            fields << text;
            EXPECT_LT(excel::shownColumns(sheet, row, column).second, breaks.front()) << "R" << row << "C" << column << " " << text.toStdString();
        });
        EXPECT_EQ(fields.size(), 5) << fields.join(QStringLiteral(", ")).toStdString();
    }
}

// A day of long dish names at 25 points: the repeated columns take most of a page, and the first
// page across leaves the signature block fewer columns than its captions' longest words need,
// while the page has room no whole pair of products takes. The block starts on that page and
// every text of it prints whole on one page across: at the template's places its captions ran
// over the pages across after it, cut.
TEST_F(PrintedType, TheProductsSignaturesPrintWholeFromANarrowFirstPageAcross) {
    serveDay(6, 3);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' витаминизированный Творожные'"));
    setSizes("25", "4", "3");
    const auto book = excel::readXlsx(forms[2].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
    ASSERT_FALSE(breaks.empty());
    int block = 0, captions = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (!block && sheet.text(row, column) == QStringLiteral("Бухгалтер")) block = row;
    });
    ASSERT_GT(block, 0);
    sheet.forEachCell({block, 1, excel::printedArea(sheet).bottom, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent()) return;
        captions += sheet.text(row, column) == QStringLiteral("(расшифровка подписи)");
        const std::pair<int, int> shown = excel::shownColumns(sheet, row, column);
        const auto next = std::upper_bound(breaks.begin(), breaks.end(), shown.first);
        EXPECT_TRUE(next == breaks.end() || shown.second < *next) << "R" << row << "C" << column << " " << sheet.text(row, column).toStdString();
        if (row == block && sheet.text(row, column) == QStringLiteral("Бухгалтер")) {
            EXPECT_LT(shown.second, breaks.front());
        }
    });
    EXPECT_EQ(captions, 5);
}

// One type of eaters at 25 points, by dishes, quantities alone: each dish, of one row, writes its
// name across, as wide as its long word, and the columns repeated on every page across filled
// most of a page. The first page across held them alone, the heading's fields (the codes box, the
// date, the approval) on a later page, and a reader broke the later pages elsewhere than the save.
TEST_F(PrintedType, TheProductsRepeatedColumnsLeaveTheFirstPageAcrossItsFields) {
    serveDay(6, {small}, 0, QStringLiteral(" витаминизированный Творожные"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("GroupMT"), QStringLiteral("1"));
    setSizes("25", "5", "18");
    const auto book = excel::readXlsx(forms[2].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
    ASSERT_FALSE(breaks.empty());
    EXPECT_EQ(excel::readerColumnBreaks(sheet), breaks);
    QStringList fields;
    sheet.forEachCell({1, 1, 20, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        const QString text = sheet.text(row, column);
        if (!cell.hasContent() || !(text == QStringLiteral("Коды") || text == QStringLiteral("Дата") || text.startsWith(QStringLiteral("Утверждаю"))))
            return;
        fields << text;
        EXPECT_LT(excel::shownColumns(sheet, row, column).second, breaks.front()) << "R" << row << "C" << column << " " << text.toStdString();
    });
    EXPECT_EQ(fields.size(), 3) << fields.join(QStringLiteral(", ")).toStdString();
    const QStringList cut = test::textsCutAcrossPages(sheet);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
}

// Quantities alone stand merged over their product's pair of columns. With a type under 6 points
// the sheet prints at full size, and the pages across may start inside a pair to save a page: the
// pair's second column then holds its figures (set large), so that each prints whole on the later
// page. Four dishes at these sizes (under 6 points only the totals) had a page start inside a pair.
TEST_F(PrintedType, TheProductsQuantitiesPrintWholeWhereAPageAcrossPartsTheirPair) {
    serveDay(4, 0);
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    const struct {
        const char *general, *quantities, *totals;
    } cases[] = {{"21", "25", "5"}, {"23", "23", "5"}, {"25", "11", "5"}};
    for (const auto& [general, quantities, totals] : cases) {
        SCOPED_TRACE(std::string(general) + "/" + quantities + "/" + totals);
        setSizes(general, quantities, totals);
        const auto book = excel::readXlsx(forms[2].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        EXPECT_FALSE(sheet.pageSetup().columnBreaks.empty());
        EXPECT_TRUE(test::textsCutAcrossPages(sheet).isEmpty()) << test::textsCutAcrossPages(sheet).join(QStringLiteral(", ")).toStdString();
    }
}

// The figures of the products printout's eaters block (numbers merged over their columns, above
// the table's heading) that a page across starts inside, each as "R<row>C<column> at <break>";
// `figures` counts those it looked at.
QStringList eaterFiguresParted(const excel::Worksheet& sheet, int& figures) {
    int heading = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (!heading && sheet.text(row, column) == QStringLiteral("Прием пищи")) heading = row;
    });
    EXPECT_GT(heading, 0);
    QStringList parted;
    figures = 0;
    for (const excel::Rect& m : sheet.merges()) {
        const int type = sheet.value(m.top, m.left).typeId();
        if (m.top >= heading || (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong)) continue;
        ++figures;
        for (const int at : sheet.pageSetup().columnBreaks)
            if (m.left < at && at <= m.right) parted << QStringLiteral("R%1C%2 at %3").arg(m.top).arg(m.left).arg(at);
    }
    return parted;
}

// Prints the products printout over `breaks` page breaks across or more: no figure of the eaters
// block is parted by a page across (its pairs merged over both columns), no text cut.
void PrintedType::expectEaterFiguresWhole(size_t breaks) {
    const auto book = excel::readXlsx(forms[2].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    ASSERT_GE(sheet.pageSetup().columnBreaks.size(), breaks);
    int figures = 0;
    const QStringList parted = eaterFiguresParted(sheet, figures);
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(figures, 0);
    const QStringList cut = test::textsCutAcrossPages(sheet);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
}

// Six types of eaters at a large size: moving the fields right of the eaters block onto the first
// page across lets the sheet's pages across start elsewhere than first planned. No page starts
// inside one of the block's pairs, whose figures are merged over both columns, and the fields,
// placed for the first page as planned, print whole on it as it falls (the sheet, its heading
// narrower, printed larger and the page ended a column before the date: «10.03.2024» cut).
TEST_F(PrintedType, TheProductsEatersBlockKeepsItsPairsWhereTheHeadingMovesThePages) {
    serveDay(2, 3);
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    setSizes("20", "22", "5");
    expectEaterFiguresWhole(1);
}

// Quantities alone of four dishes at 25 points: the fields placed for the first page across as
// planned let the sheet print larger, its first page a column narrower, where the date and the
// first product's pair ran past it (cut at column 22). The heading's fields stand on the first
// page as printed and no figure is cut.
TEST_F(PrintedType, TheProductsHeadingFieldsKeepToTheFirstPageAcrossAsPrinted) {
    serveDay(4, 0);
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    setSizes("25", "22", "15");
    const auto book = excel::readXlsx(forms[2].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
    ASSERT_FALSE(breaks.empty());
    int fields = 0;
    sheet.forEachCell({1, 1, 20, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        const QString text = sheet.text(row, column);
        if (!cell.hasContent() || !(text == QStringLiteral("Коды") || text == QStringLiteral("Дата") || text == QStringLiteral("10.03.2024")))
            return;
        ++fields;
        EXPECT_LT(excel::shownColumns(sheet, row, column).second, breaks.front()) << "R" << row << "C" << column << " " << text.toStdString();
    });
    EXPECT_EQ(fields, 4);  // the title's date and the codes box's
    const QStringList cut = test::textsCutAcrossPages(sheet);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
}

// At 25 points with a portion's grams each page across holds two and a half products' pairs: the
// pages start at columns of both parities, so that no shift of the eaters block as a whole keeps
// its pairs off their edges (pages at 13, 18, 23: «10» and «0,00» cut at column 13 and 23). Each
// figure of the block prints whole on one page.
TEST_F(PrintedType, TheProductsEatersBlockKeepsItsPairsWherePagesStartAtBothParities) {
    serveDay(6, 3);
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("1"));
    setSizes("25", "22", "5");
    expectEaterFiguresWhole(3);
}

// At a large size a dish's long word is wider than the products printout's column of names: the
// column widens to it, so that every name wraps between its words only.
TEST_F(PrintedType, TheProductsDishNamesWrapBetweenTheirWords) {
    serveDay(3, 0);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' пастеризованное витаминизированный'"));
    for (const char* size : {"", "19", "25"}) {
        SCOPED_TRACE(size);
        setSizes(QString::fromUtf8(size));
        const auto book = excel::readXlsx(forms[2].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        int names = 0;
        sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
            const QString text = sheet.text(row, column);
            if (!text.endsWith(QStringLiteral("витаминизированный"))) return;
            ++names;
            const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
            constexpr double kPixel = 1.0 / 7;  // of a character, as the file keeps widths
            EXPECT_GE(excel::columnsWidth(sheet, area.left, area.right) + kPixel,
                      excel::longestWordWidth(text, sheet.styleAt(row, column).font))
                << "R" << row << "C" << column;
        });
        EXPECT_GT(names, 0);
    }
}

// Products of long names at a large size turn the products printout's table heading up to most
// of a page: repeated, it would leave each later page a row of dishes or none (seed 1797520872: 55
// pages down of one row each), so it prints once. At the default sizes it repeats on every page.
TEST_F(PrintedType, TheProductsHeadingRepeatsOnlyWhereItLeavesThePagesRoom) {
    serveDay(12, 0);
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' запеченная из говядины молоко сметанном пастеризованное'"));
    for (const auto& [size, repeated] : {std::pair{"", true}, {"24", false}}) {
        SCOPED_TRACE(size);
        setSizes(QString::fromUtf8(size));
        const auto book = excel::readXlsx(forms[2].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        EXPECT_EQ(sheet.pageSetup().printTitleRows.has_value(), repeated);
        if (const auto rows = sheet.pageSetup().printTitleRows) {
            double heading = 0;
            for (int row = rows->first; row <= rows->second; ++row) heading += excel::rowPoints(sheet, row);
            EXPECT_LE(heading, excel::pageRowPoints(sheet, excel::printScale(sheet, 1, excel::printedArea(sheet).right)));
        }
        const QStringList cut = test::textsCutAcrossPages(sheet);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
    }
}

// Long names of products and dishes at a large size: the table's heading, its names turned up,
// prints once and with the first dish's row (its name wrapped in many lines) is taller than a
// page, which then printed the heading alone. The longest names take more lines in wider pairs of
// columns, for more pages across, so that a page holds the heading with that row.
TEST_F(PrintedType, TheProductsHeadingPrintedOnceSharesAPageWithItsFirstRow) {
    serveDay(3, {small, big, staff}, 0, QStringLiteral(" запеченная с творогом и сметанным соусом витаминизированная"));
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' запеченная из говядины молоко сметанном пастеризованное'"));
    setSizes("24", "24", "6");
    const auto book = excel::readXlsx(forms[2].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    EXPECT_FALSE(sheet.pageSetup().printTitleRows.has_value());
    int heading = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (!heading && sheet.text(row, column) == QStringLiteral("Прием пищи")) heading = row;
    });
    ASSERT_GT(heading, 0);
    // The caption stands down the heading's rows: the first dish's row is the one under them.
    const int firstRow = sheet.mergeAt(heading, 3).value_or(excel::Rect{heading, 3, heading, 3}).bottom + 1;
    for (const int b : excel::readerRowBreaks(sheet)) EXPECT_FALSE(heading < b && b <= firstRow) << b;
    const QStringList cut = test::textsCutAcrossPages(sheet);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Days, PrintedType, ::testing::Values(7, 12));

// The texts of a form's heading (the rows above its table's heading) that stand past the first
// page across, each as "R<row>C<column> «text»": spread over pages side by side, such a text
// prints alone above a later page's columns.
QStringList headingPastFirstPage(const excel::Worksheet& sheet) {
    const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
    const int top = tableHeadingTop(sheet);
    if (breaks.empty() || top == 0) return {};
    QStringList past;
    sheet.forEachCell({1, 1, top - 1, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent() || sheet.text(row, column).trimmed().isEmpty()) return;
        if (excel::shownColumns(sheet, row, column).second >= breaks.front())
            past << QStringLiteral("R%1C%2 «%3»").arg(row).arg(column).arg(sheet.text(row, column));
    });
    return past;
}

// The texts of a form's signatures (from the first role down) that a page across parts, each as
// "R<row>C<column> «text»": such a role or caption prints cut, or on neither page.
QStringList signaturesParted(const excel::Worksheet& sheet) {
    const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
    const excel::Rect area = excel::printedArea(sheet);
    int block = 0;
    sheet.forEachCell(area, [&](int row, int column, const excel::Cell&) {
        if (!block && sheet.text(row, column) == QStringLiteral("Бухгалтер")) block = row;
    });
    if (breaks.empty() || block == 0) return {};
    QStringList parted;
    sheet.forEachCell({block, 1, area.bottom, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.hasContent() || sheet.text(row, column).trimmed().isEmpty()) return;
        // A caption wrapped in its one cell stays within it.
        const bool within = cell.style->wrapText && !sheet.mergeAt(row, column);
        const std::pair<int, int> shown = within ? std::pair{column, column} : excel::shownColumns(sheet, row, column);
        if (std::any_of(breaks.begin(), breaks.end(), [&](int at) { return shown.first < at && at <= shown.second; }))
            parted << QStringLiteral("R%1C%2 «%3»").arg(row).arg(column).arg(sheet.text(row, column));
    });
    return parted;
}

// The general size and the two quantities' sizes of a case.
struct Sizes {
    const char *general, *first, *second;
};

// Expects of form 299 printed at the sizes that none of its heading stands past the first page
// across; returns the saved book.
std::unique_ptr<excel::Workbook> printForm299At(dao::Database& db, const requirement::RequirementPrintContext& ctx, const Sizes& sizes) {
    setSizes(sizes.general, sizes.first, sizes.second);
    std::unique_ptr<excel::Workbook> book = excel::readXlsx(requirement::PrintForm299(db, ctx));
    EXPECT_NE(book, nullptr);
    return book;
}

std::unique_ptr<excel::Workbook> expectForm299HeadingOnFirstPage(dao::Database& db, const requirement::RequirementPrintContext& ctx,
                                                                 const Sizes& sizes) {
    SCOPED_TRACE(std::string(sizes.general) + "/" + sizes.first + "/" + sizes.second);
    std::unique_ptr<excel::Workbook> book = printForm299At(db, ctx, sizes);
    if (!book) return book;
    EXPECT_FALSE(book->ActiveSheet()->pageSetup().columnBreaks.empty());
    const QStringList past = headingPastFirstPage(*book->ActiveSheet());
    EXPECT_TRUE(past.isEmpty()) << past.join(QStringLiteral(", ")).toStdString();
    // The signatures, placed before the heading moved the first page's end, are parted by none.
    const QStringList signatures = signaturesParted(*book->ActiveSheet());
    EXPECT_TRUE(signatures.isEmpty()) << signatures.join(QStringLiteral(", ")).toStdString();
    // Its fields' captions, moved into the first page's columns, break between their words only.
    const QStringList narrow = wordsWiderThanTheirColumns(*book->ActiveSheet(), tableHeadingTop(*book->ActiveSheet()) - 1);
    EXPECT_TRUE(narrow.isEmpty()) << narrow.join(QStringLiteral(", ")).toStdString();
    return book;
}

// The figures of a form's heading (the rows above its table's heading), each as it shows, in order.
std::vector<QString> headingFigures(const excel::Worksheet& sheet) {
    std::vector<QString> shown;
    sheet.forEachCell({1, 1, tableHeadingTop(sheet) - 1, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
        if (!cell.formula.isEmpty() || (cell.hasContent() && cell.value.typeId() != QMetaType::QString && !excel::isDateFormat(cell.style->numberFormat)))
            shown.push_back(sheet.text(row, column));
    });
    std::sort(shown.begin(), shown.end());
    return shown;
}

// Expects of form 299 printed at each of the sizes that its whole heading stands on the first
// page across (expectForm299HeadingOnFirstPage), its title once, right of the columns every page
// repeats, and its figures and totals those the default sizes print.
void expectForm299HeadingLaidAnewOnFirstPage(dao::Database& db, const requirement::RequirementPrintContext& ctx,
                                             std::initializer_list<Sizes> sizes) {
    for (const char* key : {"Schrif", "Schrif1", "Schrif2"}) settings::SaveSetting(QStringLiteral("User"), QString::fromUtf8(key), QString());
    const auto byDefault = excel::readXlsx(requirement::PrintForm299(db, ctx));
    ASSERT_NE(byDefault, nullptr);
    const std::vector<QString> expected = headingFigures(*byDefault->ActiveSheet());
    for (const Sizes& size : sizes) {
        const auto book = expectForm299HeadingOnFirstPage(db, ctx, size);
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        EXPECT_EQ(headingFigures(sheet), expected);
        int titles = 0;
        for (const auto& [at, cell] : sheet.cells())
            if (sheet.text(at.first, at.second).startsWith(QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ"))) {
                ++titles;
                // A wrapped title stays within its cell.
                const int from = cell.style->wrapText && !sheet.mergeAt(at.first, at.second) ? at.second
                                                                                              : excel::shownColumns(sheet, at.first, at.second).first;
                EXPECT_GT(from, sheet.pageSetup().printTitleColumns->second);
            }
        EXPECT_EQ(titles, 1);
    }
}

// Form 299 of a day of few dishes, narrower than its staff block and the fields beside the eater
// table: at the default sizes it spreads over two pages across, and its whole heading, the fields
// with their values included, prints on the first.
TEST_F(PrintedType, Form299OfFewDishesKeepsItsHeadingOnTheFirstPageAcross) {
    dao::Database& d = db();
    d.execute(QStringLiteral("UPDATE INF SET naim = ?1, struktur = ?2, famk = ?3, imk = ?4, otchk = ?5"),
              {QStringLiteral("Детский сад № 7"), QStringLiteral("Пищеблок"), QStringLiteral("Петрова"), QStringLiteral("Анна"),
               QStringLiteral("Ивановна")});
    serveDay(1, 1);
    const auto book = excel::readXlsx(requirement::PrintForm299(d, ctx));
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    ASSERT_FALSE(sheet.pageSetup().columnBreaks.empty());
    const QStringList past = headingPastFirstPage(sheet);
    EXPECT_TRUE(past.isEmpty()) << past.join(QStringLiteral(", ")).toStdString();
    QStringList heading;
    sheet.forEachCell({1, 1, tableHeadingTop(sheet) - 1, excel::kMaxColumns},
                      [&](int row, int column, const excel::Cell&) { heading << sheet.text(row, column); });
    for (const char* text : {"Учреждение", "Детский сад № 7", "Структурное подразделение", "Пищеблок", "Материально ответственное лицо",
                             "Петрова А.И."})
        EXPECT_TRUE(heading.contains(QString::fromUtf8(text))) << text;
}


// Form 299 of two dishes with its quantities larger than its general type: the save lays its
// pages out at another scale than the first plan once the codes box leaves the last columns, its
// first page across a column narrower. The heading is placed by the pages as saved, and none of
// it stands past the first page across.
TEST_F(PrintedType, Form299KeepsItsHeadingOnTheFirstPageAcrossAsSaved) {
    serveDay(2, 0);
    for (const Sizes& sizes : {Sizes{"14,5", "14,5", "20"}, Sizes{"14,5", "20", "14,5"}, Sizes{"20", "14,5", "14,5"}})
        expectForm299HeadingOnFirstPage(db(), ctx, sizes);
}

// Form 299 of long product names at large sizes: the names' wide columns end the first page
// across before the title's number and date (which the template puts over the eater table's
// middle), or inside the eater table. The title, its number and date, and the eater table are
// laid out anew within that page: the whole heading prints there, the title right of the columns
// every page repeats, and the table's figures and totals are those the default sizes print.
TEST_F(PrintedType, Form299KeepsItsHeadingOnTheFirstPageAcrossBesideWideNames) {
    serveDay(7, 0);
    db().execute(QStringLiteral("UPDATE products SET pname = ?1 || ' ' || pname"), {QStringLiteral("Витаминизированный")});
    expectForm299HeadingLaidAnewOnFirstPage(db(), ctx, {Sizes{"22,5", "11", "10,5"}, Sizes{"25", "25", "25"}, Sizes{"20", "20", "20"}});
}

// Form 299 of long product and dish names at a large general type: the first page across leaves
// the heading two to four columns, too few for the eater table's five fields side by side and for
// the title's text, its menu number, "на" and its date on one row. The table goes in two blocks,
// one under the other, and the title over two rows: the whole heading prints on that page, and
// the table's figures and totals are those the default sizes print.
TEST_F(PrintedType, Form299KeepsItsHeadingOnANarrowFirstPageAcross) {
    serveDay(10, 0);
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' ' || ?1"),
                 {QStringLiteral("запеченная из говядины Бутерброд молоко сметанном пастеризованное")});
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' ' || ?1"), {QStringLiteral("сметанном сухофруктов пастеризованное")});
    expectForm299HeadingLaidAnewOnFirstPage(db(), ctx, {Sizes{"23,5", "21,5", "5"}, Sizes{"25", "25", "5"}, Sizes{"25", "12", "12"}});
}

// Form 299 of seven types of eaters at a large type on a narrow first page across: the eater table
// stacked in two blocks would fill the first page down, and the codes box under it would print on
// the second. The table then ends at the page's edge (its later fields print on the next page
// across, beside their rows), and the box, the title and the fields stay on the first page.
TEST_F(PrintedType, Form299KeepsItsCodesBoxOnTheFirstPageWhereTheStackedEaterTableWouldFillIt) {
    serveDay(10, 4);
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' ' || ?1"),
                 {QStringLiteral("запеченная из говядины Бутерброд молоко сметанном пастеризованное")});
    const auto book = printForm299At(db(), ctx, Sizes{"21", "13", "3"});
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    ASSERT_FALSE(sheet.pageSetup().rowBreaks.empty());
    const int firstPageEnd = sheet.pageSetup().rowBreaks.front();
    for (const char* text : {"Коды", "Дата", "МЕНЮ-ТРЕБОВАНИЕ", "Материально ответственное лицо"}) {
        int row = 0;
        sheet.forEachCell(excel::printedArea(sheet), [&](int r, int column, const excel::Cell&) {
            // The first: the signatures repeat the storekeeper's role.
            if (row == 0 && sheet.text(r, column).startsWith(QString::fromUtf8(text))) row = r;
        });
        EXPECT_GT(row, 0) << text;
        EXPECT_LT(row, firstPageEnd) << text;
    }
}

// Form 299 at a small general type whose large quantities leave the first page across no room
// beside the eater table: the codes box leaves its rows above the table, and a row it leaves empty
// keeps a line of the general type, not the standard row's height (at 4 points a gap of four lines,
// which took a form of one page down onto two).
TEST_F(PrintedType, Form299KeepsTheRowsItsHeadingLeavesEmptyToALineOfItsType) {
    serveDay(9, 3);
    for (const Sizes& sizes : {Sizes{"4", "18", "15"}, Sizes{"5,5", "20", "20"}}) {
        SCOPED_TRACE(std::string(sizes.general) + "/" + sizes.first + "/" + sizes.second);
        const auto book = printForm299At(db(), ctx, sizes);
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const double line = excel::lineOfTypePoints(QString::fromUtf8(sizes.general).replace(u',', u'.').toDouble());
        QStringList empty, tall;
        for (int row = 1; row < tableHeadingTop(sheet); ++row) {
            if (!excel::roomIsEmpty(sheet, row, row, 1, excel::kMaxColumns)) continue;
            empty << QString::number(row);
            if (excel::rowPoints(sheet, row) > line) tall << QString::number(row);
        }
        ASSERT_FALSE(empty.isEmpty()) << "the codes box kept its rows";
        EXPECT_TRUE(tall.isEmpty()) << "rows taller than a line of the general type: " << tall.join(QStringLiteral(", ")).toStdString();
    }
}

// Form 299 of one eater type on a narrow first page across: the rows inserted under the stacked
// table take the field beside them (the storekeeper's) down with them; it goes under the table
// with the others, not left alone on a later page across. At 23,5 points the page leaves the
// heading two columns, a name and one other field a block: the table goes in four blocks.
TEST_F(PrintedType, Form299OfOneTypeKeepsItsFieldsOnANarrowFirstPageAcross) {
    serveDay(10, 0);
    for (const char* table : {"quantity_eating", "menutr_point"})
        db().execute(QStringLiteral("DELETE FROM %1 WHERE id_type_eating <> ?1").arg(QString::fromUtf8(table)), {small});
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' ' || ?1"),
                 {QStringLiteral("запеченная из говядины Бутерброд молоко сметанном пастеризованное")});
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' ' || ?1"), {QStringLiteral("сметанном сухофруктов пастеризованное")});
    expectForm299HeadingLaidAnewOnFirstPage(db(), ctx, {Sizes{"18,5", "4,5", "13,5"}, Sizes{"23,5", "4,5", "13,5"}});
}

// The fields under the title (the institution, its unit, the responsible person), laid anew within
// the first page across, keep their captions' 8-point type whatever the general one: their
// columns hold each caption's longest word, so that a reader breaks them between their words only.
// OKUD at a small general type with wide quantities leaves them its narrow name column; form 299
// whose first page ends inside its eater table, a dish's column of no figure.
void expectFieldCaptionsWhole(const std::function<QString()>& print, std::initializer_list<Sizes> sizes) {
    for (const Sizes& s : sizes) {
        SCOPED_TRACE(std::string(s.general) + "/" + s.first + "/" + s.second);
        setSizes(s.general, s.first, s.second);
        const auto book = excel::readXlsx(print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        ASSERT_FALSE(sheet.pageSetup().columnBreaks.empty());
        const QStringList narrow = wordsWiderThanTheirColumns(sheet, tableHeadingTop(sheet) - 1);
        EXPECT_TRUE(narrow.isEmpty()) << narrow.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(PrintedType, OkudFieldCaptionsBreakBetweenTheirWordsOnly) {
    serveDay(4, 4);
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' ' || ?1"),
                 {QStringLiteral("запеченная из говядины Бутерброд молоко сметанном пастеризованное")});
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    expectFieldCaptionsWhole(forms[1].print, {Sizes{"4,5", "20,5", "20,5"}, Sizes{"6", "25", "25"}});
}

TEST_F(PrintedType, Form299FieldCaptionsBreakBetweenTheirWordsOnly) {
    serveDay(2, {small, big, staff}, 0);
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' ' || ?1"),
                 {QStringLiteral("запеченная из говядины Бутерброд молоко сметанном пастеризованное")});
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' ' || ?1"),
                 {QStringLiteral("сметанном сухофруктов пастеризованное витаминизированный")});
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    expectFieldCaptionsWhole(forms[0].print, {Sizes{"22,5", "4", "23,5"}, Sizes{"25", "4", "4"}});
}

// Form 299 of long dish names at a large size: turned up, its table heading takes most of a page,
// and repeated it would leave each later page a product or none. It then prints once, and its
// heading above stays whole on the first page across; at the default sizes it repeats.
TEST_F(PrintedType, Form299HeadingRepeatsOnlyWhereItLeavesThePagesRoom) {
    serveDay(6, 0);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' ' || ?1"),
                 {QStringLiteral("Творожные Суп Компот сухофруктов картофельный Бутерброд запеченная")});
    for (const auto& [sizes, repeated] : {std::pair{Sizes{"", "", ""}, true}, {Sizes{"23", "23", "20,5"}, false}}) {
        SCOPED_TRACE(sizes.general);
        const auto book = printForm299At(db(), ctx, sizes);
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        EXPECT_EQ(sheet.pageSetup().printTitleRows.has_value(), repeated);
        const QStringList past = headingPastFirstPage(sheet);
        EXPECT_TRUE(past.isEmpty()) << past.join(QStringLiteral(", ")).toStdString();
    }
}

// Form 299 of two dishes and long names at 25 points: the title fills the first page down, the
// heading, printed once, most of the second, and the first product's name took seven lines in
// its narrow columns, too tall for the room left: the second page held the heading alone. The
// names' columns widen for the name to take fewer lines, and the first product prints on the
// heading's page.
TEST_F(PrintedType, Form299PrintsItsFirstProductOnTheHeadingsPage) {
    serveDay(2, {small, big}, 0);
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' ' || ?1"),
                 {QStringLiteral("Суп блюда и блюда Полдник блюда блюда картофельный в яичные")});
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' ' || ?1"),
                 {QStringLiteral("с Суп витаминизированный в Полдник Полдник сухофруктов")});
    const auto book = printForm299At(db(), ctx, Sizes{"25", "4", "23,5"});
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const int heading = tableHeadingTop(sheet);
    int first = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (first == 0 && column == 4 && sheet.text(row, column).startsWith(QStringLiteral("Продукт номер"))) first = row;
    });
    ASSERT_GT(first, heading);
    ASSERT_FALSE(sheet.pageSetup().printTitleRows);
    const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
    std::string laid;
    for (const int b : breaks) laid += std::to_string(b) + " ";
    // No page starts between the heading's first row and the first product's last.
    for (const int b : breaks) EXPECT_FALSE(b > heading && b <= first + 1) << "heading " << heading << ", product " << first << ", breaks " << laid;
}

// A printout lays its day out the same whatever was printed before it (no measure, setting or
// template of one reaches the next): each form printed again after the other three saves the
// sheet it saved first, at the default sizes and at a large type.
TEST_F(PrintedType, EachFormPrintsTheSameAfterTheOthers) {
    serveDay(12, 2);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' ' || ?1"), {QStringLiteral("сухофруктов с клецками")});
    for (const char* size : {"", "20,5"}) {
        setSizes(QString::fromUtf8(size));
        std::vector<QString> first;
        for (const Form& form : forms) first.push_back(laidOut(form.print()));
        for (size_t i = 0; i < std::size(forms); ++i) {
            SCOPED_TRACE(std::string(forms[i].name) + " at " + size);
            EXPECT_EQ(laidOut(forms[i].print()).toStdString(), first[i].toStdString());
        }
    }
}

// Form 299 of four children's types a dish at 18,5 points: the first page across holds one dish,
// four columns, each narrower than the words of the eater table's captions ("довольствующихся").
// Its columns grow a little more than the page's end usually allows, where the page still ends
// there: the table in two blocks, the title, its number and its date all print on that page.
TEST_F(PrintedType, Form299WidensItsEaterTableWhereThePageHasRoom) {
    serveDay(17, 2);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' ' || ?1"), {QStringLiteral("сухофруктов с")});
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' ' || ?1"), {QStringLiteral("витаминизированный")});
    db().execute(QStringLiteral("UPDATE menutr_point SET kol = 135.069, kolv = 20.26"));
    expectForm299HeadingLaidAnewOnFirstPage(db(), ctx, {Sizes{"18,5", "21,5", "5,5"}});
}

// Form 299 of one dish and seven types in small general type: its first page across ends inside
// the eater table's last field (the stored cost per person), which ends at that page's edge. Its
// caption, like the others of the table, then stands as wide as its longest word
// ("меню-требованию"), never broken inside it.
TEST_F(PrintedType, Form299EaterTableCaptionsStandAsWideAsTheirLongestWord) {
    serveDay(1, 4);
    const auto book = expectForm299HeadingOnFirstPage(db(), ctx, Sizes{"6", "25", "4,5"});
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    int captions = 0;
    sheet.forEachCell({1, 1, tableHeadingTop(sheet) - 1, excel::kMaxColumns},
                      [&](int row, int column, const excel::Cell& cell) {
                          const QString text = sheet.text(row, column);
                          if (!text.contains(QStringLiteral("на 1 чел."))) return;
                          ++captions;
                          const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
                          constexpr double kPixel = 1.0 / 7;  // of a character
                          EXPECT_GE(excel::columnsWidth(sheet, area.left, area.right) + kPixel,
                                    excel::longestWordWidth(text, cell.style->font))
                              << "R" << row << "C" << column << " «" << text.toStdString() << "»";
                      });
    EXPECT_EQ(captions, 2);
}

// Form 299 and OKUD 0504202 at 25 points: a product's name wraps at its words in its merged
// columns, which are as wide as its longest word, never broken inside it ("Витаминизи/рованный").
// The file keeps widths in whole pixels: a column widened to the word may read back up to a pixel
// less.
TEST_F(PrintedType, NamesOfProductsStandInColumnsAsWideAsTheirLongestWord) {
    serveDay(2, 1);
    const QString longWord = QStringLiteral("Витаминизированный");
    db().execute(QStringLiteral("UPDATE products SET pname = ?1 || ' ' || pname"), {longWord});
    setSizes(QStringLiteral("25"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QStringLiteral("25"));
    for (const Form& form : {forms[0], forms[1]}) {
        SCOPED_TRACE(form.name);
        const auto book = excel::readXlsx(form.print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        int names = 0;
        sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell& cell) {
            if (!sheet.text(row, column).startsWith(longWord)) return;
            ++names;
            const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
            constexpr double kPixel = 1.0 / 7;  // of a character
            EXPECT_GE(excel::columnsWidth(sheet, area.left, area.right) + kPixel,
                      excel::longestWordWidth(sheet.text(row, column), cell.style->font))
                << "R" << row << "C" << column;
        });
        EXPECT_GT(names, 0);
    }
}

// OKUD 0504202 at large sizes, grouped by category: the captions over its dish columns (the
// categories, the types of eaters) stand in areas as wide as their longest word, so they break
// between words only, as the names of its products do.
TEST_F(PrintedType, OkudCaptionsOverItsDishesStandAsWideAsTheirLongestWord) {
    serveDay(3, 1);
    db().execute(QStringLiteral("UPDATE type_meal SET tname = ?1"), {QStringLiteral("Творожные и яичные блюда")});
    ctx.dayMenuTypeStatus = database::kMenuTypeByCategory;
    const QStringList captions{QStringLiteral("Творожные"), QStringLiteral("1-3")};
    for (const char* size : {"25", "17"}) {
        SCOPED_TRACE(size);
        setSizes(QString::fromUtf8(size));
        const auto book = excel::readXlsx(forms[1].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        int found = 0;
        sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell& cell) {
            const QString text = sheet.text(row, column);
            if (std::none_of(captions.begin(), captions.end(), [&](const QString& c) { return text.startsWith(c); })) return;
            ++found;
            const excel::Rect area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
            constexpr double kPixel = 1.0 / 7;  // of a character
            EXPECT_GE(excel::columnsWidth(sheet, area.left, area.right) + kPixel, excel::longestWordWidth(text, cell.style->font))
                << "R" << row << "C" << column << " «" << text.toStdString() << "» wrap " << cell.style->wrapText;
        });
        EXPECT_GT(found, 0);
    }
}

// OKUD 0504202 of a wide day at a large size, its dish names long: the caption over the units, whose
// longest word would make the column every page across repeats as wide as a dish's, turns up the
// tall heading and the column keeps to the units' width, which saves a page across. At the default
// sizes, where it would save none, it stands across as the form has it.
TEST_F(PrintedType, OkudTurnsTheUnitsCaptionUpItsHeadingWhereItsWordWouldWidenTheColumn) {
    serveDay(12, 3);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ?1"), {QStringLiteral(" из пастеризованного молока витаминизированного")});
    const QString caption = QStringLiteral("единица измерения"), unit = QStringLiteral("кг");
    for (const auto& [size, turned] : {std::pair{"25", true}, {"", false}}) {
        SCOPED_TRACE(size);
        setSizes(QString::fromUtf8(size));
        const auto book = excel::readXlsx(forms[1].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        std::optional<excel::Rect> area;
        double unitWidth = 0;
        sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell& cell) {
            if (sheet.text(row, column) == caption) area = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column});
            if (sheet.text(row, column) == unit) unitWidth = std::max(unitWidth, excel::textWidthInCharacters(unit, cell.style->font));
        });
        ASSERT_TRUE(area);
        const excel::Style& style = sheet.styleAt(area->top, area->left);
        EXPECT_EQ(style.orientation != 0, turned);
        const double width = excel::columnsWidth(sheet, area->left, area->right);
        EXPECT_GE(width, unitWidth);
        if (!turned) continue;
        const double word = excel::longestWordWidth(caption, style.font);
        EXPECT_LT(width, word);
        // The heading's rows hold the turned caption's longest word along their height.
        double height = 0;
        for (int row = area->top; row <= area->bottom; ++row) height += excel::rowPoints(sheet, row);
        EXPECT_GE(height, word * 7 * 0.75);
    }
}

// OKUD 0504202 where dishes that follow one another are served to one type only: that type's
// caption stands over the columns of both, and a page across ends among them at a large size. The
// caption is not cut there: a page on one side of the break shows it whole.
TEST_F(PrintedType, OkudCutsNoTypeOverSeveralDishesAtAPageAcross) {
    dayMenuOf(database::kMenuTypeByCategory);
    db().execute(QStringLiteral("UPDATE type_eating SET shname = ?1 WHERE id = ?2"), {QStringLiteral("Ясли"), small});
    const long long kg = s.unit(QStringLiteral("кг"), 1000), milk = s.product(QStringLiteral("Молоко"), kg);
    const long long mealId = meal(QStringLiteral("Завтрак")), main = category(QStringLiteral("Основные"));
    // Dishes for the elder type, for the younger, for both: each type's columns run on two dishes.
    const std::vector<std::vector<long long>> servedTo{{big}, {small}, {small, big}};
    for (int d = 0; d < 24; ++d) {
        std::vector<std::pair<long long, int>> eaters;
        Grams grams;
        for (const long long t : servedTo[size_t(d) % servedTo.size()]) {
            eaters.push_back({t, 10});
            grams[t] = {{milk, 100}};
        }
        serve(dish(QStringLiteral("Блюдо %1").arg(d + 1), main, 200), mealId, eaters, grams);
    }
    for (const char* size : {"25", "20", "17", "14"}) {
        SCOPED_TRACE(size);
        setSizes(QString::fromUtf8(size));
        const auto book = excel::readXlsx(forms[1].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        EXPECT_FALSE(sheet.pageSetup().columnBreaks.empty());
        const QStringList cut = test::textsCutAcrossPages(sheet).filter(QRegularExpression(QStringLiteral("«(Ясли|3-7)»")));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

// OKUD 0504202 of a few dishes for many types at a large size: the caption over the staff's dish
// columns ("Для обслуживающего персонала") stands where a page across ends, and is not cut there.
class OkudStaffCaption : public PrintedType {};

TEST_P(OkudStaffCaption, IsNotCutAtAPageAcross) {
    serveDay(GetParam(), 4);
    setSizes(QStringLiteral("25"));
    const auto book = excel::readXlsx(forms[1].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    EXPECT_FALSE(sheet.pageSetup().columnBreaks.empty());
    const QStringList cut = test::textsCutAcrossPages(sheet).filter(QStringLiteral("персонала"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(FewDishesManyTypes, OkudStaffCaption, ::testing::Values(3, 4, 5));

// OKUD 0504202 of one dish or two at a large size: a text merged over columns that it does not wrap
// prints cut at its area's edges where it is wider than they are (the expenses' captions over
// their pairs, "на персонал", "Наименование блюд" over a single dish).
TEST_F(PrintedType, OkudPrintsNoMergedTextWiderThanItsAreaOnOneLine) {
    serveDay(2, 0);
    setSizes(QStringLiteral("25"));
    const auto book = excel::readXlsx(forms[1].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell& cell) {
        const std::optional<excel::Rect> area = sheet.mergeAt(row, column);
        if (!area || area->top != row || area->left != column || !cell.hasContent() || cell.style->wrapText || cell.style->orientation != 0) return;
        const QString text = sheet.text(row, column);
        EXPECT_GE(excel::columnsWidth(sheet, area->left, area->right) + 1, excel::textWidthInCharacters(text, cell.style->font))
            << "R" << row << "C" << column << " «" << text.toStdString() << "»";
    });
}

// OKUD 0504202 at large sizes, where its heading, the eater table and the product table's heading
// fill the first page down: no page down starts inside the product table's heading or between it
// and the first product, which would leave the pages above of every later band across a heading
// with no figure under it.
TEST_P(PrintedType, OkudStartsNoPageBetweenItsProductHeadingAndTheFirstProduct) {
    serveDay(GetParam());
    const struct {
        const char *general, *first, *second;
    } cases[] = {{"25", "25", "25"}, {"20", "5,5", "19,5"}, {"14", "24", "4"}, {"14", "14", "14"}, {"18", "10", "18"}};
    // The heading's rows and the first product's two, from the caption of the names.
    constexpr int kHeadingAndFirstProduct = 9;
    for (const auto& [general, first, second] : cases) {
        SCOPED_TRACE(std::string(general) + "/" + first + "/" + second);
        setSizes(general, first, second);
        const auto book = excel::readXlsx(forms[1].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        int heading = 0;
        sheet.forEachCell({1, 1, 80, excel::kMaxColumns}, [&](int row, int column, const excel::Cell&) {
            if (!heading && sheet.text(row, column) == QStringLiteral("Продукты питания: наименование")) heading = row;
        });
        ASSERT_GT(heading, 0);
        for (const int at : excel::readerRowBreaks(sheet))
            EXPECT_FALSE(heading < at && at < heading + kHeadingAndFirstProduct) << "a page starts at row " << at << ", the heading at " << heading;
    }
}

// OKUD 0504202 of long dish names at a large size, spread over pages across: turned up on two
// lines the names make the product table's heading taller than the room the title and the eater
// table leave on the first page down, which would hold them alone. The names take more lines in
// wider columns where the pages across stay as many: the first page down holds the heading and
// the first product.
TEST_F(PrintedType, OkudPrintsItsFirstProductOnTheFirstPageWhereLongNamesCanTakeMoreLines) {
    serveDay(15, {small}, 0, QStringLiteral(" суп картофельный с клецками на курином бульоне со сметаной"));
    setSizes("13", "6", "4,5");
    const auto book = excel::readXlsx(forms[1].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    EXPECT_FALSE(sheet.pageSetup().columnBreaks.empty());
    int heading = 0;
    sheet.forEachCell({1, 1, 80, excel::kMaxColumns}, [&](int row, int column, const excel::Cell&) {
        if (!heading && sheet.text(row, column) == QStringLiteral("Продукты питания: наименование")) heading = row;
    });
    ASSERT_GT(heading, 0);
    // The heading's rows and the first product's two, from the caption of the names.
    constexpr int kHeadingAndFirstProduct = 9;
    const std::vector<int> breaks = excel::readerRowBreaks(sheet);
    ASSERT_FALSE(breaks.empty());
    EXPECT_GE(breaks.front(), heading + kHeadingAndFirstProduct);
}

// The cook's copy of a narrow day at large sizes: its signatures, captions included, print on
// the first page across, right of the columns every page repeats;
// where the two groups side by side would run past it they stand one under the other, and where
// the table's columns are too wide for the template's places, each field takes the columns its
// texts need. Figures set under the readable size print at full size, the copy spread wider than
// it is planned at the readable scale: the block is placed by the pages as printed. A page down
// within the block starts at a signatory's role, never between its line and its caption.
class CooksCopySignatures : public PrintedType {};

TEST_P(CooksCopySignatures, StayOnTheFirstPageAcross) {
    serveDay(GetParam(), 0);
    const struct {
        const char *general, *figures;
    } sizes[] = {{"14", "14"}, {"18", "18"}, {"21", "21"}, {"25", "25"}, {"25", "3"}};
    const QStringList roles{"Бухгалтер", "Врач (диетсестра)", "Материально ответственное лицо", "Повар", "Кладовщик"};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::string(size.general) + "/" + size.figures);
        setSizes(QString::fromUtf8(size.figures));
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString::fromUtf8(size.general));
        const auto book = excel::readXlsx(requirement::PrintCookCopy(db(), ctx));
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        // The block starts at the first signatory's role.
        int block = 0;
        std::set<int> roleRows;
        sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
            if (!block && sheet.text(row, column) == roles.front()) block = row;
            if (block && roles.contains(sheet.text(row, column))) roleRows.insert(row);
        });
        ASSERT_GT(block, 0);
        const excel::PageSetup& p = sheet.pageSetup();
        const std::vector<int>& breaks = p.columnBreaks;
        const int firstPageEnd = breaks.empty() ? excel::kMaxColumns : breaks.front() - 1;
        const int repeated = breaks.empty() || !p.printTitleColumns ? 0 : p.printTitleColumns->second;
        for (const excel::Rect& m : sheet.merges()) {
            if (m.top < block) continue;
            EXPECT_LE(m.right, firstPageEnd) << "R" << m.top << "C" << m.left;
            EXPECT_GT(m.left, repeated) << "R" << m.top << "C" << m.left;
        }
        sheet.forEachCell({block, 1, excel::printedArea(sheet).bottom, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
            if (cell.hasContent()) {
                EXPECT_LE(excel::shownColumns(sheet, row, column).second, firstPageEnd) << "R" << row << "C" << column;
            }
        });
        for (const int at : p.rowBreaks)
            if (at > block) {
                EXPECT_TRUE(roleRows.contains(at)) << "a page starts at row " << at;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(NarrowDays, CooksCopySignatures, ::testing::Values(1, 2, 3));
}  // namespace

// At a large size the signatures, taller than the room under the table's last rows, do not end a
// form on a page down of their own where a block laid out by its texts' widths, or the table's
// last row kept with the first signatory, leaves a row of the table there. The saved breaks are
// the reader's; a page down starts a row of the table or a signatory.
class SignaturesAlone : public PrintedType {};

// The first row of the signature block (0 for none) and the last row above it that prints anything.
static std::pair<int, int> blockAndTableEnd(const excel::Worksheet& sheet) {
    int block = 0, tableEnd = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (!block && sheet.text(row, column) == QStringLiteral("Бухгалтер")) block = row;
    });
    sheet.forEachCell({1, 1, block - 1, excel::kMaxColumns}, [&](int row, int, const excel::Cell& cell) {
        if (cell.hasContent()) tableEnd = std::max(tableEnd, row);
    });
    return {block, tableEnd};
}

TEST_P(SignaturesAlone, TheLastPageDownHoldsARowOfTheTable) {
    serveDay(GetParam());
    const struct {
        int dishes;
        const char *general, *figures;
        size_t form;  // of `forms`
    } cases[] = {
        {4, "22", "10", 3},
        {4, "22", "15", 3},
        {9, "20", "15", 2},
        {14, "22", "10", 3},
    };
    for (const auto& c : cases) {
        if (c.dishes != GetParam()) continue;
        SCOPED_TRACE(std::string(c.general) + "/" + c.figures + ", " + forms[c.form].name);
        setSizes(QString::fromUtf8(c.figures));
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString::fromUtf8(c.general));
        const auto book = excel::readXlsx(forms[c.form].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const auto [block, tableEnd] = blockAndTableEnd(sheet);
        ASSERT_GT(block, 0);
        const std::vector<int> breaks = excel::readerRowBreaks(sheet);
        ASSERT_FALSE(breaks.empty());
        EXPECT_LE(breaks.back(), tableEnd) << "the last page down starts at row " << breaks.back() << ", the signatures at " << block;
    }
}

INSTANTIATE_TEST_SUITE_P(Days, SignaturesAlone, ::testing::Values(4, 9, 14));

// Where the first page across leaves the signatures so few characters that, one under the other,
// they stand alone on the last page down, they are parted over the first pages across: the last
// page down holds a row of the table, and no text of the block is cut by a page's edge or stands
// in the columns every page repeats. (The products printout of this day printed them alone on its
// last page down at both sizes.)
TEST_F(PrintedType, SignaturesPartedOverThePagesAcrossShareTheLastPageWithTheTable) {
    serveDay(6, 3);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' витаминизированный Творожные'"));
    const struct {
        const char *general, *first, *second;
    } sizes[] = {{"25", "4", "3"}, {"23", "11.5", "4"}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(std::string(c.general) + "/" + c.first + "/" + c.second);
        setSizes(c.general, c.first, c.second);
        const auto book = excel::readXlsx(forms[2].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const auto [block, tableEnd] = blockAndTableEnd(sheet);
        ASSERT_GT(block, 0);
        const std::vector<int> down = excel::readerRowBreaks(sheet), across = excel::readerColumnBreaks(sheet);
        ASSERT_FALSE(down.empty());
        EXPECT_LE(down.back(), tableEnd) << "the last page down starts at row " << down.back() << ", the signatures at " << block;
        const int repeated = sheet.pageSetup().printTitleColumns ? sheet.pageSetup().printTitleColumns->second : 0;
        sheet.forEachCell({block, 1, excel::printedArea(sheet).bottom, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
            if (!cell.hasContent()) return;
            const std::pair<int, int> shown = excel::shownColumns(sheet, row, column);
            const auto next = std::upper_bound(across.begin(), across.end(), shown.first);
            EXPECT_TRUE(next == across.end() || shown.second < *next) << "R" << row << "C" << column << " " << sheet.text(row, column).toStdString();
            EXPECT_GT(shown.first, repeated) << "R" << row << "C" << column;
        });
    }
}

// The cook's copy of five dishes at 14 points over two pages across: its signatures, one under
// the other on the first page across, took more than half a page and a page down of their own
// beside blank pages across (4 pages down); parted over the pages across they end the table's
// last page down (3), no text of theirs cut by a page's edge.
TEST_F(PrintedType, TheCooksCopySignaturesPartedAcrossSaveAPageDownBesideTheTable) {
    serveDay(5, 0);
    setSizes("14", "4", "4");
    const auto book = excel::readXlsx(forms[3].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const auto [block, tableEnd] = blockAndTableEnd(sheet);
    ASSERT_GT(block, 0);
    const std::vector<int> down = excel::readerRowBreaks(sheet);
    EXPECT_EQ(down.size() + 1, 3u);
    ASSERT_FALSE(down.empty());
    EXPECT_LE(down.back(), tableEnd) << "the last page down starts at row " << down.back() << ", the signatures at " << block;
    EXPECT_GE(excel::readerColumnBreaks(sheet).size(), 1u);
    EXPECT_TRUE(test::textsCutAcrossPages(sheet).isEmpty()) << test::textsCutAcrossPages(sheet).join(QStringLiteral(", ")).toStdString();
}

namespace {

// Every form's signatures at large sizes: each role breaks between its words only and each
// caption under a line stands whole, its cells (or the empty ones it runs over) as wide as its
// text at its own size. At the template's places the columns under them may be narrower.
TEST_F(PrintedType, TheSignaturesTextsStandWholeAtLargeSizes) {
    serveDay(4, 1);
    const QStringList roles{"Бухгалтер", "Врач (диетсестра)", "Материально ответственное лицо", "Повар", "Кладовщик"};
    const QStringList captions{"(подпись)", "(расшифровка подписи)"};
    forEachFormAt({"16.5", "19.5", "25"}, [&](const excel::Worksheet& sheet) {
        int block = 0;
        sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
            if (!block && sheet.text(row, column) == roles.front()) block = row;
        });
        ASSERT_GT(block, 0);
        constexpr double kPixel = 1.0 / 7;  // of a character, as the file keeps widths
        sheet.forEachCell({block, 1, excel::printedArea(sheet).bottom, excel::kMaxColumns}, [&](int row, int column, const excel::Cell& cell) {
            const QString text = sheet.text(row, column);
            if (!roles.contains(text) && !captions.contains(text)) return;
            const auto [left, right] = excel::shownColumns(sheet, row, column);
            const bool lines = cell.style->wrapText;  // a role, or a caption on two lines
            const double needed = lines ? excel::longestWordWidth(text, cell.style->font) : excel::textWidthInCharacters(text, cell.style->font);
            EXPECT_GE(excel::columnsWidth(sheet, left, right) + kPixel, needed) << "R" << row << "C" << column << " " << text.toStdString();
        });
    });
}

}  // namespace

namespace {

// Every form's signatures at large sizes, on a day of long names that widen the repeated columns,
// take no more lines than the first page across leaves them: a signatory's fields stand one under
// the other, or the caption under its name on two lines, only where the columns from its signing
// field to the first page's edge, and the room that page leaves right of them, could not hold the
// fields side by side, the name's caption on two lines or on one; where the signing field takes
// every column to that edge, the columns it takes and the room could not hold both fields. (Widened,
// the last column may also shrink the scale the form prints at, which it does not take: not so on
// this day.)
TEST_F(PrintedType, TheSignatoriesTakeNoMoreLinesThanTheFirstPageAcrossLeavesThem) {
    serveDay(20, 3);
    db().execute(QStringLiteral("UPDATE products SET pname = pname || ' ' || ?1"), {QStringLiteral("витаминизированный пастеризованное")});
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' ' || ?1"), {QStringLiteral("сметанном сухофруктов пастеризованное")});
    const QString sign = QStringLiteral("(подпись)"), name = QStringLiteral("(расшифровка подписи)");
    forEachFormAt({"18.5", "21", "23", "25"}, [&](const excel::Worksheet& sheet) {
        const std::pair<int, double> band = test::firstBandAndRoom(sheet);
        const int bandLast = band.first;
        const double room = band.second;
        sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell& cell) {
            if (sheet.text(row, column) != name) return;
            // Side by side, "(подпись)" stands on the same row left of it; stacked, two rows over it.
            bool beside = false;
            for (int c = 1; c < column; ++c) beside = beside || sheet.text(row, c) == sign;
            const bool wrapped = cell.style->wrapText;
            if (beside && !wrapped) return;
            const excel::FontStyle& type = cell.style->font;
            const double signWidth = excel::textWidthInCharacters(sign, type) + 1;
            const double writtenName = excel::textWidthInCharacters(sheet.text(row - 1, column), type);
            const double needed = std::max(writtenName, beside ? excel::textWidthInCharacters(name, type)
                                                            : excel::longestWordWidth(name, type)) + 1;
            // Beside, the signing field ends left of the name's; stacked, it would take the fewest
            // columns from the group's first that "(подпись)" needs.
            int signLast = beside ? column - 1 : column;
            while (!beside && signLast < bandLast && excel::columnsWidth(sheet, column, signLast) < signWidth) ++signLast;
            if (signLast >= bandLast) {
                // The signing field's columns but the last could widen for it, the last for the name.
                if (bandLast > column) {
                    EXPECT_LT(excel::columnsWidth(sheet, column, bandLast) + room, signWidth + needed)
                        << "R" << row << "C" << column << " under a field stacked over the first page's columns";
                }
                return;
            }
            EXPECT_LT(excel::columnsWidth(sheet, signLast + 1, bandLast) + room, needed)
                << "R" << row << "C" << column << (beside ? " on two lines" : " under a field stacked");
        });
    });
}

}  // namespace

namespace {

// The cook's copy of long dish names at a large size: its heading of turned names takes most of
// a page and prints once, the pages down within the fewest whole rows take (seed 1797517805 took
// 8 pages down for 6, each later page a row of dishes under the repeated heading, the signatures
// over four pages). At the default sizes it repeats on every page.
TEST_F(PrintedType, TheCooksCopyHeadingPrintsOnceWhereItTakesMostOfAPage) {
    serveDay(6, 1);
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' сметанном запеченная пастеризованное из говядины'"));
    for (const auto& [size, repeated] : {std::pair{"", true}, {"25", false}}) {
        SCOPED_TRACE(size);
        setSizes(QString::fromUtf8(size));
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Schrif"), QString::fromUtf8(size));
        const auto book = excel::readXlsx(forms[3].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        EXPECT_EQ(sheet.pageSetup().printTitleRows.has_value(), repeated);
        EXPECT_LE(int(excel::readerRowBreaks(sheet).size()) + 1, test::pageBound(sheet).second);
        const QStringList cut = test::textsCutAcrossPages(sheet);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
    }
}


// One type of eaters at a large size, quantities alone, on days drawn from a seed: a handful of
// dishes of up to 16 products with long names, 30 or 150 eaters. The pages across fell elsewhere
// than the heading and the signatures were fitted for, once those took their places: the title's
// date ran over a page's edge («10.03.2024» half on each page), a product's total was parted
// between its pair's columns, the signatures' legends ran onto the next page across. Every text
// of the printout prints whole on one page across.
class OneTypeLargeDays : public PrintedType {
protected:
    // The day drawn: `dishes` dishes named `dishName` with their number, of up to 16 products,
    // for one type of eaters, 30 or 150 of them.
    void serveDrawnDay(std::mt19937& rng, int dishes, const QString& dishName) {
        const int count = between(rng, 8, 16);
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        std::vector<long long> products;
        for (int i = 1; i <= count; ++i) products.push_back(s.product(QStringLiteral("%1 Продукт витаминизированный номер").arg(i), kg));
        dayMenuOf(database::kMenuTypeByMeal);
        const long long breakfast = meal(QStringLiteral("Завтрак")), lunch = meal(QStringLiteral("Обед"));
        const int eaters = between(rng, 0, 1) ? 150 : 30;
        for (int d = 0; d < dishes; ++d) {
            const long long card = dish(QStringLiteral("Блюдо %1 %2").arg(d + 1).arg(dishName), category(QStringLiteral("Основные блюда")), 200);
            Grams grams;
            const int used = between(rng, 1, 6);
            for (int k = 0; k < used; ++k) grams[small].push_back({products[size_t((d * 3 + k) % count)], between(rng, 1, 250000) / 1000.0});
            serve(card, d < dishes / 2 ? breakfast : lunch, {{small, eaters}}, grams);
        }
    }
    static int between(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    // The products printout of the day, quantities alone, spread across pages: every text prints
    // whole on one page across, in rows that hold its lines.
    void expectTextsWholeAcross() {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
        const auto book = excel::readXlsx(forms[2].print());
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        EXPECT_FALSE(sheet.pageSetup().columnBreaks.empty());
        const QStringList cut = test::textsCutAcrossPages(sheet);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
        test::expectCaptionsWithinTheirRows(sheet);
    }
};

TEST_P(OneTypeLargeDays, TheProductsPrintoutCutsNoTextAcrossPages) {
    std::mt19937 rng{static_cast<unsigned>(GetParam())};
    serveDrawnDay(rng, between(rng, 3, 7), QStringLiteral("Творожные из творога запеченные"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("GroupMT"), QString::number(between(rng, 0, 1)));
    static const char* const kGeneral[] = {"20", "23", "25"};
    static const char* const kTotals[] = {"18", "20", "22,5", "25"};
    const char* general = kGeneral[between(rng, 0, 2)];
    setSizes(general, "4,5", kTotals[between(rng, 0, 3)]);
    expectTextsWholeAcross();
}

INSTANTIATE_TEST_SUITE_P(Drawn, OneTypeLargeDays, ::testing::Values(2, 16, 20, 38));

// Four dishes of long names grouped by dishes, at 23/4,5/25 points: the first page across may end
// inside the eaters block's labels, which stand over five columns. The save kept each label to the
// part before the page's edge where that part held it in its rows; «Плановая стоимость на 1 чел.»,
// of one row, did not fit there and was cut by the edge (day 4 of these). The labels end before
// that page, each in rows as tall as its lines.
class OneTypeLongDishNames : public OneTypeLargeDays {};

TEST_P(OneTypeLongDishNames, TheProductsEatersLabelsPrintWholeOnTheFirstPageAcross) {
    std::mt19937 rng{static_cast<unsigned>(GetParam())};
    serveDrawnDay(rng, 4, QStringLiteral("Творожные из творога запеченные сметанном пастеризованное витаминизированный"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("GroupMT"), QStringLiteral("1"));
    setSizes("23", "4,5", "25");
    expectTextsWholeAcross();
}

INSTANTIATE_TEST_SUITE_P(Drawn, OneTypeLongDishNames, ::testing::Range(0, 12));

}  // namespace

// The last row of form 299's products: the name column holds "Продукт номер N" in a product's
// first row, of two.
int lastProductRowOf(const excel::Worksheet& sheet) {
    int last = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (column == 4 && sheet.text(row, column).startsWith(QStringLiteral("Продукт номер"))) last = std::max(last, row + 1);
    });
    return last;
}

// Form 299 of a dish at a large type, quantities alone, grouped by dishes: the signatures, laid
// out before the heading took its place on the first page across, stood on the last page down
// without a row of the table (23 and 24 points), or took a page of their own beside the last
// product where, parted over the pages across, they fit beside it (21 points: 3 pages down for 2).
// Every page down now holds a product.
TEST_F(PrintedType, Form299SignaturesShareTheLastPageWithTheTable) {
    serveDay(1, {small, big, staff}, 0);
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("GroupMT"), QStringLiteral("1"));
    for (const auto& [size, pagesDown] : {std::pair{"21", 2u}, {"23", 3u}, {"24", 3u}}) {
        SCOPED_TRACE(size);
        const auto book = printForm299At(db(), ctx, Sizes{size, "14", "7,5"});
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
        ASSERT_FALSE(breaks.empty());
        EXPECT_LE(breaks.back(), lastProductRowOf(sheet));
        EXPECT_LE(breaks.size() + 1, pagesDown);
    }
}

namespace {

// Form 299 of a day of one type of eaters and 12 to 24 dishes at a large general type, its first
// product's name long, drawn from a seed: the heading prints once, taller than half a page, and
// the first product's name takes many lines in its narrow columns. Where those leave the heading
// alone on its page, the names' column widens for fewer lines; the wider column may end the first
// page across a column earlier, and the title and the codes box then take their places for the
// page as it ends. No page starts between the heading and its first product, and the heading
// stays on the first page across.
class Form299LongFirstName : public PrintedType {};

// A test's day drawn from its seed: a whole number in a range, a size of the print settings'
// dialog (3 to 25 by halves) in a range of halves.
class Draws {
public:
    explicit Draws(int seed) : rng_{unsigned(seed)} {}
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    QString size(int lowHalves, int highHalves) { return QString::number(between(lowHalves, highHalves) / 2.0).replace(u'.', u','); }

private:
    std::mt19937 rng_;
};

TEST_P(Form299LongFirstName, PrintsItsFirstProductWithTheHeading) {
    Draws draw(GetParam());
    const int dishes = draw.between(12, 24);
    serveDay(dishes, {small}, 0, QStringLiteral(" сметанном соусе говядины"));
    static const char* const kWords[] = {"картофельный", "запеченная", "сметанном", "пастеризованное", "витаминизированный", "с", "и", "в"};
    const QString first = QStringLiteral("Продукт номер 1");
    QString name = first;
    const int length = draw.between(50, 80);
    while (name.size() < length) name += QStringLiteral(" ") + QString::fromUtf8(kWords[draw.between(0, int(std::size(kWords)) - 1)]);
    db().execute(QStringLiteral("UPDATE products SET pname = ?1 WHERE pname = ?2"), {name, first});
    const QByteArray general = draw.size(40, 50).toUtf8(), quantity = draw.size(16, 28).toUtf8(), portion = draw.size(6, 10).toUtf8();
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + ": " + std::to_string(dishes) + " dishes, sizes " + general.toStdString() + "/" +
                 quantity.toStdString() + "/" + portion.toStdString());
    const auto book = printForm299At(db(), ctx, Sizes{general.constData(), quantity.constData(), portion.constData()});
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    const int heading = tableHeadingTop(sheet);
    int product = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (product == 0 && sheet.text(row, column) == name) product = row;
    });
    ASSERT_GT(product, heading);
    std::string laid;
    for (const int b : sheet.pageSetup().rowBreaks) laid += std::to_string(b) + " ";
    for (const int b : sheet.pageSetup().rowBreaks)
        EXPECT_FALSE(b > heading && b <= product + 1) << "heading " << heading << ", product " << product << ", breaks " << laid;
    const QStringList past = headingPastFirstPage(sheet);
    EXPECT_TRUE(past.isEmpty()) << past.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Form299LongFirstName, ::testing::Range(1, 41));

}  // namespace

namespace {

// OKUD 0504202 of a day of one product under 10 to 16 dishes for three to six types, grouped by
// dishes, at a large general type, drawn from a seed: the heading's turned dish names make it most
// of a page, and the signatures, written under the product before the pages were chosen, stood
// alone on the last page down (seeds 3, 23, 29). Laid again, parted over the pages across, they
// stand beside the product, the dish names on the lines and the products' names in the columns
// that leave them the room, in no more pages. On seed 28 no layout does in as many pages (12 × 2
// for 6 × 3): the signatures stay alone there.
class OkudSingleProduct : public PrintedType {};

TEST_P(OkudSingleProduct, PrintsItsSignaturesOnThePageOfTheProduct) {
    Draws draw(GetParam());
    const int dishes = draw.between(10, 16), more = draw.between(0, 3);
    std::vector<long long> types{small, big, staff};
    for (int t = 0; t < more; ++t) types.push_back(type(QStringLiteral("Доп %1").arg(t + 1), 0));
    const long long kg = s.unit(QStringLiteral("кг"), 1000);
    const long long product = s.product(QStringLiteral("Продукт номер 1 запеченная в сметанном соусе"), kg);
    dayMenuOf(database::kMenuTypeByMeal);
    const long long breakfast = meal(QStringLiteral("Завтрак"));
    std::vector<std::pair<long long, int>> eaters;
    for (size_t t = 0; t < types.size(); ++t) eaters.push_back({types[t], 10 + int(t) * 5});
    for (int d = 0; d < dishes; ++d) {
        const long long card = dish(QStringLiteral("Блюдо %1 с клецками в сметанном соусе").arg(d + 1), category(QStringLiteral("Основные блюда")), 200);
        Grams grams;
        for (const auto& [t, count] : eaters) grams[t].push_back({product, 10.5 + d});
        serve(card, breakfast, eaters, grams);
    }
    const QString general = draw.size(40, 48), first = draw.size(24, 36), second = draw.size(10, 36);
    setSizes(general, first, second);
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("GroupMT"), QStringLiteral("1"));
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + ": " + std::to_string(dishes) + " dishes, " + std::to_string(types.size()) +
                 " types, sizes " + general.toStdString() + "/" + first.toStdString() + "/" + second.toStdString());
    const auto book = excel::readXlsx(forms[1].print());
    ASSERT_NE(book, nullptr);
    const excel::Worksheet& sheet = *book->ActiveSheet();
    int row = 0;  // the product's first row, of two
    sheet.forEachCell(excel::printedArea(sheet), [&](int r, int column, const excel::Cell&) {
        if (row == 0 && column == 2 && sheet.text(r, column).startsWith(QStringLiteral("Продукт номер"))) row = r;
    });
    ASSERT_GT(row, 0);
    const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
    constexpr int kNoLayoutInAsManyPages = 28;
    if (GetParam() != kNoLayoutInAsManyPages && !breaks.empty()) {
        EXPECT_LE(breaks.back(), row + 1) << "the signatures alone from row " << breaks.back();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OkudSingleProduct, ::testing::Range(1, 31));

}  // namespace
