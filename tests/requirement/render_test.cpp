// The menu-requirement printouts as LibreOffice prints them, from a day of long names: 12 dishes
// (one named in 90 characters), four types of eaters, 40 products (one named in 120 characters).
// Slow; skipped without LibreOffice.
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/okud.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/productsprint.h"

#include "printfixture.h"
#include "platform/settings/settings.h"
#include "support/formpages.h"
#include "database/menutype.h"
#include "platform/settings/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

const QString kLongDish = QStringLiteral("Запеканка из творога со сметанным соусом, ягодами и изюмом, приготовленная на пару для детей");
const QString kLongProduct = QStringLiteral(
    "Молоко питьевое ультрапастеризованное с массовой долей жира три и две десятых процента, обогащенное витаминами А и Д3");

// A day of the fixture: its dishes (four products each, the products taken in turn), the types of
// children beyond the four served the same dishes, the products there are, and the eaters of every
// type (0: 10, 20, 15 and 5 of the four types, 12 of each more).
struct DayShape {
    const char* name = "";
    int dishes = 12, moreTypes = 0, products = 40, eaters = 0;
};

class LibreOfficeRequirement : public printtest::SheetPrintFixture {
protected:
    explicit LibreOfficeRequirement(DayShape shape = {}) : shape_(shape) {}

    void SetUp() override {
        QString why;
        program = test::libreOfficeProgram(&why);
        if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
        SheetPrintFixture::SetUp();
        buildDay();
    }

    // The day of the shape: its types, products and dishes, each dish served to every type.
    virtual void buildDay() {
        const long long third = type(QStringLiteral("7-10"), 0);
        std::vector<long long> more;
        for (int i = 0; i < shape_.moreTypes; ++i) more.push_back(type(QStringLiteral("Доп %1").arg(i + 1), 0));
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        std::vector<long long> products;
        for (int i = 1; i <= shape_.products; ++i)
            products.push_back(s.product(i == 1 ? kLongProduct : QStringLiteral("Продукт номер %1").arg(i), kg));
        dayMenuOf(database::kMenuTypeByMeal);
        const long long breakfast = meal(QStringLiteral("Завтрак")), lunch = meal(QStringLiteral("Обед"));
        const auto eatersOf = [&](int fixtures) { return shape_.eaters > 0 ? shape_.eaters : fixtures; };
        std::vector<std::pair<long long, int>> eaters{{small, eatersOf(10)}, {big, eatersOf(20)}, {third, eatersOf(15)}, {staff, eatersOf(5)}};
        for (const long long t : more) eaters.push_back({t, eatersOf(12)});
        for (int d = 0; d < shape_.dishes; ++d) {
            const long long card = d == 0 ? porridge : dish(d == 1 ? kLongDish : QStringLiteral("Блюдо %1").arg(d), category(QStringLiteral("Основные блюда")), 200);
            Grams grams;
            for (const auto& [t, count] : eaters)
                // One grams figure of three decimals among figures of one.
                for (int k = 0; k < 4; ++k)
                    grams[t].push_back({products[size_t((d * 4 + k) % shape_.products)], d == 2 && k == 0 ? 66.667 : 10.5 + k});
            serve(card, d < shape_.dishes / 2 ? breakfast : lunch, eaters, grams);
        }
    }

    test::RenderedPdf render(const QString& saved) {
        if (saved.isEmpty()) return {};
        return test::renderPdf(program, saved, dir.path());
    }

    // The OKUD form, its settings dialog accepted as it opens.
    QString printOkud() {
        test::onNextDialog([](QDialog& d) {
            static_cast<requirement::FrmParamMT&>(d).Ok->click();
            return d.result();
        });
        return requirement::PrintRequirementOkud(db(), ctx);
    }

    // Whether the forms print a portion's grams above each product's quantities (the option
    // "Выводить в печатной форме МТ количество продукта на 1 порцию"): without them a product's
    // quantities stand merged down its two rows. Returns the case's name for a trace.
    static std::string printPortions(bool portions) {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), portions ? QStringLiteral("1") : QStringLiteral("0"));
        return portions ? ", a portion's grams" : ", quantities alone";
    }

    // The form as LibreOffice prints it: no portion format left, no repeated text cut, within
    // maxPages, no "###", the dishes named, the long product name whole, the captions' words whole
    // and uncut; the grams of a portion (where printed) in the finest one's decimals.
    void expectPrintedWhole(const QString& saved, int maxPages, bool portionGrams, const QStringList& captions) {
        // The grams of a portion stand in one format a sheet: none keeps the format of mixed decimals.
        excel::Application reader;
        const excel::Workbook* book = saved.isEmpty() ? nullptr : reader.openWorkbook(saved);
        ASSERT_NE(book, nullptr);
        for (const auto& [at, cell] : book->sheet(0)->cells()) EXPECT_NE(cell.style->numberFormat, requirement::kPortionFormat);
        // The repeated columns of a later page across, and its edges, print their texts whole.
        const QStringList cut = test::textsCutAcrossPages(*book->sheet(0));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        const test::RenderedPdf pdf = render(saved);
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString() << test::messages().lastText().toStdString();
        EXPECT_TRUE(pdf.landscape);
        EXPECT_LE(pdf.pages, maxPages);
        EXPECT_FALSE(pdf.anyHashes()) << pdf.text().toStdString();
        EXPECT_TRUE(pdf.showsWhole(kLongProduct));
        EXPECT_TRUE(pdf.flowText.contains(QStringLiteral("Блюдо 11")));
        // A caption's word is printed, and never cut: no printed piece is the start of it alone.
        const QStringList printed = pdf.flowText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& caption : captions)
            for (const QString& word : caption.split(' ')) {
                EXPECT_TRUE(printed.contains(word)) << word.toStdString();
                const auto cut = std::find_if(printed.begin(), printed.end(), [&](const QString& piece) {
                    return piece.size() >= 3 && piece.size() < word.size() && word.startsWith(piece);
                });
                EXPECT_TRUE(cut == printed.end()) << (cut == printed.end() ? "" : cut->toStdString()) << " of " << word.toStdString();
            }
        if (portionGrams) {
            EXPECT_TRUE(pdf.text().replace(',', '.').contains("66.667"));
        }
        // Every grams figure shows the decimals of the finest one (66,667): "10,5" would stand
        // beside it as another kind of figure. Money shows two, counts none.
        const QRegularExpression oneDecimal(QStringLiteral("(^|\\s)\\d+[.,]\\d(?=\\s|$)"));
        const QRegularExpressionMatch loose = oneDecimal.match(pdf.text());
        EXPECT_FALSE(loose.hasMatch()) << loose.captured().toStdString();
    }

    // The printouts and their PDFs copied into the folder TRAPEVIK_RENDER_KEEP names, if any, each
    // under `prefix` (a draw's seed, a day's name), to look at after a failure.
    static void keepForReplay(const QString& prefix, const QStringList& files, const std::vector<test::RenderedPdf>& pdfs) {
        const QString keep = qEnvironmentVariable("TRAPEVIK_RENDER_KEEP");
        if (keep.isEmpty()) return;
        QDir().mkpath(keep);
        for (qsizetype i = 0; i < files.size(); ++i)
            for (const QString& from : {files[i], pdfs[size_t(i)].pdf}) {
                const QString to = QDir(keep).filePath(prefix + QLatin1Char(' ') + QFileInfo(from).fileName());
                QFile::remove(to);
                QFile::copy(from, to);
            }
    }

    QString program;

private:
    DayShape shape_;
};

// Each form asked through its print command, the OKUD form with its settings dialog accepted.
struct RequirementForm {
    const char* name;
    std::function<QString()> print;
};

// Each form by meal and by category, with a portion's grams printed above each product's
// quantities and without them (the quantities then merged down the product's two rows).
TEST_F(LibreOfficeRequirement, EveryFormShowsItsNamesWholeNoHashesAndFitsItsPages) {
    const auto okud = [this] { return printOkud(); };
    const QStringList form299Captions{"Структурное подразделение", "Материально ответственное лицо", "Категория довольствующихся",
                                      "Количество довольствующихся", "Единица измерения"};
    const struct {
        const char* form;
        std::function<QString()> print;
        int maxPages;
        QStringList captions;  // each word of them whole
    } cases[] = {
        {"form 299", [this] { return requirement::PrintForm299(db(), ctx); }, 13, form299Captions},
        {"OKUD 0504202", okud, 25, {"Категория довольствующихся", "Количество довольствующихся", "единица измерения"}},
        {"products", [this] { return requirement::PrintRequirementProducts(db(), ctx); }, 23,
         {"Тип довольствующихся", "Количество довольствующихся", "Фактическая стоимость", "Прием пищи", "Количество порций"}},
        {"cook's copy", [this] { return requirement::PrintCookCopy(db(), ctx); }, 15, {}},
    };
    const struct {
        const char* name;
        int status;
    } groupings[] = {{"by meal", ctx.dayMenuTypeStatus}, {"by category", database::kMenuTypeByCategory}};
    for (const bool portions : {true, false})
        for (const auto& grouping : groupings) {
            const std::string option = printPortions(portions);
            ctx.dayMenuTypeStatus = grouping.status;
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.form) + " " + grouping.name + option);
                expectPrintedWhole(c.print(), c.maxPages, portions, c.captions);
            }
        }
}

// With the heading repeated, every page after the first starts with the product table's heading.
TEST_F(LibreOfficeRequirement, TheOkudHeadingCopyStartsEachFollowingPage) {
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Dub"), QStringLiteral("1"));
    test::onNextDialog([](QDialog& d) {
        static_cast<requirement::FrmParamMT&>(d).Ok->click();
        return d.result();
    });
    const test::RenderedPdf pdf = render(requirement::PrintRequirementOkud(db(), ctx));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_GE(pdf.pages, 2);
    for (int page = 1; page < pdf.pages; ++page) {
        const QString& text = pdf.pageTexts[page];
        const qsizetype firstProduct = text.indexOf(QStringLiteral("Продукт номер"));
        if (firstProduct < 0) continue;  // the signatures alone
        EXPECT_TRUE(text.left(firstProduct).contains(QStringLiteral("наименование"))) << page << text.toStdString();
    }
}

// Spread over pages side by side, the form's title keeps the menu's number beside it and the
// codes box prints whole on one page: its code and date each on one line, not cut by a break.
TEST_F(LibreOfficeRequirement, TheOkudTitleAndCodesBoxPrintWholeOnAPage) {
    const test::RenderedPdf pdf = render(printOkud());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_GE(pdf.pages, 2);
    const QString date = requirement::menuDate(db(), ctx).toString(QStringLiteral("dd.MM.yyyy"));
    const QRegularExpression numbered(QStringLiteral("ПИТАНИЯ №[ \\t]*[^\\s]"));
    int titles = 0, boxes = 0;
    for (const QString& text : pdf.pageTexts) {
        if (text.contains(QStringLiteral("ПИТАНИЯ №"))) {
            ++titles;
            EXPECT_TRUE(text.contains(numbered)) << text.toStdString();
        }
        if (text.contains(QStringLiteral("Форма по ОКУД"))) {
            ++boxes;
            EXPECT_TRUE(text.contains(QStringLiteral("0504202")) && text.contains(date)) << text.toStdString();
        }
    }
    EXPECT_GE(titles, 1);
    EXPECT_GE(boxes, 1);
}

// Spread over pages side by side, form 299's heading stands whole on the first page: the codes box
// with its code, date and OKPO, the institution's long name wrapped, its department and the
// storekeeper each beside their caption, the eater table with its counts; no later page shows the
// box, the institution, its department, the approval or a piece of the eater table (the signatures
// name the storekeeper again).
TEST_F(LibreOfficeRequirement, Form299HeadingPrintsWholeOnTheFirstPage) {
    const QString institution = QStringLiteral("Муниципальное бюджетное дошкольное образовательное учреждение детский сад №2 Солнышко");
    db().execute(QStringLiteral("UPDATE inf SET naim = ?1, famk = 'Петров', imk = 'Иван', okpo = '0012345', struktur = 'Пищеблок'"),
                 {institution});
    const test::RenderedPdf pdf = render(requirement::PrintForm299(db(), ctx));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_GE(pdf.pages, 2);
    const QString date = requirement::menuDate(db(), ctx).toString(QStringLiteral("dd.MM.yyyy"));
    const QString& first = pdf.pageTexts[0];
    const QStringList fields = QStringList{"Коды", "Форма по ОКУД", "0504202", "по ОКПО", "0012345", "Пищеблок", "Петров И."} +
                               institution.split(' ') + QStringLiteral("Материально ответственное лицо").split(' ') +
                               QStringLiteral("УТВЕРЖДАЮ Категория довольствующихся Количество").split(' ');
    for (const QString& field : fields) EXPECT_TRUE(first.contains(field)) << field.toStdString() << "\n" << first.toStdString();
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("Дата\\s+") + QRegularExpression::escape(date)))) << first.toStdString();
    for (int page = 1; page < pdf.pages; ++page)
        for (const char* field : {"ОКУД", "ОКПО", "Солнышко", "Пищеблок", "УТВЕРЖДАЮ", "Категория", "довольствующихся", "Код"})
            EXPECT_FALSE(pdf.pageTexts[page].contains(QString::fromUtf8(field))) << field << " on page " << page + 1;
}

// Each product takes two rows, its name merged over both: the grams of a portion, then the name
// with its quantities, as the text reads. The day runs over the first page, and on every page each
// grams line has the name under it; every name shows on some page (a page across shows the names
// again, by the grams of its own dishes where the product has any).
TEST_F(LibreOfficeRequirement, Form299PrintsBothRowsOfEachProductOnOnePage) {
    const test::RenderedPdf pdf = render(requirement::PrintForm299(db(), ctx));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    ASSERT_GE(pdf.pages, 2);
    const QRegularExpression grams(QStringLiteral("^[\\d.,]+( [\\d.,]+)*$")), name(QStringLiteral("^\\d+ Продукт номер "));
    QSet<QString> names;
    for (int page = 0; page < pdf.pages; ++page) {
        // The table's rows: under its heading (a later page repeats it down to the columns' numbers,
        // the first shows the outputs under them), above the signatures.
        QStringList lines;
        for (const QString& line : pdf.pageTexts[page].split(u'\n')) {
            const QString text = line.simplified();
            if (text.startsWith(QStringLiteral("Выход на день")) || text.startsWith(QStringLiteral("1 2 3 "))) lines.clear();
            else if (text.startsWith(QStringLiteral("Бухгалтер"))) break;
            else if (!text.isEmpty()) lines << text;
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto is = [&](const QRegularExpression& kind, qsizetype at) {
                return at >= 0 && at < lines.size() && kind.match(lines[at]).hasMatch();
            };
            // The long name wraps over lines of its own under its grams.
            if (is(grams, i)) {
                EXPECT_TRUE(i + 1 < lines.size() && !is(grams, i + 1)) << "page " << page + 1 << ": " << lines[i].toStdString();
            }
            if (is(name, i)) names.insert(lines[i].section(QLatin1Char(' '), 1, 3));
        }
    }
    EXPECT_EQ(names.size(), 39);
}

// A wide day, 20 dishes for four types of eaters: no form prints its type below 6 points (a word
// box of 7), so the wide ones spread their columns over pages side by side; every page with
// product quantities shows the products they belong to, and the pages across break at a dish;
// each prints within its bound.
class WideRequirementDay : public LibreOfficeRequirement {
protected:
    WideRequirementDay() : LibreOfficeRequirement({"wide", 20}) {}
};

// No figure of the form's heading (the eater table's, above the table's heading, repeated or
// printed once) stands in a merged area that a column break parts: the figure would print on the
// next page across, apart from its row.
void expectHeadingFiguresWhole(const excel::Worksheet& sheet) {
    const excel::PageSetup& p = sheet.pageSetup();
    const auto table = test::tableHeading(sheet);
    const int heading = table ? table->first - 1 : 0;
    for (const excel::Rect& m : sheet.merges()) {
        const excel::Cell* cell = sheet.cell(m.top, m.left);
        if (m.bottom > heading || !cell || !(cell->value.typeId() == QMetaType::Double || !cell->formula.isEmpty())) continue;
        for (const int at : p.columnBreaks)
            EXPECT_FALSE(m.left < at && at <= m.right) << "R" << m.top << "C" << m.left << " parted at column " << at;
    }
}

TEST_F(WideRequirementDay, EveryPageIsReadableNamesItsProductsAndKeepsEachDishWhole) {
    const auto okud = [this] { return printOkud(); };
    requirement::RequirementPrintContext byCategory = ctx;
    byCategory.dayMenuTypeStatus = database::kMenuTypeByCategory;
    const QDate date = requirement::menuDate(db(), ctx);
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    const auto codesBox = [&](const excel::Worksheet& sheet, const test::RenderedPdf& pdf) { test::expectCodesBox(sheet, pdf, day); };
    // The cook's copy, its products coded: spread over pages side by side, it repeats their codes
    // beside the units on every page across, the numbers of its columns in order.
    const auto cookCopy = [this] {
        db().execute(QStringLiteral("UPDATE products SET schif = printf('ПР-%03d', id)"));
        return requirement::PrintCookCopy(db(), ctx);
    };
    const auto codesOnEveryPage = [](const excel::Worksheet& sheet, const test::RenderedPdf& pdf) {
        constexpr int kUnits = 8, kCodes = 9, kHeading = 5, kNumbers = 13;
        EXPECT_EQ(sheet.text(kHeading, kCodes), QStringLiteral("Шифр продукта"));
        EXPECT_EQ(sheet.value(kNumbers, kUnits).toInt(), 2);
        int expected = 3;
        for (int c = kCodes; c <= sheet.usedArea().right; ++c)
            if (sheet.columnWidth(c).value_or(1) > 0 && sheet.cell(kNumbers, c) && sheet.cell(kNumbers, c)->hasContent()) {
                EXPECT_EQ(sheet.value(kNumbers, c).toInt(), expected++) << "column " << c;
            }
        const QRegularExpression code(QStringLiteral("ПР-\\d{3}"));
        for (int page = 0; page < pdf.pages; ++page) {
            const QString& text = pdf.pageTexts[page];
            if (!text.contains(QStringLiteral("Продукт номер"))) continue;  // the signatures alone
            // Once: the codes' column after the dishes prints nothing.
            EXPECT_EQ(text.count(QStringLiteral("Шифр")), 1) << "page " << page + 1;
            EXPECT_TRUE(text.contains(code)) << "page " << page + 1;
        }
    };
    // "персонал" heads a column of OKUD's totals: the staff caption's last word is left out.
    const QStringList okudCaptions{"Материально ответственное лицо", "Наименование блюд", "Для обслуживающего"};
    const struct {
        const char* name;
        std::function<QString()> print;
        QStringList captions;  // each word of them whole on every page
        std::function<void(const excel::Worksheet&, const test::RenderedPdf&)> also;
    } forms[] = {
        {"form 299", [this] { return requirement::PrintForm299(db(), ctx); }, {"Материально ответственное лицо"}, codesBox},
        {"OKUD 0504202", okud, okudCaptions, codesBox},
        {"OKUD 0504202 by category",
         [&] {
             const requirement::RequirementPrintContext byMeal = ctx;
             ctx = byCategory;
             const QString saved = printOkud();
             ctx = byMeal;
             return saved;
         },
         okudCaptions, codesBox},
        {"products", [this] { return requirement::PrintRequirementProducts(db(), ctx); }, {"Материально ответственное лицо"}, codesBox},
        {"products by category", [&] { return requirement::PrintRequirementProducts(db(), byCategory); }, {"Материально ответственное лицо"},
         codesBox},
        {"cook's copy", cookCopy, {"Материально ответственное лицо"}, codesOnEveryPage},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const QString saved = form.print();
        const test::RenderedPdf pdf = render(saved);
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString() << test::messages().lastText().toStdString();
        // The pages as planned, each saying what it is; the captions' words whole, the heading
        // whole or absent on later pages across.
        const test::FormPages pages = test::expectWholePages(saved, pdf, date, form.captions);
        {
            const auto book = excel::readXlsx(saved);
            ASSERT_NE(book, nullptr);
            form.also(*book->ActiveSheet(), pdf);
            // Later pages across show each block of the heading whole or not at all.
            EXPECT_FALSE(test::expectHeadingWholeOrAbsentOnLaterBands(*book->ActiveSheet(), pdf).isEmpty());
        }
        std::printf("%s: %d pages (%d × %d), bound %d (%d × %d), lower bound %.2f\n", form.name, pages.pages, pages.printedBands,
                    pages.printedDown, pages.bound(), pages.bands, pages.down, pages.lowerBound);
        // Within the bands its columns need at its scale and the pages down its rows need: a block
        // of rows (a meal, a type of eaters, a product's two rows) is parted where keeping it whole
        // would take a page more.
        EXPECT_LE(pages.printedBands, pages.bands);
        EXPECT_LE(pages.printedDown, pages.down);
        ASSERT_EQ(pdf.medianWordHeights.size(), size_t(pdf.pages));
        const QRegularExpression quantity(QStringLiteral("\\b\\d+[.,]\\d{3}\\b"));
        for (int page = 0; page < pdf.pages; ++page) {
            EXPECT_GE(pdf.medianWordHeights[size_t(page)], 7) << "page " << page + 1;
            const QString& text = pdf.pageTexts[page];
            if (text.contains(quantity)) {
                EXPECT_TRUE(text.contains(QStringLiteral("Продукт номер"))) << "page " << page + 1 << text.toStdString();
            }
        }
        // The pages across never break inside the caption of a dish's (a product's) columns.
        const auto book = excel::readXlsx(saved);
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        const QStringList captions = {QStringLiteral("Блюдо "), QStringLiteral("Каша"), kLongDish.left(9), QStringLiteral("Продукт номер")};
        for (const int at : sheet.pageSetup().columnBreaks)
            for (const excel::Rect& m : sheet.merges()) {
                const QString caption = sheet.text(m.top, m.left);
                if (std::any_of(captions.begin(), captions.end(), [&](const QString& c) { return caption.startsWith(c); })) {
                    EXPECT_FALSE(m.left < at && m.right >= at) << caption.toStdString() << " split at column " << at;
                }
            }
    }
}



// Five types of eaters widen the products printout's heading (the eaters block, the approval and
// the codes box right of it) past the first page at its readable scale: the scale goes down, to
// type of 6 points at the least, until the first page holds the heading whole; every form keeps
// its heading whole on the first page across and shows none of it in part later.
class FiveTypesDay : public LibreOfficeRequirement {
protected:
    FiveTypesDay() : LibreOfficeRequirement({"five types", 12, 1}) {}
};

TEST_F(FiveTypesDay, EveryFormHoldsItsHeadingWholeOnItsFirstPage) {
    const QString day = requirement::menuDate(db(), ctx).toString(QStringLiteral("dd.MM.yyyy"));
    requirement::RequirementPrintContext byCategory = ctx;
    byCategory.dayMenuTypeStatus = database::kMenuTypeByCategory;
    const struct {
        const char* name;
        std::function<QString()> print;
        bool codesBox;
    } forms[] = {
        {"products", [&] { return requirement::PrintRequirementProducts(db(), ctx); }, true},
        {"products by category", [&] { return requirement::PrintRequirementProducts(db(), byCategory); }, true},
        {"OKUD 0504202", [this] { return printOkud(); }, true},
        {"form 299", [this] { return requirement::PrintForm299(db(), ctx); }, true},
        {"cook's copy", [this] { return requirement::PrintCookCopy(db(), ctx); }, false},
    };
    for (const bool portions : {true, false})
        for (const auto& form : forms) {
            SCOPED_TRACE(form.name + printPortions(portions));
            const QString saved = form.print();
            ASSERT_FALSE(saved.isEmpty());
            const test::RenderedPdf pdf = render(saved);
            ASSERT_GT(pdf.pages, 1);
            EXPECT_FALSE(pdf.anyHashes()) << pdf.text().toStdString();
            const auto book = excel::readXlsx(saved);
            ASSERT_NE(book, nullptr);
            EXPECT_FALSE(test::expectHeadingWholeOrAbsentOnLaterBands(*book->ActiveSheet(), pdf).isEmpty());
            if (form.codesBox) test::expectCodesBox(*book->ActiveSheet(), pdf, day);
        }
}

// The bound of pages down keeps a table's heading with its first product on one page, as the
// forms print them: a heading printed once keeps no mark in the file and is found by its
// captions of the repeated columns, not by a title that stands in one of them, and the first
// product with both its rows. The form's title, the heading and the first product's upper row
// fit the first page: packing the rows freely counts one page fewer than a layout can give.
// A form's sheet whose table heading (row 2, `headingHeight` points) prints once: a title of
// `titleHeight` points above it, four products of two rows each under it (`productRowHeight`
// points a row: 199,5 a product), their number, name and unit merged down both. A page holds 733,7 points of rows.
void productsUnderAHeadingPrintedOnce(excel::Worksheet& sheet, double titleHeight, double headingHeight = 300, double productRowHeight = 99.75) {
    sheet.pageSetup().printTitleColumns = std::pair{1, 3};
    sheet.setValue(1, 1, QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ"));
    sheet.setValue(1, 5, QStringLiteral("Учреждение"));
    sheet.setRowHeight(1, titleHeight);
    const QString captions[] = {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Единица измерения"), QStringLiteral("Блюдо")};
    for (int column = 1; column <= 4; ++column) sheet.setValue(2, column, captions[column - 1]);
    sheet.setRowHeight(2, headingHeight);
    for (int product = 0; product < 4; ++product) {
        const int row = 3 + 2 * product;
        sheet.setValue(row, 1, product + 1);
        sheet.setValue(row, 2, QStringLiteral("Продукт %1").arg(product + 1));
        sheet.setValue(row, 3, QStringLiteral("кг"));
        sheet.setValue(row, 4, 1.5);
        for (int column = 1; column <= 3; ++column) sheet.merge({row, column, row + 1, column});
        sheet.setRowHeight(row, productRowHeight);
        sheet.setRowHeight(row + 1, productRowHeight);
    }
}

TEST(PageBound, KeepsATableHeadingPrintedOnceWithItsFirstProduct) {
    excel::Workbook book;
    excel::Worksheet& sheet = *book.ActiveSheet();
    productsUnderAHeadingPrintedOnce(sheet, 300);
    // The title alone on the first page, the heading with two
    // products on the second, the last two on a third (packed freely: the title, the heading and
    // the first product's upper row, then the rest on a second).
    EXPECT_EQ(test::pageBound(sheet).second, 3);
}

// Five products' pairs of columns, each figure merged over its pair and aligned right, on pages of
// five columns and a half: a page across ending between a pair's columns prints its figure cut
// where the figure is wider than the second column, so the pairs go whole, two to a page; a
// figure the second column holds leaves the pair free to part, five columns to a page.
TEST(PageBound, KeepsTogetherThePairsAFigurePrintsAcross) {
    constexpr int kPairs = 5;
    const struct {
        double figure;
        int bands;
    } cases[] = {{1.5, 2}, {123456.789, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        const excel::PageSetup& p = sheet.pageSetup();
        // A column a fifth and a half of the page's band, in characters of the standard digit.
        const double band = (8.27 - p.leftMargin - p.rightMargin) * 72 * excel::kBandMargin;
        const double column = (band / 5.5 / 0.75 - 5) / excel::standardDigitPixels();
        for (int k = 0; k < kPairs; ++k) {
            const int first = 1 + 2 * k;
            sheet.setColumnWidth(first, column);
            sheet.setColumnWidth(first + 1, column);
            sheet.setValue(1, first, c.figure);
            sheet.merge({1, first, 1, first + 1});
            sheet.applyStyle({1, first, 1, first + 1}, [](excel::Style& s) {
                s.horizontalAlignment = excel::xlRight;
                s.font.size = 24;
            });
        }
        EXPECT_EQ(test::pageBound(sheet).first, c.bands);
    }
}

// A heading printed once leaves no mark in the saved file: it is found by the captions of the
// repeated columns (a form's title in one of them is none), its first row by the products' unit
// wherever it stands, a caption written again under a page down that parts the heading, or, with
// no unit, by the first figure of the repeated columns.
TEST(TableHeading, IsFoundPrintedOnceByItsCaptions) {
    struct At {
        int row, column;
        QVariant value;
    };
    const auto text = [](const char* t) { return QVariant(QString::fromUtf8(t)); };
    const struct {
        const char* layout;
        std::vector<At> cells;
        int first, firstRow;
    } cases[] = {
        {"the unit in the last repeated column",
         {{2, 1, text("№")}, {2, 2, text("Наименование")}, {2, 3, text("Единица измерения")}, {3, 1, 1.0}, {3, 2, text("Продукт")}, {3, 3, text("кг")}},
         2, 3},
        {"the unit before the product's code, the columns' numbers under the heading",
         {{2, 1, text("Наименование продуктов")}, {2, 2, text("Ед. изм.")}, {2, 3, text("Шифр продукта")},
          {3, 1, 1.0}, {3, 2, 2.0}, {3, 3, 3.0}, {4, 1, text("Продукт")}, {4, 2, text("кг")}, {4, 3, text("ПР-001")}},
         2, 4},
        {"the unit's caption written again under a page down that parts the heading",
         {{2, 1, text("Продукты питания")}, {2, 2, text("код")}, {3, 2, text("Завтрак")},
          {4, 1, text("Продукты питания")}, {4, 2, text("код")}, {4, 3, text("единица измерения")},
          {5, 1, 1.0}, {5, 2, 2.0}, {5, 3, 3.0}, {6, 1, text("Продукт")}, {6, 3, text("кг")}},
         2, 6},
        {"no unit: the types under the dish's caption, then the first dish's number",
         {{2, 2, text("Прием пищи")}, {2, 3, text("Наименование блюда")}, {3, 3, text("Тип довольствующегося")},
          {4, 1, 1.0}, {4, 2, text("Завтрак")}, {4, 3, text("1-3")}},
         2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        sheet.pageSetup().printTitleColumns = std::pair{1, 3};
        sheet.setValue(1, 1, QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ"));
        for (const At& at : c.cells) sheet.setValue(at.row, at.column, at.value);
        const auto heading = test::tableHeading(sheet);
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->first, c.first);
        EXPECT_EQ(heading->firstRow, c.firstRow);
    }
}

// A heading printed once is no row of the table: a page down that holds it with no product holds
// none of the table (but one that holds it whole where with its first product it overruns a
// page), and on a later page it takes of the room the third of the table is counted in, as a
// repeated heading does.
TEST(FullPagesDown, CountAHeadingPrintedOnceAsTheHeadingNotAsTheTable) {
    const struct {
        const char* layout;
        double titleHeight, headingHeight;
        std::vector<int> breaks;
        bool full;
        double productRowHeight = 99.75;
    } cases[] = {
        {"the title, the heading and a product, then three", 100, 300, {5}, true},
        {"the title and the heading with no product that the page holds, then the products", 100, 300, {3, 7}, false},
        // The title, the heading and its first product overrun a page: the first holds the title.
        {"the title, the heading and a product (its 199,5 over a third of the 433,7 left), three", 300, 300, {2, 5}, true},
        {"the title, the heading alone, then the products", 300, 300, {2, 3, 7}, false},
        {"the title, the heading and a product (under a third of the 603,7 left), three", 409.5, 130, {2, 5}, false},
        {"the title, the heading and two products, then two", 409.5, 130, {2, 7}, true},
        // A heading that with its first product overruns a page takes a page of its own.
        {"the title, a heading taller with a product than a page alone, then the products", 300, 409.5, {2, 3, 7}, true, 170},
        {"the title, a heading a page holds with a product alone, then the products", 300, 409.5, {2, 3, 7}, false, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        productsUnderAHeadingPrintedOnce(sheet, c.titleHeight, c.headingHeight, c.productRowHeight);
        for (const int row : c.breaks) sheet.pageSetup().addRowBreak(row);
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                                       &failures);
            test::expectFullPagesDown(sheet);
        }
        EXPECT_EQ(failures.size() == 0, c.full) << failures.size() << " failures";
        ASSERT_TRUE(test::tableHeading(sheet));
        EXPECT_EQ(test::tableHeading(sheet)->first, 2);
    }
}

// A page down between two products cuts no text; one between a product's two rows cuts its
// number, name and unit merged down both, unless each part is an area of its own that writes it
// again, as tall as the text's lines: a name wrapped to several lines in a part of one row is cut.
TEST(TextsCutDown, AreAProductsTextsMergedOverAPageDownOrWrittenAgainInTooShortAPart) {
    const struct {
        const char* layout;
        int breakAt;
        bool writtenAgain;
        QString name;
        int cut;
    } cases[] = {
        {"between two products", 5, false, QStringLiteral("Суп"), 0},
        {"between a product's rows", 4, false, QStringLiteral("Суп"), 3},
        {"between a product's rows, each part written again", 4, true, QStringLiteral("Суп"), 0},
        {"a long name written again in each part", 4, true, QStringLiteral("Бутерброд с яичными клецками и сметанным соусом"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        productsUnderAHeadingPrintedOnce(sheet, 100);
        sheet.setValue(3, 2, c.name);
        sheet.applyStyle({3, 2, 3, 2}, [](excel::Style& s) { s.wrapText = true; });
        sheet.setRowHeight(3, 15);
        sheet.pageSetup().addRowBreak(c.breakAt);
        if (c.writtenAgain)
            for (int column = 1; column <= 3; ++column) {
                sheet.unmerge({3, column, 4, column});
                sheet.cellForWrite(4, column) = *sheet.cell(3, column);
            }
        const QStringList cut = test::textsCutDown(sheet);
        EXPECT_EQ(cut.size(), c.cut) << cut.join(QStringLiteral("; ")).toStdString();
    }
}

// A caption wrapped in a merged area two rows tall: its lines at its size must fit the rows, or a
// reader prints its top and bottom lines outside the cell; a caption not wrapped stays on one line.
TEST(CaptionsWithinTheirRows, CountTheLinesOfTheirType) {
    const QString expense = QStringLiteral("Расход продуктов питания (количество)");
    const struct {
        const char* layout;
        double size, rowHeight;
        bool wrap, within;
    } cases[] = {
        {"three lines or more at 25 points in two rows of 29,25", 25, 29.25, true, false},
        {"the same in two rows of 60", 25, 60, true, true},
        {"at 11 points in two rows of 15", 11, 15, true, true},
        {"at 25 points not wrapped", 25, 29.25, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        excel::Workbook book;
        excel::Worksheet& sheet = *book.ActiveSheet();
        sheet.setValue(1, 1, expense);
        sheet.cellForWrite(1, 1).style.modify([&](excel::Style& st) {
            st.font.size = c.size;
            st.wrapText = c.wrap;
        });
        sheet.merge({1, 1, 2, 4});
        for (int row = 1; row <= 2; ++row) sheet.setRowHeight(row, c.rowHeight);
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                                       &failures);
            test::expectCaptionsWithinTheirRows(sheet);
        }
        EXPECT_EQ(failures.size() == 0, c.within) << failures.size() << " failures";
    }
}

// Days a kitchen prints, from one dish for one eater to 20 dishes of 49 products for five types:
// every requirement form, by meal and by category, with a portion's grams printed beside each
// product's quantities and without them, prints as
// LibreOffice prints it within the bands its columns need and the pages down its rows need (the
// bands the save planned, no more), every page with a figure, no figure as "###", no word of its
// captions cut. All forms of a day go through one LibreOffice run.
class RequirementDays : public LibreOfficeRequirement, public ::testing::WithParamInterface<DayShape> {
protected:
    RequirementDays() : LibreOfficeRequirement(GetParam()) {}
};

TEST_P(RequirementDays, EveryFormPrintsWithinItsBound) {
    const QDate date = requirement::menuDate(db(), ctx);
    const QStringList signatures{"Материально ответственное лицо", "Врач (диетсестра)", "Бухгалтер", "Кладовщик"};
    const struct {
        const char* name;
        std::function<QString()> print;
        QStringList captions;  // each word of them whole
        bool staffBand;  // form 299's staff block, empty for the store to fill by hand, may take a band of its own
        bool codesBox;   // its heading holds the codes box with the day's date
    } forms[] = {
        {"form 299", [this] { return requirement::PrintForm299(db(), ctx); }, signatures, true, true},
        {"OKUD 0504202", [this] { return printOkud(); }, signatures + QStringList{"Всего"}, false, true},
        {"products", [this] { return requirement::PrintRequirementProducts(db(), ctx); }, signatures + QStringList{"Всего"}, false, true},
        {"cook's copy", [this] { return requirement::PrintCookCopy(db(), ctx); },
         signatures + QStringList{"Всего", "Итого", "Сотр", "Шифр продукта"}, false, false},
    };
    struct Printout {
        QString name, saved;
        const QStringList* captions;
        bool staffBand, codesBox;
    };
    std::vector<Printout> printouts;
    for (const bool portions : {true, false}) {
        const std::string setting = printPortions(portions);
        for (const int grouping : {database::kMenuTypeByMeal, database::kMenuTypeByCategory}) {
            ctx.dayMenuTypeStatus = grouping;
            for (const auto& form : forms) {
                const QString name = QStringLiteral("%1 %2%3").arg(QString::fromUtf8(form.name),
                                                                    grouping == database::kMenuTypeByMeal ? "by meal" : "by category",
                                                                    QString::fromStdString(setting));
                const QString saved = form.print();
                ASSERT_FALSE(saved.isEmpty()) << name.toStdString() << test::messages().lastText().toStdString();
                printouts.push_back({name, saved, &form.captions, form.staffBand, form.codesBox});
            }
        }
    }
    QStringList files;
    for (const Printout& p : printouts) files << p.saved;
    const std::vector<test::RenderedPdf> pdfs = test::renderPdfs(program, files, dir.path());
    keepForReplay(QString::fromUtf8(GetParam().name), files, pdfs);
    for (size_t i = 0; i < printouts.size(); ++i) {
        const Printout& p = printouts[i];
        SCOPED_TRACE(p.name.toStdString());
        ASSERT_TRUE(pdfs[i].ok) << pdfs[i].error.toStdString();
        const test::FormPages pages = test::expectWholePages(p.saved, pdfs[i], date, *p.captions);
        EXPECT_LE(pages.printedBands, pages.bands + (p.staffBand ? 1 : 0));
        EXPECT_LE(pages.printedDown, pages.down);
        if (p.codesBox) {
            const auto book = excel::readXlsx(p.saved);
            ASSERT_NE(book, nullptr);
            test::expectCodesBox(*book->ActiveSheet(), pdfs[i], date.toString(QStringLiteral("dd.MM.yyyy")));
            expectHeadingFiguresWhole(*book->ActiveSheet());
        }
        std::printf("%s, %s: %d pages (%d × %d), bound %d (%d × %d)\n", GetParam().name, qPrintable(p.name), pages.pages,
                    pages.printedBands, pages.printedDown, pages.bound(), pages.bands, pages.down);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallDays, RequirementDays,
    ::testing::Values(DayShape{"1 dish, 1 eater", 1, 0, 40, 1}, DayShape{"1 dish, 15 eaters", 1, 0, 40, 15},
                      DayShape{"1 dish, 150 eaters", 1, 0, 40, 150}, DayShape{"2 dishes, 1 eater", 2, 0, 40, 1},
                      DayShape{"2 dishes, 15 eaters", 2, 0, 40, 15}, DayShape{"2 dishes, 150 eaters", 2, 0, 40, 150},
                      DayShape{"3 dishes, 1 eater", 3, 0, 40, 1}, DayShape{"3 dishes, 15 eaters", 3, 0, 40, 15},
                      DayShape{"3 dishes, 150 eaters, five types", 3, 1, 40, 150}, DayShape{"5 dishes, 1 eater", 5, 0, 40, 1},
                      DayShape{"5 dishes, 15 eaters", 5, 0, 40, 15}, DayShape{"5 dishes, 150 eaters", 5, 0, 40, 150},
                      DayShape{"8 dishes, 1 eater", 8, 0, 40, 1}, DayShape{"8 dishes, 15 eaters", 8, 0, 40, 15},
                      DayShape{"8 dishes, 150 eaters", 8, 0, 40, 150}, DayShape{"20 dishes, 49 products", 20, 0, 49},
                      DayShape{"20 dishes, 49 products, five types", 20, 1, 49}),
    [](const ::testing::TestParamInfo<DayShape>& info) { return "Day" + std::to_string(info.index); });

// The sweep: days and print settings drawn at random, each printed in every form and checked
// against the rules every printout keeps, whatever the day and the settings. The seed is fixed
// (TRAPEVIK_RENDER_SEED replaces it, TRAPEVIK_RENDER_DRAWS the number of draws): a failure names
// the seed and the draw, which replay the day. scripts/render-sweep runs a larger sweep.
constexpr unsigned kSweepSeed = 20261217;
constexpr int kSweepDraws = 3;

unsigned sweepSeed() {
    const QByteArray seed = qgetenv("TRAPEVIK_RENDER_SEED");
    return seed.isEmpty() ? kSweepSeed : seed.toUInt();
}

// Whether every rule the sweep checks fails the test: so by default, in the tests' fixed draws as
// in the larger sweep. TRAPEVIK_RENDER_STRICT=0 runs a census instead: the rules that some days and
// settings may still break (the bound, whole words, the codes box, uncut texts, rows as tall as
// their type, full pages down, the heading's figures whole across pages, no text cut by a page
// down) are reported as open faults, and only the type's size, the pages' names, the codes box of
// form 299, OKUD and the products printout, the rows of form 299, OKUD and the cook's copy, and the
// cook's copy's whole words fail the test.
bool sweepStrict() {
    return !qEnvironmentVariableIsSet("TRAPEVIK_RENDER_STRICT") || qEnvironmentVariableIntValue("TRAPEVIK_RENDER_STRICT") != 0;
}

// Runs checks of rules that some day may still break: in strict mode their failures fail the test,
// else each is printed as an open fault of the draw.
void checkOpenRules(const std::function<void()>& checks) {
    if (sweepStrict()) {
        checks();
        return;
    }
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                                   &failures);
        checks();
    }
    for (int i = 0; i < failures.size(); ++i) std::printf("open fault: %s\n", failures.GetTestPartResult(i).message());
}

int sweepDraws() {
    bool ok = false;
    const int draws = qEnvironmentVariableIntValue("TRAPEVIK_RENDER_DRAWS", &ok);
    return ok && draws > 0 ? draws : kSweepDraws;
}

// The texts of a form's heading that its first page prints whatever the day: the approval, the
// title of OKUD and form 299, OKUD's fields and eater table, and the caption of form 299's eater
// codes, which print with their types' names.
// The text of the title that OKUD 0504202 and form 299 print before their menu's number.
QString titleText() { return QStringLiteral("МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ №"); }

QStringList headingTexts(std::string_view form) {
    const QStringList approval{QStringLiteral("УТВЕРЖДАЮ"), QStringLiteral("Руководитель")};
    const QString title = titleText();
    if (form == "OKUD 0504202")
        return approval + QStringList{QStringLiteral("(подпись)  (расшифровка подписи)"), title, QStringLiteral("Учреждение"),
                                      QStringLiteral("Структурное подразделение"), QStringLiteral("Категория довольствующихся")};
    if (form == "form 299") return approval + QStringList{title, QStringLiteral("Код")};
    if (form == "products") return {QStringLiteral("Утверждаю:"), QStringLiteral("(руководитель учреждения)")};
    return {};
}

// Expects the form's heading texts (headingTexts) printed whole on the PDF's first page.
void expectHeadingOnFirstPage(std::string_view form, const test::RenderedPdf& pdf, const QStringList& more = {}) {
    const QStringList missing = test::textsOffTheFirstPage(pdf, headingTexts(form) + more);
    EXPECT_TRUE(missing.isEmpty()) << "not on the first page: " << missing.join(QStringLiteral("; ")).toStdString() << "\n"
                                   << (pdf.pageTexts.isEmpty() ? std::string() : pdf.pageTexts.front().toStdString());
}

// Expects form 299's eater table to print its eaters' total, `eaters`, on the first page beside
// «Всего»: the counts stand there with their codes, not on a page across from them.
void expectEaterCountsOnFirstPage(const test::RenderedPdf& pdf, int eaters) {
    ASSERT_FALSE(pdf.pageWords.empty());
    EXPECT_TRUE(test::printedBeside(pdf.pageWords.front(), QStringLiteral("Всего"), QString::number(eaters)))
        << "no " << eaters << " beside «Всего» on the first page\n" << pdf.pageTexts.front().toStdString();
}

// A day and the settings it prints with, as the sweep drew them.
struct DrawnDay {
    int dishes = 1, products = 1, types = 1, meals = 1, categories = 1;
    int longestName = 10;  // characters of the longest dish or product name
    bool dishAtTwoMeals = false, noEatersOfAType = false;
    std::vector<int> eaters;  // of each type
    QString size, size1, size2;  // "Общий размер шрифта" and the two quantities' sizes
    bool portions = true, groupByDishes = false, repeatHeading = false, byCategory = false;

    int eatersInAll() const { return std::accumulate(eaters.begin(), eaters.end(), 0); }

    std::string describe() const {
        QStringList e;
        for (const int n : eaters) e << QString::number(n);
        return QStringLiteral("%1 dishes, %2 products, eaters %3, %4 meals, %5 categories, names up to %6%7%8; sizes %9/%10/%11%12%13%14%15")
            .arg(dishes).arg(products).arg(e.join(u' ')).arg(meals).arg(categories).arg(longestName)
            .arg(dishAtTwoMeals ? ", a dish at two meals" : "", noEatersOfAType ? ", a type without eaters on some dishes" : "")
            .arg(size, size1, size2)
            .arg(portions ? ", a portion's grams" : ", quantities alone", groupByDishes ? ", by dishes" : "",
                 repeatHeading ? ", heading repeated" : "", byCategory ? ", by category" : ", by meal")
            .toStdString();
    }
};

// A size of the dialog's range: 3 to 25 by halves, as its spinners give it ("8,5").
QString drawnSize(std::mt19937& rng) {
    const int halves = std::uniform_int_distribution<int>(6, 50)(rng);
    return QString::number(halves / 2.0).replace(u'.', u',');
}

DrawnDay drawDay(std::mt19937& rng) {
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const auto chance = [&](int percent) { return between(1, 100) <= percent; };
    DrawnDay d;
    d.dishes = between(1, 25);
    d.products = between(1, 60);
    d.types = between(1, 7);
    d.meals = between(1, 5);
    d.categories = between(1, 4);
    d.longestName = between(10, 80);
    d.dishAtTwoMeals = d.meals > 1 && chance(40);
    d.noEatersOfAType = d.types > 1 && chance(30);
    constexpr int kEaterCounts[] = {1, 5, 15, 30, 150};
    for (int t = 0; t < d.types; ++t) d.eaters.push_back(kEaterCounts[between(0, 4)]);
    d.size = drawnSize(rng);
    d.size1 = drawnSize(rng);
    d.size2 = drawnSize(rng);
    d.portions = chance(50);
    d.groupByDishes = chance(50);
    d.repeatHeading = chance(30);
    d.byCategory = chance(50);
    return d;
}

// A name of about `length` characters made of a kitchen's words.
QString drawnName(std::mt19937& rng, int length) {
    static const char* const kWords[] = {"Суп",      "картофельный", "с",         "клецками",  "Творожные", "и",        "яичные",
                                         "блюда",    "Бутерброд",    "говядины",  "запеченная", "в",        "сметанном", "соусе",
                                         "Полдник",  "молоко",       "пастеризованное", "Компот", "из",     "сухофруктов", "витаминизированный"};
    QString name;
    while (name.size() < length) {
        const QString word = QString::fromUtf8(kWords[std::uniform_int_distribution<size_t>(0, std::size(kWords) - 1)(rng)]);
        if (!name.isEmpty() && name.size() + 1 + word.size() > length) break;
        name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return name;
}

// A fixture that serves the day a seed draws, with the settings it prints with.
class DrawnDays : public LibreOfficeRequirement {
protected:
    DrawnDay serveDrawnDay(unsigned seed) {
        std::mt19937 rng(seed);
        DrawnDay drawn = drawDay(rng);
        const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        // The fixture's three types first, more after them; the types drawn get eaters.
        std::vector<long long> types{small, big, staff};
        for (int t = 3; t < drawn.types; ++t) types.push_back(type(QStringLiteral("Тип %1").arg(t + 1), 0));
        types.resize(size_t(drawn.types));
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        std::vector<long long> products;
        for (int i = 0; i < drawn.products; ++i)
            products.push_back(s.product(
                QStringLiteral("%1 %2").arg(i + 1).arg(drawnName(rng, i == 0 ? drawn.longestName - 3 : between(5, drawn.longestName - 3))), kg));
        dayMenuOf(database::kMenuTypeByMeal);
        static const char* const kMeals[] = {"Завтрак", "Второй завтрак", "Обед", "Полдник", "Ужин"};
        std::vector<long long> meals;
        for (int m = 0; m < drawn.meals; ++m) meals.push_back(meal(QString::fromUtf8(kMeals[m])));
        static const char* const kCategories[] = {"Творожные и яичные блюда", "Супы", "Напитки", "Бутерброды"};
        std::vector<long long> categories;
        for (int c = 0; c < drawn.categories; ++c) categories.push_back(category(QString::fromUtf8(kCategories[c])));
        for (int d = 0; d < drawn.dishes; ++d) {
            const QString name = QStringLiteral("Блюдо %1 %2").arg(d + 1).arg(drawnName(rng, d == 0 ? drawn.longestName - 9 : between(3, 40)));
            const long long card = dish(name, categories[size_t(between(0, drawn.categories - 1))], 200);
            std::vector<std::pair<long long, int>> eaters;
            for (size_t t = 0; t < types.size(); ++t)
                // A type may have no eaters of a dish where another type has some.
                eaters.push_back({types[t], drawn.noEatersOfAType && t == 1 && d % 2 == 1 ? 0 : drawn.eaters[t]});
            Grams grams;
            const int count = between(1, 6);
            for (const auto& [t, n] : eaters)
                for (int k = 0; k < count; ++k)
                    grams[t].push_back({products[size_t((d * 3 + k) % drawn.products)], between(1, 250000) / 1000.0});
            const long long at = meals[size_t(d * drawn.meals / drawn.dishes)];
            serve(card, at, eaters, grams);
            if (d == 0 && drawn.dishAtTwoMeals) serve(card, meals.back(), eaters, grams);
        }
        const auto save = [](const char* key, const QString& value) { settings::SaveSetting(QStringLiteral("User"), QString::fromUtf8(key), value); };
        save("Schrif", drawn.size);
        save("Schrif1", drawn.size1);
        save("Schrif2", drawn.size2);
        save("ChOdin", drawn.portions ? QStringLiteral("1") : QStringLiteral("0"));
        save("GroupMT", drawn.groupByDishes ? QStringLiteral("1") : QStringLiteral("0"));
        save("Dub", drawn.repeatHeading ? QStringLiteral("1") : QStringLiteral("0"));
        ctx.dayMenuTypeStatus = drawn.byCategory ? database::kMenuTypeByCategory : database::kMenuTypeByMeal;
        return drawn;
    }
};

class SweptRequirementDays : public DrawnDays, public ::testing::WithParamInterface<int> {
protected:
    void buildDay() override { drawn = serveDrawnDay(sweepSeed() + unsigned(GetParam())); }

    DrawnDay drawn;
};

TEST_P(SweptRequirementDays, EveryFormKeepsItsRulesOnADrawnDay) {
    SCOPED_TRACE("seed " + std::to_string(sweepSeed()) + ", draw " + std::to_string(GetParam()) + " (TRAPEVIK_RENDER_SEED=" +
                 std::to_string(sweepSeed() + unsigned(GetParam())) + " TRAPEVIK_RENDER_DRAWS=1 replays it): " + drawn.describe());
    const QDate date = requirement::menuDate(db(), ctx);
    const QStringList signatures{"Материально ответственное лицо", "Врач (диетсестра)", "Бухгалтер", "Кладовщик"};
    struct SweptForm {
        const char* name;
        std::function<QString()> print;
        bool staffBand, codesBox;
        bool codesBoxKept = false;  // the box kept on every draw tried: a failure fails the test
        bool rowsKeepType = false;  // rows as tall as their type on every draw tried: likewise
        bool wordsWhole = false;    // no word broken inside on every draw tried: likewise
    };
    const SweptForm all[] = {
        {"form 299", [this] { return requirement::PrintForm299(db(), ctx); }, true, true, true, true},
        {"OKUD 0504202", [this] { return printOkud(); }, false, true, true, true},
        {"products", [this] { return requirement::PrintRequirementProducts(db(), ctx); }, false, true, true},
        {"cook's copy", [this] { return requirement::PrintCookCopy(db(), ctx); }, false, false, false, true, true},
    };
    // TRAPEVIK_RENDER_FORM names the one form to print, to replay a draw of it faster.
    const QString only = qEnvironmentVariable("TRAPEVIK_RENDER_FORM");
    std::vector<SweptForm> forms;
    std::copy_if(std::begin(all), std::end(all), std::back_inserter(forms),
                 [&](const SweptForm& f) { return only.isEmpty() || only == QString::fromUtf8(f.name); });
    QStringList files;
    for (const auto& form : forms) {
        files << form.print();
        ASSERT_FALSE(files.back().isEmpty()) << form.name << test::messages().lastText().toStdString();
    }
    const std::vector<test::RenderedPdf> pdfs = test::renderPdfs(program, files, dir.path());
    keepForReplay(QString::number(sweepSeed() + unsigned(GetParam())), files, pdfs);
    for (size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(forms[i].name);
        ASSERT_TRUE(pdfs[i].ok) << pdfs[i].error.toStdString();
        const auto book = excel::readXlsx(files[i]);
        ASSERT_NE(book, nullptr);
        const excel::Worksheet& sheet = *book->ActiveSheet();
        // The type prints at the size chosen, never under 6 points unless chosen so; every page
        // names its form.
        test::expectTypeAsSet(sheet);
        for (int page = 0; page < pdfs[i].pages; ++page)
            EXPECT_TRUE(pdfs[i].pageTexts[page].contains(QStringLiteral("Меню-требование"))) << "page " << page + 1;
        const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
        if (forms[i].codesBoxKept) test::expectCodesBox(sheet, pdfs[i], day);
        expectHeadingOnFirstPage(forms[i].name, pdfs[i]);
        if (std::string_view(forms[i].name) == "form 299") expectEaterCountsOnFirstPage(pdfs[i], drawn.eatersInAll());
        if (forms[i].rowsKeepType) test::expectRowsHoldTheirType(sheet);
        const auto expectWordsWhole = [&] {
            const QStringList broken = test::wordsBrokenInside(sheet, pdfs[i]);
            EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral(", ")).toStdString();
        };
        if (forms[i].wordsWhole) expectWordsWhole();
        checkOpenRules([&] {
            const test::FormPages pages = test::expectWholePages(files[i], pdfs[i], date, signatures);
            EXPECT_LE(pages.printedBands, pages.bands + (forms[i].staffBand ? 1 : 0));
            EXPECT_LE(pages.printedDown, pages.down);
            if (forms[i].codesBox && !forms[i].codesBoxKept) test::expectCodesBox(sheet, pdfs[i], day);
            if (forms[i].codesBox) expectHeadingFiguresWhole(sheet);
            if (!forms[i].rowsKeepType) test::expectRowsHoldTheirType(sheet);
            test::expectCaptionsWithinTheirRows(sheet);
            test::expectTurnedTextsWithinTheirColumns(sheet);
            // The signatories alone on the last page down pass only where the table fills the page
            // above and its last product cannot go down with them; the heading printed once alone
            // on a page down only where with its first row it is taller than a page.
            const QStringList empty = test::pagesWithoutAFigure(sheet, forms[i].staffBand, test::Closing::AloneWhereUnavoidable,
                                                                test::Heading::AloneWhereUnavoidable);
            EXPECT_TRUE(empty.isEmpty()) << "pages without a figure: " << empty.join(QStringLiteral("; ")).toStdString();
            const QStringList parted = test::pagesDownPartingTheHeading(sheet);
            EXPECT_TRUE(parted.isEmpty()) << "the heading parted from its figures: " << parted.join(QStringLiteral("; ")).toStdString();
            const QStringList cut = test::textsCutDown(sheet);
            EXPECT_TRUE(cut.isEmpty()) << "texts cut by a page down: " << cut.join(QStringLiteral("; ")).toStdString();
            if (!forms[i].wordsWhole) expectWordsWhole();
            const QStringList over = test::wordsPrintedOver(pdfs[i]);
            EXPECT_TRUE(over.isEmpty()) << "words printed over others: " << over.join(QStringLiteral("; ")).toStdString();
            std::printf("draw %d, %s: %d pages (%d × %d), bound %d (%d × %d)\n", GetParam(), forms[i].name, pages.pages,
                        pages.printedBands, pages.printedDown, pages.bound(), pages.bands, pages.down);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, SweptRequirementDays, ::testing::Range(0, sweepDraws()));

// Days the sweep drew on which a form left a page down without a figure, each laid out as the
// save lays its pages (no reader needed): every page down holds a figure, and each after the first
// a third of a page of the table. Form 299 of 17 dishes at 24,5 points left its five signatories
// alone on the last page down of every band: parted over the pages across, its block set a
// smaller scale, the pages across then ending elsewhere than those it was parted over, and the
// parting was refused. The cook's copy of 21 dishes at 20,5 points left its signatories alone on
// the last page down of its first band: one under the other they had set a smaller scale, and a
// parting that let the sheet print at a larger one was refused; the one of 14 dishes at 24 points
// left them alone on the last page down of every band: beside its repeated columns, four fifths of
// a page, no page across had columns wide enough for a signatory, and the parting, its columns
// widened, that took two pages across fewer was refused for not taking as many. One of 3 products
// at 24 points parted its signatories over three pages across, the first parting that kept a
// product with them, where over five they print in a page down fewer (15 pages for 10), its pages
// down each a product alone. The products
// printout of one dish left its second page down 97,5 points of the table for a third of 112,8,
// its totals gone whole with the signatures; one of 11 dishes its first page across the repeated
// columns alone, its signatures a pixel too wide beside them; one of 55 products at 25 points left
// four signatories alone on the last page down of each of its 24 pages across: parted one to a
// page, the block's fields moved the breaks of the later pages, which then cut two of its parts,
// and the parting was refused; two dishes at 24,5 points and seven at 22,5, once their
// heading's fields took their place printed on one page across, left the block alone on the last
// page down, fitted beside the leading columns as though they repeated on a later page, the rest
// of the page blank beside it. OKUD of 5 dishes at 24 points took
// two lines of dish names whose wider columns ended its first page across before the dishes: that
// page held the repeated columns alone, every page of it and the heading's own page without a
// figure. Form 299 of 4 products at 17,5 points left the page after its title the heading, the
// day's outputs and one product, 68,25 points of products for a third of 89,2: the outputs had
// counted as products. One of 2 products at 23,5 points left that page one product, 90,75 points
// for a third of 118,2, the other on the last page with the signatories one under the other:
// parted over the pages across, they print with both products in a page down fewer. One at 4
// points took two pages down for 1,5 points, the row under its title a gap of the standard
// row's height once the codes box left it; a line of its type, the form fits one. OKUD of 4
// products at 23,5 points under a heading repeated on every page left its second page down two
// products, 85,5 points for a third of 101,1: the page before could spare it only its first
// product's lower row, kept whole with the heading. OKUD of 11 dishes at 13 points and one of 25
// dishes at 15,5 points printed their heading once over the first products on a page of its own,
// 60 and 44,25 points of the table for a third of 88,6 and 82,7, the signatories with the rest
// on the next: the dish names on more lines, or the products' names wider, take the table in a
// page down fewer. One of 6 products at 23,5 points left 123,75 points for a third of 173,8 on
// the page before its signatories, a page tall with its last product: parted over the pages
// across, they take the last three with them.
// The products printout of 3 dishes at 21,5 points, over two pages across, left four signatories
// alone on its last page down of both, and one of a dish and 9 products at 24 points four of them
// there in a page down more: parted over the pages across they fit a page with the table's last
// rows only, not with all the totals under their caption. One of 14 dishes at 23,5 points left
// its signatories there too: fitted again once the heading's fields had taken their place, as
// the block that ends the form, they part over both pages across beside the totals. One of 2
// dishes at 19 points left its second page down the second dish alone under the repeated
// heading, 120 points for a third of 148,2, its totals gone with the signatures: the dishes'
// names in a wider column, a line fewer, take the table in a page down fewer.
// Parted one to a page across over the columns as the table left them, the signatories of the
// products printout of 6 dishes at 22 points, and of two at 23 points, each took the name's
// caption on two lines or the fields one under the other, too tall for the room under the
// table's last rows: they stood alone on the last page down. So did those of form 299 of 7
// dishes at 20,5 points, and of one dish at 18,5 points the last page down held 72 points of the
// table for a third of 76,5: a page's columns widened by the few characters they lacked, each
// part takes its name's caption on one line beside the signing field.
// Form 299 of 24 dishes at 22,5 points printed its heading, with its first product taller than a
// page, on a page down of its own, 11 pages down for 10: a caption merged down the heading's rows
// held its lines only over all of them, and no page's end could part the heading; parted after
// the dish names, the caption shows on the first part and the second goes with the products.
// Form 299 of 4 products at 15 points under a heading repeated on every page left its second page
// down two products, 98,25 points for a third of 107,5, the last product kept with the signatories
// on the next: its products' names a line fewer in a wider column, the signatories part over the
// pages across beside all of them, in a page down fewer.
// OKUD of 21 dishes at 24,5 points and one of 6 dishes at 24,5 points printed their heading, with
// its first product taller than a page on any lines of dish names, on a page down of its own: parted
// at the first page's end where its caption shows whole in one part, its dish names on as few
// lines as let it, the second page holds the rest of it with the first product. OKUD of 15
// dishes at 4 points with seven types of eaters left its last four products 162 points for a third
// of 173,8 on a page down of their own: the eater table's rows, a line of their type instead of the
// standard row, leave the form one page down; so do they and the rows of the codes box beside
// the fields, a line of their largest type, for one dish and 25 products at 5,5 points, which left
// its second product with the signatories 162 points for the third.
// Form 299 of 22 dishes and 2 products at 19,5 points printed its heading once, 338 points of a
// 547-point page, kept whole with its first product on the second page down: 51 points of the
// table for a third of 209, the last product kept with the signatories on the third. Let go of
// its first product, the heading parts at the first page's end under the eater table, and the
// second page holds the rest of it with both products and the signatories, a page down fewer.
// Form 299 of a dish at 20 points, and one at 25 points, left all its signatories but the first
// alone on the last page down: under the heading, a product's name of six lines left the room
// for one of them. Its name a line or two fewer in a wider column, they part over a page across
// more beside it, in fewer pages. One at 23 points left them there too, parted over the pages
// across at the scale the table set: the parts' own texts set a smaller one, whose pages hold
// them with the table's last rows, a page down fewer.
// OKUD of 3 dishes and a single product at 20,5 points left its signatories but the first alone
// on the last page down: the heading with its product filled the second page, and let go of it on
// two lines of dish names still stood too tall under the title. On three lines it ends the first
// page, and the product goes with the signatories on the second, a page down fewer.
// OKUD of 22 dishes at 24 points stacked its eater table's blocks in the first page's columns and
// ended that page over the staff's total: the total took the next page's room over the heading
// and left it one product, 30 points for a third of 108,3. The blocks side by side end on the
// first page, and the second holds two products.
// OKUD of 22 dishes and 60 products at 7,5 points, its signatories laid over the first dishes, kept
// those dishes whole off a first page across planned for the template's heading: that page held
// the repeated columns alone, and the title, the codes box and the eater table laid within it
// stood in a strip of its names' columns, wrapped a word a line and cut, every first page down of
// the 13 across without a figure. Laid within the columns a later page holds beside the repeated
// ones, a column fewer where the save then ends the first page before the dishes, the heading
// prints across the page, in a page down fewer.
// OKUD of 3 dishes and 52 products at 23 points parted its signatories over five pages across, the
// storekeeper on the last, whose columns then held only the title and the codes box: moved to the
// first page across, they left him alone on a page of his own. Parted over the table's own pages
// across only, every signatory prints beside its figures.
// Form 299 of 14 dishes and 44 products at 24,5 points left its signatories alone on the last
// page down: parted over the pages across beside the table's last rows, they left no page down
// for the smaller scale the stacked block had taken, and at the largest readable one the blocks
// of columns kept whole took a page across more. Let part a block of columns for a band fewer,
// the table keeps that smaller scale and its pages across, the signatories under its last rows.
// Form 299 of 23 dishes and a product at 21,5 points printed its heading once on a page down of
// its own, 426 points of a 530-point page, the product with the signatories on the next: the
// page after the title held 235 points more, 7 too few for the dish names of eight lines. Their
// names a line fewer in wider columns, that page ends under them, and the next holds the rest of
// the heading, the product and the signatories parted over the pages across, a page down fewer.
// OKUD of a dish at 24 points ended its first page across before the last column of the staff's
// expense pair: the pair's figures, merged over both columns, printed whole past that edge, on a
// page across that held none of their cells and no figure of its own. Kept with the cell they
// start in, the pair goes whole to the next page across, in no more pages.
// The cook's copy of a dish of one product at 18,5 points, one page wide, left its last three
// signatories alone under the repeated heading on its second page down: the heading printed once
// was refused for taking as many pages down, as though the table's last row moved on took a page
// in every band across. Printed once, the heading ends the first page, and the product goes with
// all the signatories on the second.
// The products printout of 4 dishes at 13,5 points kept its stacked signatories whole with the
// totals, which they took onto a third page down: the second held the last meal's two dishes
// alone, 87,75 points of the table for a third of 111,3. Parted over the pages across, the
// signatories stand with the totals under those dishes, a page down fewer.
// The products printout of 25 dishes at 25 points repeated its leading columns as their share of
// the first page across let while the products' columns were narrow: widened for their figures,
// they left that page the repeated columns alone, its codes box on a later page across and every
// page of the first without a figure; so did one of 17 dishes and 49 products at 25 points. Their
// portions and outputs printed on the first page only, the heading's fields take their rows
// there, in fewer pages: 63 for 80, and 64 for 104. Printouts of 17 dishes at 24,5
// points, of 23 at 25, of 12 at 23,5 and of 15 at 24,5 repeated columns over 90 to 95 of a page's
// 133 characters, and in the room beside them their signatories took 150 to 217 points each, three
// on a page 435 to 450 where the last rows left 349: they stood alone on the last page down. Those
// columns printed on the first page only, the signatories go with the last rows, in no more pages.
// OKUD of 2 dishes and 2 products at 22,5 points, fitted to a page wide at 80 percent, kept its
// heading with the first product on a page down of their own, 52,5 points of the table for a third
// of 96,85, the second product going down with the signatories: the third was counted at the
// zoom, not at the scale the page prints with. The heading then ends the title's page whole, the
// products and the signatories share the next, a page down fewer; so does a day of 5 meals whose
// eater table's blocks stand side by side.
// The cook's copy of 3 products at 23,5 points stacked its signatories, each role over the fewest
// columns its longest word needs: "Материально ответственное лицо" took three lines and "Врач
// (диетсестра)" two, while the columns right of the fields stood empty; the last product went down
// with them alone, 120,75 points of the table for a third of 173,85. The roles take those columns
// where that spares lines, and the three products share the second page with the signatories.
// OKUD of a dish and 6 products at 24,5 points parted its signatories over two pages across while
// the eater table still reached the second: laid within the first page across, the table left
// that page «Повар» and «Кладовщик» beside the repeated names alone, every page of it without a
// figure. Written again under the table's one page across, they stand one under the other, their
// roles beside their fields, with the last products, in 3 pages for 4.
// The products printout of 9 dishes and 3 products at 23,5 points parted its signatories onto a
// second page across while the heading's fields stood there; those moved to the first, that page
// across held the storekeeper and the cook alone on every page down. Its dishes' names, wrapped in
// their column, were taken as running over it: wrapped names print within their cells, the block
// is laid again under the table's one page across, and the form prints in 8 pages for 9.
// OKUD of 17 dishes and 2 products at 17,5 points printed its heading once over the first product
// on a page down of their own, 40,5 points of the table for a third of 147,3, the second product
// going down with the signatories; the heading, 325 points on names of three lines, ran 9,6
// points past the title's page, whose codes box kept rows of 15 points for type of 8. Those rows
// a line of their type, the heading ends the title's page whole and the products share the next
// with the signatories, in 6 pages for 7; so a day of 4 dishes and 2 products at 14 points, in 2
// pages for 3.
// OKUD of 18 dishes and 2 products at 5,5 points held its title, heading and first product on the
// first page, the second product going down with the signatories, 169,5 points of the table for a
// third of 173,8; with the eater table's rows a line of their type the empty row under them, kept
// at 15 points, left the title's page 3,5 short of the rest. It takes a line too, and the form
// prints on one page down, in 4 pages for 8.
struct DrawnForm {
    unsigned seed;
    const char* form;  // "form 299", "OKUD 0504202", "cook's copy" or "products"
};

void PrintTo(const DrawnForm& f, std::ostream* os) { *os << f.form << ", seed " << f.seed; }

// A drawn day's test is named by its place in its list; its form and seed print with its parameter.
std::string dayName(const ::testing::TestParamInfo<DrawnForm>& info) { return "Day" + std::to_string(info.index); }

class DrawnDaysLaidOut : public DrawnDays, public ::testing::WithParamInterface<DrawnForm> {
protected:
    // Every failure of a drawn day's test names the form, the seed and the day.
    void SetUp() override {
        SheetPrintFixture::SetUp();
        drawn = serveDrawnDay(GetParam().seed);
        trace_.emplace(__FILE__, __LINE__, std::string(GetParam().form) + ", seed " + std::to_string(GetParam().seed) + ": " + drawn.describe());
    }

    void TearDown() override {
        trace_.reset();
        SheetPrintFixture::TearDown();
    }

    QString printForm(std::string_view form) {
        if (form == "form 299") return requirement::PrintForm299(db(), ctx);
        if (form == "cook's copy") return requirement::PrintCookCopy(db(), ctx);
        if (form == "products") return requirement::PrintRequirementProducts(db(), ctx);
        return printOkud();
    }

    // The day's form printed and read back as saved; none (the test failed) where it did not print.
    const excel::Worksheet* printedSheet() {
        const QString saved = printForm(GetParam().form);
        EXPECT_FALSE(saved.isEmpty()) << test::messages().lastText().toStdString();
        if (saved.isEmpty()) return nullptr;
        savedPath_ = saved;
        book_ = excel::readXlsx(saved);
        EXPECT_NE(book_, nullptr) << saved.toStdString();
        return book_ ? book_->ActiveSheet() : nullptr;
    }

    // The day's form printed, read back as saved and rendered by LibreOffice into `pdf`; none (the
    // test failed, or was skipped without LibreOffice) where any of them could not be.
    const excel::Worksheet* renderedSheet(test::RenderedPdf& pdf) {
        QString why;
        program = test::libreOfficeProgram(&why);
        if (program.isEmpty()) {
            [&] { GTEST_SKIP() << why.toStdString(); }();
            return nullptr;
        }
        const excel::Worksheet* sheet = printedSheet();
        if (!sheet) return nullptr;
        pdf = render(savedPath_);
        EXPECT_TRUE(pdf.ok) << pdf.error.toStdString();
        return pdf.ok ? sheet : nullptr;
    }

    DrawnDay drawn;

private:
    std::unique_ptr<excel::Workbook> book_;
    QString savedPath_;
    std::optional<::testing::ScopedTrace> trace_;
};

TEST_P(DrawnDaysLaidOut, EveryPageDownHoldsTheTable) {
    const bool form299 = std::string_view(GetParam().form) == "form 299";
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    const excel::Worksheet& sheet = *printed;
    const QStringList empty = test::pagesWithoutAFigure(sheet, form299);
    EXPECT_TRUE(empty.isEmpty()) << "pages without a figure: " << empty.join(QStringLiteral("; ")).toStdString();
    test::expectFullPagesDown(sheet, {"Материально ответственное лицо", "Врач (диетсестра)", "Бухгалтер", "Кладовщик"});
}

// The columns take no more pages across than their widths need at the sheet's scale (form 299 a
// band more where its staff's columns stand apart): 14 dishes for seven types of eaters at 4,5
// points filled a later page across of OKUD within a ten-thousandth of a pixel, and each of them
// ended a column early, nine pages across for eight; the products printout of 35 products at 23,5
// points, laid at a smaller scale for a page fewer down, kept the larger scale's bands, 12 for 11;
// OKUD of 23 dishes at 3 points kept whole the expense pair whose figure stood in its second
// column, 14 pages across for 13.
TEST_P(DrawnDaysLaidOut, ColumnsTakeNoPageAcrossMoreThanTheirWidthsNeed) {
    const bool form299 = std::string_view(GetParam().form) == "form 299";
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    const int bands = int(excel::readerColumnBreaks(*printed).size()) + 1;
    EXPECT_LE(bands, test::pageBound(*printed).first + (form299 ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnDaysLaidOut,
                         ::testing::Values(DrawnForm{1797685641, "form 299"}, DrawnForm{1797692726, "cook's copy"},
                                           DrawnForm{1797692675, "products"}, DrawnForm{1797696728, "products"},
                                           DrawnForm{1797692782, "OKUD 0504202"}, DrawnForm{1797696715, "OKUD 0504202"},
                                           DrawnForm{1797692720, "cook's copy"}, DrawnForm{1797701302, "products"},
                                           DrawnForm{1797685462, "products"}, DrawnForm{1797700887, "products"},
                                           DrawnForm{1797701266, "form 299"}, DrawnForm{1797701275, "form 299"},
                                           DrawnForm{1797696678, "form 299"}, DrawnForm{1797740047, "cook's copy"},
                                           DrawnForm{1797760032, "OKUD 0504202"}, DrawnForm{1797760004, "products"},
                                           DrawnForm{1797697487, "products"}, DrawnForm{1797696645, "products"},
                                           DrawnForm{1797700900, "OKUD 0504202"}, DrawnForm{1797730029, "OKUD 0504202"},
                                           DrawnForm{1797790011, "OKUD 0504202"}, DrawnForm{1797790007, "products"},
                                           DrawnForm{1797800136, "products"}, DrawnForm{1797850078, "form 299"},
                                           DrawnForm{1797870095, "form 299"}, DrawnForm{1797697533, "products"},
                                           DrawnForm{1797800067, "products"}, DrawnForm{1797830062, "products"},
                                           DrawnForm{20261223, "form 299"}, DrawnForm{1797850008, "form 299"},
                                           DrawnForm{1797830031, "products"}, DrawnForm{1797696725, "OKUD 0504202"},
                                           DrawnForm{1797701311, "OKUD 0504202"}, DrawnForm{1797718856, "OKUD 0504202"},
                                           DrawnForm{1797790084, "OKUD 0504202"}, DrawnForm{1797830021, "form 299"},
                                           DrawnForm{1797990091, "form 299"}, DrawnForm{1797830001, "form 299"},
                                           DrawnForm{1797692673, "form 299"}, DrawnForm{1798040036, "products"},
                                           DrawnForm{1798080036, "OKUD 0504202"},
                                           DrawnForm{1797736803, "OKUD 0504202"}, DrawnForm{1797830062, "OKUD 0504202"},
                                           DrawnForm{1797830056, "form 299"}, DrawnForm{1797870043, "form 299"},
                                           DrawnForm{1797790035, "OKUD 0504202"}, DrawnForm{1797744026, "OKUD 0504202"},
                                           DrawnForm{1797745373, "cook's copy"},
                                           DrawnForm{1797970020, "form 299"}, DrawnForm{1797970020, "OKUD 0504202"},
                                           DrawnForm{1797692720, "OKUD 0504202"}, DrawnForm{1797755645, "OKUD 0504202"},
                                           DrawnForm{1797747404, "products"},
                                           DrawnForm{1797746022, "products"}, DrawnForm{1797736026, "products"},
                                           DrawnForm{1797701355, "products"}, DrawnForm{1797760029, "products"},
                                           DrawnForm{1797870082, "products"}, DrawnForm{1797920061, "products"},
                                           DrawnForm{1797751157, "OKUD 0504202"}, DrawnForm{1797747386, "OKUD 0504202"},
                                           DrawnForm{1798400039, "cook's copy"}, DrawnForm{1797753540, "OKUD 0504202"},
                                           DrawnForm{1797753522, "products"}, DrawnForm{1797756695, "OKUD 0504202"},
                                           DrawnForm{1797758625, "cook's copy"}, DrawnForm{1798550001, "form 299"},
                                           DrawnForm{1797765899, "OKUD 0504202"}, DrawnForm{1797766157, "OKUD 0504202"},
                                           DrawnForm{1797766463, "products"}, DrawnForm{1797764087, "OKUD 0504202"},
                                           DrawnForm{1797779544, "OKUD 0504202"}, DrawnForm{1797802429, "products"}),
                         dayName);

// Days the sweep drew whose table fills the page above its signatories, nothing of it able to go
// down with them: they stand alone on one page down, the last, and every other page down holds
// figures and a third of the table. OKUD of a dish at 24 points stacked them on two pages down of
// their own, a whole one without a figure and the storekeeper alone on the next, 105 points for a
// third of 173,8; parted over the table's pages across, they take one, in 3 pages down for 4.
// OKUD of 16 dishes and one product at 24,5 points holds its whole table, 33 points under a
// heading of 388, on the page down above them: the 102 points left there cannot hold the
// «Материально ответственное лицо», its role on two lines over any page across's own columns
// (116,5 points and more).
class DrawnClosingAlone : public DrawnDaysLaidOut {};

TEST_P(DrawnClosingAlone, OnTheLastPageDownOnly) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    const QStringList empty = test::pagesWithoutAFigure(*printed, false, test::Closing::AloneWhereUnavoidable);
    EXPECT_TRUE(empty.isEmpty()) << "pages without a figure: " << empty.join(QStringLiteral("; ")).toStdString();
    test::expectFullPagesDown(*printed, {"Материально ответственное лицо", "Врач (диетсестра)", "Бухгалтер", "Кладовщик"});
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnClosingAlone,
                         ::testing::Values(DrawnForm{1797770786, "OKUD 0504202"}, DrawnForm{1797700013, "OKUD 0504202"}), dayName);

// Days the sweep drew whose table's heading a page down parted from its first row of figures, its
// first rows at the foot of the title's page with nothing under them. OKUD of a dish and 57
// products at 19 points, its dish names on four lines for a page down fewer, ended the title's page
// with the heading's captions over the meal and the types, the turned names and the first product
// on the next: each first page down across printed those captions alone at its foot. Their names on
// four lines in wider product columns, the heading goes whole with the first product onto the
// second page down, in 7 pages for 9. The products printout of 6 dishes and 4 products at 23 points
// ended the title's page with the products' turned names over no unit and no dish, the units' and
// the dish names' captions on the next; so did one of 12 dishes at 25 points, and one of many
// dishes in 20 pages: their heading goes whole onto the next page down with the first dish, in as
// many pages. So did one of 6 dishes and 2 products at 22 points, one of a dish and 57 products at
// 19, one of 15 dishes and 44 products at 14 and one of 21 dishes under a heading repeated on every
// page at 21, where on every layout that keeps it whole it takes a page down more, as many as its
// rows need with it whole: in 4 pages down for 3, 6 for 5, 6 for 5 and 10 for 9. One of 15 dishes
// and 49 products at 22 points kept it whole only with its dish names in a wider column, a page
// across more: in 6 pages down for 7, 26 pages printing for 28. One of 12 dishes and 18 products at
// 25 points, its heading repeated on every page as filled and printed once as saved to leave its
// signatures fewer pages of their own, ended the title's page with the turned names: asked whole of
// the heading repeated, it goes whole with its first dish in as many pages, 82 printing for 88.
// One of 22 dishes and 29 products at 24 points, its meals' column on one line to leave the names
// beside it room, ended the title's page with the turned names too: kept whole, the pages down
// parted a meal's name in a hair less room than its one line needs on every try, and the column
// keeps its two lines, the dish names wider, in 75 pages for 80. One of 14 dishes and 17 products
// at 23 points ended the title's page with the turned names as well: kept whole, the heading took a
// page across more for the columns it repeats on every layout of the dish names; with those columns
// on the first page across only, it goes whole with its first dish in as many pages, 12.
// Form 299 of 23 dishes and one product at 21,5 points, the heading printed once and with the
// product taller than a page, ended the title's page with the meals and the dish names, the types,
// the columns' numbers and the outputs on the next: kept whole with the outputs on a page down of
// its own, the product and the signatures on the next, it leaves pages across with nothing to
// print, in 21 pages for 22. So did one of 10 dishes and 27 products at 22,5 points, its title's
// page ending at the dish names: no lower names take the heading whole there in no more pages, and
// it goes whole at a page down more, 6 pages down as its rows need, 36 pages for 35; and one of 24
// dishes and 55 products, whose names a few lines fewer take the heading whole in 18 pages across
// by 8 down, 127 pages for 130. OKUD of 10 dishes and 27 products at 22,5 points, its dish names'
// row of 302 points taller than the room under the title, ended the title's page with the captions
// over the meals and the types on every try of its names' lines: the heading starts the next page,
// whole over its first product, on names of three lines in as many pages; so does one of 21 dishes
// at 24,5 points, one of 6 dishes at 25 points in 28 pages for 30, and one of 16 dishes at 22,5
// points in a page down more (88 pages for 80), on names of three lines that laid freely take those
// pages down; and one of 15 dishes at 23 points, its heading with its first product taller than a
// page: whole on a page down of its own, it pushed the last product down with the signatories,
// which parted over the pages across take back that page down, 16 pages printing for 18; so too one
// of 6 dishes and 2 products at 22 points, 5 for 6.
class DrawnHeadingWhole : public DrawnDaysLaidOut {};

TEST_P(DrawnHeadingWhole, WithItsFirstRowOfFigures) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    const QStringList parted = test::pagesDownPartingTheHeading(*printed);
    EXPECT_TRUE(parted.isEmpty()) << "the heading parted from its figures: " << parted.join(QStringLiteral("; ")).toStdString();
    const QStringList empty = test::pagesWithoutAFigure(*printed);
    EXPECT_TRUE(empty.isEmpty()) << "pages without a figure: " << empty.join(QStringLiteral("; ")).toStdString();
    test::expectFullPagesDown(*printed, {"Материально ответственное лицо", "Врач (диетсестра)", "Бухгалтер", "Кладовщик"});
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnHeadingWhole,
                         ::testing::Values(DrawnForm{1797803582, "OKUD 0504202"}, DrawnForm{1797800067, "products"},
                                           DrawnForm{1797803612, "products"}, DrawnForm{1797701355, "products"},
                                           DrawnForm{1797870043, "form 299"}, DrawnForm{1797803595, "form 299"},
                                           DrawnForm{1797850078, "form 299"}, DrawnForm{1797803595, "OKUD 0504202"},
                                           DrawnForm{1797696725, "OKUD 0504202"}, DrawnForm{1797813105, "OKUD 0504202"},
                                           DrawnForm{1797805707, "OKUD 0504202"}, DrawnForm{1797697533, "products"},
                                           DrawnForm{1797803582, "products"}, DrawnForm{1797803587, "products"},
                                           DrawnForm{1797805729, "products"}, DrawnForm{1797805080, "products"},
                                           DrawnForm{1797805067, "products"}, DrawnForm{1797824761, "OKUD 0504202"},
                                           DrawnForm{1797697533, "OKUD 0504202"}, DrawnForm{1797825754, "products"},
                                           DrawnForm{1797830182, "products"}),
                         dayName);

// Days the sweep drew whose heading, printed once, with its first row is taller than a page down
// on every layout that prints in no more pages: it stands alone on a page down of its own, and
// every other page down holds figures and a third of the table. The products printout of 5 dishes
// and 15 products at 25 points printed its heading, 503,25 points of a 523-point page, over a first
// dish of 252: the longest word of its turned captions keeps it at 333 points on any lines of the
// products' names, which leaves that dish 190, and its name on six lines in a wider column, the
// products' names on up to five, take 5 pages across for 3, 20 pages for 15.
class DrawnHeadingAlone : public DrawnDaysLaidOut {};

TEST_P(DrawnHeadingAlone, OnAPageDownOfItsOwnOnlyWhereItsFirstRowOverrunsIt) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    const QStringList empty = test::pagesWithoutAFigure(*printed, false, test::Closing::Reported, test::Heading::AloneWhereUnavoidable);
    EXPECT_TRUE(empty.isEmpty()) << "pages without a figure: " << empty.join(QStringLiteral("; ")).toStdString();
    test::expectFullPagesDown(*printed, {"Материально ответственное лицо", "Врач (диетсестра)", "Бухгалтер", "Кладовщик"});
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnHeadingAlone, ::testing::Values(DrawnForm{1797776103, "products"}), dayName);

// The rows print in no more pages down than they need, each row and each block a page may not part
// whole on a page. OKUD of 20 products at 7,5 points with the quantities alone left each product's
// lower row, empty under the figures shown over both, at the standard height, and the table with
// its signatures took three pages down for two; so did the cook's copy of 34 products at 5 points,
// four pages down for three. Form 299 of 56 products at 3,5 points kept each product's two rows
// whole where its sums stood merged over them, and took five pages down for four.
class DrawnPagesDown : public DrawnDaysLaidOut {};

TEST_P(DrawnPagesDown, NoMoreThanTheRowsNeed) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    EXPECT_LE(int(excel::readerRowBreaks(*printed).size()) + 1, test::pageBound(*printed).second);
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnPagesDown,
                         ::testing::Values(DrawnForm{1797760069, "OKUD 0504202"}, DrawnForm{1797710223, "cook's copy"},
                                           DrawnForm{1797741532, "form 299"}),
                         dayName);

// No figure of the form's heading stands merged over columns a page across parts. Form 299 of a
// day at 24,5 points left the eater table's costs merged over the break, the figures too wide for
// the column before it; one at 23,5 points left its count of eaters merged over the first page's
// end, its caption's longest word too wide for the one column of it that page held.
class DrawnHeadingFigures : public DrawnDaysLaidOut {};

TEST_P(DrawnHeadingFigures, StandWithinTheirPageAcross) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    expectHeadingFiguresWhole(*printed);
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnHeadingFigures,
                         ::testing::Values(DrawnForm{1797741520, "form 299"}, DrawnForm{1797777445, "form 299"}), dayName);

// The form's heading prints whole on the first page: the title with its menu's number and date,
// the eater table's codes and counts beside its names. Form 299 of 2 dishes at 20 points took its
// dishes' captions in fewer lines for a fuller last page, in columns so wide that the first page
// across ended after the eater types' names: it printed them beside empty cells, the title, the
// number and the codes and counts on later pages across. Form 299 of 21 dishes at 23,5 points
// had its first dish's column widened by the signature block: the first page across ended after
// the types' names, and their codes and counts printed on the second. Form 299 of 18 dishes at 25
// points and of 12 at 23,5 points, their first dish's columns widened so by the signature block,
// printed the title and the codes on a later page across though the first would hold the next
// dish beside the heading.
class DrawnForm299Heading : public DrawnDaysLaidOut {
protected:
    // Expects the title's menu number and date on the PDF's first page. The footer names the
    // number too, after «№»: the title's stands as a word of its own. The date prints in the
    // title, the codes box and the footer.
    void expectTitleFiguresOnFirstPage(const test::RenderedPdf& pdf) {
        const QString& first = pdf.pageTexts.front();
        const QStringList shown = first.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        EXPECT_TRUE(shown.contains(requirement::menuNumber(db(), ctx))) << first.toStdString();
        const QString date = requirement::menuDate(db(), ctx).toString(QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(shown.count(date), 3) << first.toStdString();
    }
};

TEST_P(DrawnForm299Heading, PrintsWholeOnTheFirstPage) {
    test::RenderedPdf pdf;
    if (!renderedSheet(pdf)) return;
    expectHeadingOnFirstPage(GetParam().form, pdf, {QString::number(drawn.eatersInAll())});
    expectTitleFiguresOnFirstPage(pdf);
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnForm299Heading,
                         ::testing::Values(DrawnForm{1797776164, "form 299"}, DrawnForm{1797784447, "form 299"},
                                           DrawnForm{1797785726, "form 299"}, DrawnForm{1797786702, "form 299"}), dayName);

// The title, its menu's number and date print on the first page where the eater table's figures
// cannot. Form 299 of one dish at 25 points ended its first page across after that dish's two
// columns, the first too narrow for the title's longest word beside the number: the title printed
// two pages across further, though the page had room for that column to grow. Form 299 of 6
// dishes at 23 points, its first page across one dish column, printed it and its date on later
// pages across.
class DrawnForm299Title : public DrawnForm299Heading {};

TEST_P(DrawnForm299Title, PrintsOnTheFirstPage) {
    test::RenderedPdf pdf;
    if (!renderedSheet(pdf)) return;
    const QStringList missing = test::textsOffTheFirstPage(pdf, {titleText()});
    EXPECT_TRUE(missing.isEmpty()) << pdf.pageTexts.front().toStdString();
    expectTitleFiguresOnFirstPage(pdf);
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnForm299Title,
                         ::testing::Values(DrawnForm{1797801607, "form 299"}, DrawnForm{1797819070, "form 299"}), dayName);

// The heading's texts the sweep checks print on the first page. Form 299 of 21 dishes at 22
// points printed the eater table's codes beside their types' names there: trying the columns its
// signatories widened given back only where the whole heading then stands on the first page
// across, none was taken, and the codes printed a page across from their names. The eaters'
// counts print there too: the first page across ending inside their columns, they went whole to
// the next page across, a page from their codes, though the page held them beside the codes.
// Form 299 of one dish at 25 points, and of 18 dishes at 25 points, ended that page after two
// columns, the second wide: the names took the first only with their column grown by more than
// the least widening, and the table stacked in a block for each span ran past the first page
// down; the codes and counts printed on a later page across. Form 299 of 5 dishes at 24,5 points
// ended it inside the names' template columns, where the names, codes and counts fitted side by
// side, and left the table as it was. Form 299 of 6 dishes at 23 points ended it after one dish
// column of 42 characters, a few pixels short of holding the next: the title, its date, the codes
// and the counts all printed on later pages across. Form 299 of 21 dishes at 23,5 points ended it
// after two columns, the names' narrow: the names and codes in one block and the counts in
// another ran past the first page down, the title and the fields' captions wrapped in the names'
// column, and the codes and counts printed on a later page across.
class DrawnForm299Codes : public DrawnDaysLaidOut {};

TEST_P(DrawnForm299Codes, PrintOnTheFirstPage) {
    test::RenderedPdf pdf;
    if (!renderedSheet(pdf)) return;
    expectHeadingOnFirstPage(GetParam().form, pdf);
    expectEaterCountsOnFirstPage(pdf, drawn.eatersInAll());
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnForm299Codes,
                         ::testing::Values(DrawnForm{1797796706, "form 299"}, DrawnForm{1797801607, "form 299"},
                                           DrawnForm{1797795473, "form 299"}, DrawnForm{1797786755, "form 299"},
                                           DrawnForm{1797819070, "form 299"}, DrawnForm{1797786325, "form 299"}),
                         dayName);

// The codes box stands on the first page across, as the save breaks the columns. OKUD of 18 dishes
// at 20 points laid its heading within the first page across as planned, and the caption of the
// responsible person, widened to its longest word, made the save end that page a column earlier:
// the box printed on the second page across. The products printout of 11 dishes left its first
// page across the repeated columns alone and its codes box on the second. OKUD of 15 dishes at 10
// points kept its box by the first page's edge laid out before its pages were named in their
// footer, whose room set the save a smaller scale and ended that page two columns earlier: «Коды»
// printed on the second page across, its frame cut. The products printout of 25 dishes at 25
// points, its repeated columns leaving the heading's fields no room beside them, printed its box on
// the fifth.
class DrawnCodesBox : public DrawnDaysLaidOut {};

TEST_P(DrawnCodesBox, StandsOnTheFirstPageAcross) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    const excel::Worksheet& sheet = *printed;
    const std::vector<int> breaks = excel::readerColumnBreaks(sheet);
    int right = 0;
    sheet.forEachCell(excel::printedArea(sheet), [&](int row, int column, const excel::Cell&) {
        if (sheet.text(row, column) == QStringLiteral("Коды"))
            right = sheet.mergeAt(row, column).value_or(excel::Rect{row, column, row, column}).right;
    });
    ASSERT_GT(right, 0) << "no codes box";
    EXPECT_LT(right, breaks.empty() ? excel::kMaxColumns + 1 : breaks.front());
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnCodesBox,
                         ::testing::Values(DrawnForm{1797696715, "OKUD 0504202"}, DrawnForm{1797696728, "products"},
                                           DrawnForm{1797790102, "OKUD 0504202"}, DrawnForm{1797746022, "products"}),
                         dayName);

// OKUD's heading laid within the first page across prints every text of it there: the title with
// the menu's number, «на» with its date, the fields' captions and the eater table. OKUD of 2 dishes
// at 25 points took the layout of dish names on six lines, whose first page across ended at the
// first dish column: the heading laid within that one column wrote each text over the one before
// it, and the page printed the approval, the codes box and the staff's count alone.
class DrawnOkudHeading : public DrawnDaysLaidOut {};

TEST_P(DrawnOkudHeading, PrintsEveryTextOnTheFirstPage) {
    test::RenderedPdf pdf;
    if (!renderedSheet(pdf)) return;
    ASSERT_FALSE(pdf.pageTexts.isEmpty());
    // The page's text above its footer, which names the menu's number and date again, each text
    // read on over its lines with the blanks between them dropped.
    const QString& page = pdf.pageTexts.front();
    const QString heading = page.left(page.lastIndexOf(requirement::kOkudTemplate)).remove(QRegularExpression(QStringLiteral("\\s+")));
    const QString number = requirement::menuNumber(db(), ctx), date = requirement::menuDate(db(), ctx).toString(QStringLiteral("dd.MM.yyyy"));
    for (const QString& text : {QStringLiteral("ПИТАНИЯ№") + number, QStringLiteral("на") + date, QStringLiteral("Учреждение"),
                                QStringLiteral("Структурноеподразделение"), QStringLiteral("Материальноответственноелицо"),
                                QStringLiteral("Категориядовольствующихся"), QStringLiteral("Всего")})
        EXPECT_TRUE(heading.contains(text)) << text.toStdString() << " in\n" << page.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnOkudHeading, ::testing::Values(DrawnForm{1797770817, "OKUD 0504202"}), dayName);

// The approval prints whole on the first page, with the director's name where one is given. OKUD
// of days at 20 points and more whose first page across ended at the approval's column moved the
// director's name within that page over «Руководитель»: the approval printed «УТВЕРЖДАЮ» over
// the caption under the name's line. The name and the caption stand each on a row of its own
// under «Руководитель».
class DrawnApproval : public DrawnDaysLaidOut {};

TEST_P(DrawnApproval, PrintsWholeOnTheFirstPage) {
    struct Director {
        const char *surname, *name, *patronymic, *shown;
    };
    const Director directors[] = {{"", "", "", ""}, {"Иванова", "Мария", "Петровна", "Иванова М.П."}};
    for (const Director& d : directors) {
        SCOPED_TRACE(std::string("director «") + d.shown + "»");
        db().execute(QStringLiteral("UPDATE inf SET famdir = ?1, imdir = ?2, otchdir = ?3"),
                     {QString::fromUtf8(d.surname), QString::fromUtf8(d.name), QString::fromUtf8(d.patronymic)});
        test::RenderedPdf pdf;
        if (!renderedSheet(pdf)) return;
        expectHeadingOnFirstPage(GetParam().form, pdf, {QString::fromUtf8(d.shown)});
    }
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnApproval,
                         ::testing::Values(DrawnForm{1797776100, "OKUD 0504202"}, DrawnForm{1797776103, "OKUD 0504202"},
                                           DrawnForm{1797777098, "OKUD 0504202"}, DrawnForm{1797778548, "OKUD 0504202"},
                                           DrawnForm{1797779616, "OKUD 0504202"}, DrawnForm{1797781002, "OKUD 0504202"},
                                           DrawnForm{1797781148, "OKUD 0504202"}, DrawnForm{1797784431, "OKUD 0504202"}),
                         dayName);

// Every caption written across prints within its rows, on every page across it is parted over.
// OKUD of 25 dishes at 24,5 points parted its expense caption at the end of a page across into a
// piece that took four lines in rows of three, no width or growth of the heading holding it there,
// while the next page across showed it whole. Form 299 of 21 dishes at 20,5 points ended a page
// across a dish before the one its page held whole, and parted a later dish over its columns: its
// name printed in five lines in rows of four over two of them, the third unnamed. Of 24 dishes at
// 22 points, a dish at two meals parted over the last column of a page across and the first of the
// next printed its name seven lines in each piece, in rows of 167,25 points that the layout kept
// for six where more would take the first product off the heading's page. Of 22 dishes at 21,5
// points, a dish's name fitted to its columns before the figures widened them left its last
// column the rest of its longest word beside them: a page across ended inside the dish and its
// caption's piece printed in three lines in rows of two. Of 23 dishes at 18 points, a dish parted
// over two pages across printed its name in three lines in rows of two in both pieces, no width of
// their pages holding it in two and the save finding no room under the heading to grow its rows.
class DrawnCaptions : public DrawnDaysLaidOut {};

TEST_P(DrawnCaptions, PrintWithinTheirRows) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    test::expectCaptionsWithinTheirRows(*printed);
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnCaptions,
                         ::testing::Values(DrawnForm{1797790043, "OKUD 0504202"}, DrawnForm{1797746076, "form 299"},
                                           DrawnForm{1797757179, "form 299"}, DrawnForm{1797800105, "form 299"},
                                           DrawnForm{1797784433, "form 299"}),
                         dayName);

// Every turned text wrapped in its columns prints in no more lines than they hold. The products
// printout parted its dishes at page breaks and showed a name whole in a part only as tall as its
// longest word: of 16 dishes at 16,5 points, «Блюдо 6 Компот сухофруктов Суп» printed in four
// lines in a column of two, over the next column, its first line cut; of 10 dishes at 7 points,
// a name printed in three lines for two; of 23 dishes at 20,5 points, three names so. A product's
// name whose pair a page across parted was laid for the whole pair: of 57 products at 20 points,
// the piece of its narrow column printed «18 Компот Суп Компот Творожные» in two lines where it
// held one; of 56 at 25 points, two pieces so, whose rows could not grow with the table's first
// row kept on its page.
// OKUD of 16 dishes at 25 points left five names too long for the tallest row a row may be in
// columns of one line: each printed in two, over the next column, its first line cut. The products
// printout left names of 59 to 78 characters at 24,5 points in pairs of two lines however tall
// their row grew: each printed in three, its last over the next pair; and a piece of a parted pair
// at 12,5 points taken as holding «14 молоко сметанном Компот» in two lines printed three; of 55
// products at 25 points, a piece no row could hold printed three lines for two where the other
// piece, its rows grown to its need, was taken as a hair short of it. Of 24 dishes at 18,5 points,
// a page moved up to fill the one before parted a dish's name one row from its end, with no room
// counted for that row to grow: «Блюдо 24 витаминизированный из клецками в из» printed whole in
// the part its longest word fits, three lines in a column of two. OKUD of 22 dishes at 21,5
// points measured a name in a column its eater type's caption widened, a caption the pages across
// as laid then merged over the next dish: the column narrowed, and the name printed in two lines
// in a column of one, over the next. Of 28 products at 25 points, a pair parted across pages
// whose pieces no width their pages had held in the heading's rows printed its name three lines
// in each for two; of 10 at 23 points, a pair so parted printed its name four lines in each piece
// for one and two, where a few pixels more of the first's page let the pieces share its words.
// Of 30 products at 25 points, a pair so parted in a row grown to its name's longest word counted
// that word two lines at its own height: the pieces shared no words of «29 с соусе Бутерброд
// запеченная и витаминизированный», which printed three lines in each for one and two. Of 2
// dishes at 15,5 points by dishes, a page down parted a dish's name over its eater rows where no
// part could grow for it: printed in three lines in a column of two, over the eater types' column.
class DrawnTurnedTexts : public DrawnDaysLaidOut {};

TEST_P(DrawnTurnedTexts, PrintWithinTheirColumns) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    test::expectTurnedTextsWithinTheirColumns(*printed);
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnTurnedTexts,
                         ::testing::Values(DrawnForm{1797920035, "products"}, DrawnForm{1797920005, "products"},
                                           DrawnForm{1797920053, "products"}, DrawnForm{1797990029, "products"},
                                           DrawnForm{1797830061, "products"}, DrawnForm{1797990082, "OKUD 0504202"},
                                           DrawnForm{1797736823, "products"}, DrawnForm{1797830098, "products"},
                                           DrawnForm{1797735998, "products"}, DrawnForm{1797736835, "products"},
                                           DrawnForm{1798110070, "products"}, DrawnForm{1797790038, "products"},
                                           DrawnForm{1797742418, "OKUD 0504202"}, DrawnForm{1798040054, "products"},
                                           DrawnForm{1797761613, "products"}, DrawnForm{1797803187, "products"},
                                           DrawnForm{1797801578, "products"}),
                         dayName);

// Every page across prints something of the form above its signatures. The products printout of
// two products at 22 points parted its signatories over three pages across while its codes box
// still stood on the third; the box then moved onto the first, and the third page across printed
// the storekeeper alone, four pages without a figure. OKUD of 2 dishes and 5 products at 25 points
// stacked its signatories beside the repeated columns, each role beside its fields, and their
// names' fields ran past the table's last column onto a third page across that printed them
// alone under the repeated names: parted over the table's two pages across, each role over its
// fields, they print beside its last rows in as many pages down, 2 pages across for 3.
class DrawnSignaturesBeside : public DrawnDaysLaidOut {};

TEST_P(DrawnSignaturesBeside, NoPageAcrossPrintsThemAlone) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    const excel::Worksheet& sheet = *printed;
    const excel::Rect area = excel::printedArea(sheet);
    int top = area.bottom + 1;
    sheet.forEachCell(area, [&](int row, int column, const excel::Cell&) {
        if (sheet.text(row, column) == QStringLiteral("Бухгалтер")) top = std::min(top, row);
    });
    ASSERT_LE(top, area.bottom) << "no signatures";
    std::vector<int> starts{area.left};
    for (const int at : excel::readerColumnBreaks(sheet)) starts.push_back(at);
    for (size_t band = 0; band < starts.size(); ++band) {
        const int last = band + 1 < starts.size() ? starts[band + 1] - 1 : area.right;
        EXPECT_FALSE(excel::roomIsEmpty(sheet, 1, top - 1, starts[band], last)) << "page across " << band + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnSignaturesBeside,
                         ::testing::Values(DrawnForm{1797697533, "products"}, DrawnForm{1797770817, "OKUD 0504202"}), dayName);

// Every word of a drawn day's form prints whole, as the text of its PDF reads it. The products
// printout of 25 dishes turned the name «Блюдо 15 и с и», whose words of a letter the text of the
// PDF runs together («иси», the end of «подписи»), though they print with their spaces; one of 10
// dishes at 15 points, two dish names parted at page breaks on one page, grew the first to all
// its lines and left the second a part shorter than its longest word: «витаминизир»; so did one
// of 21 dishes at 18 points: «Блюд/о», «сухоф/руктов». The cook's copy of a type without portions
// on the day fitted its sums' column to their number alone: «Ти/п 4». OKUD of 4 dishes at 22
// points laid the eater table's last block on a page across of its own, its names ended a column
// before that page's edge to leave the figures one, in two columns narrower than the longest word
// of their caption: «довольствующи/хся».
class DrawnWordsWhole : public DrawnDaysLaidOut {};

TEST_P(DrawnWordsWhole, NoWordPrintsBrokenInside) {
    test::RenderedPdf pdf;
    const excel::Worksheet* sheet = renderedSheet(pdf);
    if (!sheet) return;
    const QStringList broken = test::wordsBrokenInside(*sheet, pdf);
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnWordsWhole,
                         ::testing::Values(DrawnForm{1797790069, "products"}, DrawnForm{1797800053, "products"},
                                           DrawnForm{1797830119, "products"}, DrawnForm{1797920013, "cook's copy"},
                                           DrawnForm{1797773980, "OKUD 0504202"}),
                         dayName);

// Every word of a drawn day's form prints clear of the others, and every turned name in no more
// lines than its column holds. OKUD of 25 dishes at 20,5 points and one of 12 at 23,5 points grew
// their rows of turned names by the estimate from a name's whole length: a long word took a line
// of its own, and the name printed a third line over its neighbour's column, its first clipped at
// the row's top. The cook's copy of 2 dishes and seven types at 17 points fitted the columns of
// one-digit figures to them alone: «Тип 5» printed over «Тип 4». OKUD of 6 dishes at 22 points
// grew its row of names to a name's line and four points, and the reader, dropping the part of a
// pixel, kept less room at its ends than a line so long at that size takes: the name wrapped in
// two lines in a column of one, over its neighbours. OKUD of 10 dishes at 21 points grew its row of
// names to a staff's name measured a hair short of the tallest row, which the reader prints a
// share longer: it wrapped there in two lines, the first over the next column's name. The cook's
// copy of 14 dishes at 24 points prints its 3-point outputs at the foot of their row, just above
// the quantities' column of figures of one width.
class DrawnWordsApart : public DrawnDaysLaidOut {};

TEST_P(DrawnWordsApart, NoWordPrintsOverAnother) {
    test::RenderedPdf pdf;
    const excel::Worksheet* sheet = renderedSheet(pdf);
    if (!sheet) return;
    test::expectTurnedTextsWithinTheirColumns(*sheet);
    const QStringList over = test::wordsPrintedOver(pdf);
    EXPECT_TRUE(over.isEmpty()) << over.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnWordsApart,
                         ::testing::Values(DrawnForm{1797920053, "OKUD 0504202"}, DrawnForm{1797920012, "OKUD 0504202"},
                                           DrawnForm{20261218, "cook's copy"}, DrawnForm{1798010052, "OKUD 0504202"},
                                           DrawnForm{1797747336, "OKUD 0504202"},
                                           DrawnForm{1797789788, "OKUD 0504202"}, DrawnForm{1797813118, "cook's copy"}),
                         dayName);

// Words as the PDF's text boxes them on one page: none printed over another, and, moved as `moved`
// puts them, `over` reported.
void expectApartUntilMoved(const std::vector<test::RenderedPdf::Word>& words,
                           const std::function<void(std::vector<test::RenderedPdf::Word>&)>& moved, const QString& over) {
    test::RenderedPdf pdf;
    pdf.pageWords = {words};
    EXPECT_TRUE(test::wordsPrintedOver(pdf).isEmpty()) << test::wordsPrintedOver(pdf).join(QStringLiteral("; ")).toStdString();
    std::vector<test::RenderedPdf::Word> closer = words;
    moved(closer);
    pdf.pageWords = {closer};
    EXPECT_TRUE(test::wordsPrintedOver(pdf).contains(over)) << over.toStdString();
}

// A turned word shorter than its line is tall («17», «и» of a name at 4 points) has a box wider
// than long, as a level word has: read as level, two such words of a name's two lines, 3,9 points
// apart in boxes 5,2 wide, were taken as printed over each other. Lines printed closer still are.
TEST(WordsPrintedOver, TellsShortTurnedWordsByTheirLines) {
    using Word = test::RenderedPdf::Word;
    // The name's two lines as the PDF's text boxes them, in points.
    const std::vector<Word> name{{QStringLiteral("Блюдо"), 492.01, 360.07, 497.21, 371.79},
                                 {QStringLiteral("17"), 492.01, 355.09, 497.21, 359.09},
                                 {QStringLiteral("яичные"), 495.89, 358.59, 501.09, 371.79},
                                 {QStringLiteral("и"), 495.89, 355.48, 501.09, 357.70}};
    constexpr double kCloser = 2;  // points the second line moves onto the first
    expectApartUntilMoved(
        name,
        [&](std::vector<Word>& w) {
            for (size_t i = 2; i < w.size(); ++i) {
                w[i].left -= kCloser;
                w[i].right -= kCloser;
            }
        },
        QStringLiteral("page 1: «17» over «и»"));
}

// Figures of one width in a column of rows grown to 24 points share their boxes' left and right
// edges, the boxes a little taller than the rows: read as a turned line, «0,960» kept the room
// above its glyphs, which the 3-point «0» at the foot of the row above reaches, and the two were
// taken as printed over each other. The small figure moved down onto the big one's glyphs is.
TEST(WordsPrintedOver, TellsStackedFiguresFromATurnedLine) {
    using Word = test::RenderedPdf::Word;
    // The cook's copy's output row and the quantities under it as the PDF's text boxes them.
    const std::vector<Word> column{{QStringLiteral("0"), 192.61, 141.74, 194.13, 145.65},
                                   {QStringLiteral("0,960"), 169.00, 144.29, 223.84, 175.51},
                                   {QStringLiteral("0,760"), 169.00, 172.10, 223.84, 203.31},
                                   {QStringLiteral("0,580"), 169.00, 199.80, 223.84, 231.01}};
    constexpr double kOntoGlyphs = 10;  // points the small figure moves down
    expectApartUntilMoved(
        column,
        [&](std::vector<Word>& w) {
            w[0].top += kOntoGlyphs;
            w[0].bottom += kOntoGlyphs;
        },
        QStringLiteral("page 1: «0» over «0,960»"));
}

// Days the sweep drew on which a page across ended elsewhere than the save laid it, each laid out
// as the save lays its pages: the breaks saved are a reader's, within the bands the columns need,
// and no text is cut at a page's edge. The cook's copy of 14 dishes at 24 points, its repeated
// columns three quarters of a page and more, laid its later bands as though a quarter of the page
// were left beside them, and a reader ended two of them early (35 bands for 34); form 299's
// signatures, parted over the pages across before its names' column widened for the heading,
// stood cut where those pages then ended. The products printout of 52 products at 21 points,
// printed at a smaller scale for a page down fewer, kept the larger scale's breaks for a figure of
// its eaters block they parted, which it moves onto its page itself: 13 pages across for 12. The
// cook's copy of 16 dishes at 24,5 points, names of up to 79 characters on two lines taking most of
// each page across, left its signatories no place whole beside them: «Врач (диетсестра)» and
// «Материально ответственное лицо» stood cut over three pages across. Form 299 of 8 dishes for
// seven types of eaters at 23 points parted its signatories over the pages across, and its dish
// names, widened after for a fuller page down, ended those pages a column later: laid again, the
// block was kept for pages across that ended elsewhere, and two signatories' lines and their
// «(подпись)» ran over the edge of the page before their own. The products printout of 25 dishes
// at 19 points kept its title's caption whole on the first page across by running it left into
// the last repeated column: the second page across repeated its start there, under the number and
// the date. Form 299 of 60 products at 20,5 points, its first page across too narrow for the
// title, kept the title's 8 points running left over the break before its number, on no page
// whole: the row the number and the date share with it held two of its three lines. The products
// printout of 20 dishes at 24,5 points, no fitting of its signatories finding a place, stacked them
// at the template's places over pages across three columns wide: each «(подпись)» stood merged
// over a break, neither part as wide as it, and ran over the edge onto the next page. Form 299 of
// 21 dishes at 22 points gave back, for its heading, the column its signatories had widened for
// «(расшифровка подписи)», and the tries after it started from the block left over the narrowed
// column: taken as whole, the caption ran past the first page across's edge, its start hidden
// under «(подпись)».
class DrawnDaysAcross : public DrawnDaysLaidOut {};

TEST_P(DrawnDaysAcross, EveryPageAcrossEndsWhereTheSaveEndsItAndCutsNoText) {
    const excel::Worksheet* printed = printedSheet();
    ASSERT_NE(printed, nullptr);
    const excel::Worksheet& sheet = *printed;
    const std::vector<int> breaks = excel::readerColumnBreaks(sheet);
    EXPECT_EQ(breaks, sheet.pageSetup().columnBreaks);
    EXPECT_LE(int(breaks.size()) + 1, test::pageBound(sheet).first);
    const QStringList cut = test::textsCutAcrossPages(sheet);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drawn, DrawnDaysAcross,
                         ::testing::Values(DrawnForm{1797692720, "cook's copy"}, DrawnForm{1797692720, "form 299"},
                                           DrawnForm{1797710215, "products"}, DrawnForm{1797830003, "cook's copy"},
                                           DrawnForm{1798360004, "form 299"}, DrawnForm{1798420006, "products"},
                                           DrawnForm{1797754693, "form 299"}, DrawnForm{1797781148, "products"},
                                           DrawnForm{1797796706, "form 299"}),
                         dayName);

}  // namespace
