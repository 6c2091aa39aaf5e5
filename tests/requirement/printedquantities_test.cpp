// Every stored quantity reaches every printed form and the editor: a dish whose card names no
// category, a type of eaters without its children/staff mark, both, and an ordinary day, each
// printed by every form that lays the day's dishes out, the day menu grouped by category and by
// meal; a line of no known meal; and the menu type's grouping switched both ways. Each form's
// printed quantity of a product for all eaters is the requirement's stored total.
#include "recordeditor/planmenuconvert.h"
#include "requirement/cookcopy.h"
#include "requirement/editorgrid.h"
#include "requirement/form299.h"
#include "requirement/okud.h"
#include "requirement/posting.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/productsprint.h"
#include "requirement/workcopy.h"

#include "platform/settings/settings.h"
#include "printfixture.h"

#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

class PrintedQuantities : public printtest::SheetPrintFixture {
protected:
    void SetUp() override {
        SheetPrintFixture::SetUp();
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        milk = s.product(QStringLiteral("Молоко"), kg);
        sugar = s.product(QStringLiteral("Сахар"), kg);
        soup = dish(QStringLiteral("Суп"), category(QStringLiteral("Супы")), 250);
        breakfast = meal(QStringLiteral("Завтрак"));
        // One quantity for all eaters in each product's cell.
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
    }

    // Porridge for 10 of "1-3" and 20 of "3-7", soup for 10 of "1-3".
    void serveDay(int status) {
        dayMenuOf(status);
        serve(porridge, breakfast, {{small, 10}, {big, 20}},
              {{small, {{milk, 100}, {sugar, 5}}}, {big, {{milk, 130}, {sugar, 6}}}});
        serve(soup, breakfast, {{small, 10}}, {{small, {{milk, 200}}}});
    }

    double storedTotal(long long product) {
        return s.numberOf(QStringLiteral("SELECT coalesce(sum(kolv), 0) FROM menutr_point WHERE IDM = ?1 AND id_product = ?2"),
                          {requirementId, product});
    }

    std::optional<std::pair<int, int>> find(const QString& wanted, bool last = false) { return printtest::findText(*at, wanted, last); }

    using Reader = printtest::QuantityReader;
    Reader byColumns(const QString& anchor, const QStringList& captions) { return printtest::quantitiesByColumns(*at, anchor, captions); }
    Reader byRow(const QString& anchor) { return printtest::quantitiesByRow(*at, anchor); }

    // The forms that lay the day's dishes out, each with the reader of its printed quantities.
    struct Form {
        const char* name;
        std::function<QString()> print;
        std::function<Reader()> reader;
    };
    std::vector<Form> forms() {
        const QString issue = QStringLiteral("Отпуск продуктов питания со склада (дети)");
        const QString staffPair = QStringLiteral("на персонал");
        const QString all = QStringLiteral("Всего");
        return {
            {"form 299", [this] { return requirement::PrintForm299(db(), ctx); }, [=, this] { return byColumns(issue, {issue}); }},
            {"OKUD 0504202",
             [this] {
                 test::onNextDialog([](QDialog& d) {
                     static_cast<requirement::FrmParamMT&>(d).Ok->click();
                     return d.result();
                 });
                 return requirement::PrintRequirementOkud(db(), ctx);
             },
             [=, this] { return byColumns(staffPair, {QStringLiteral("1-3"), QStringLiteral("3-7"), staffPair}); }},
            {"cook's copy", [this] { return requirement::PrintCookCopy(db(), ctx); }, [=, this] { return byColumns(all, {all}); }},
            {"products", [this] { return requirement::PrintRequirementProducts(db(), ctx); }, [=, this] { return byRow(all); }},
        };
    }
    // Prints every form, expects each to print the stored total of milk and of sugar, and runs
    // the further check on each form's sheet.
    void expectStoredTotalsPrinted(const QString& what, const std::function<void()>& check = {}) {
        for (const Form& f : forms()) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(f.name), what).toStdString());
            ASSERT_TRUE(readBack(f.print())) << test::messages().lastText().toStdString();
            const Reader printed = f.reader();
            ASSERT_TRUE(printed);
            EXPECT_NEAR(printed(QStringLiteral("Молоко")), storedTotal(milk), 1e-9);
            EXPECT_NEAR(printed(QStringLiteral("Сахар")), storedTotal(sugar), 1e-9);
            if (check) check();
        }
    }

    // The requirement editor on a working copy of the stored requirement: whether a group heads
    // a dish column, and each product's total for all eaters.
    struct EditorView {
        bool shows = false;
        std::map<long long, double> totals;
    };
    EditorView editorView(const QString& group) {
        const requirement::CopyInfo copy = requirement::CopyRequirementToWork(db(), dayMenu, requirementId, 0);
        requirement::GridRequest request;
        request.layout = requirement::GridLayout::AllEaters;
        request.copyId = copy.workCopyId;
        request.dayMenuTypeStatus = ctx.dayMenuTypeStatus;
        const requirement::GridModel grid = requirement::BuildGrid(db(), request);
        requirement::DeleteRequirementCopy(db(), copy.workCopyId);
        EditorView view;
        for (int c = 1; c < grid.cols; ++c) view.shows = view.shows || grid.text(1, c) == group;
        for (int r = 3; r < grid.rows - 2; ++r)
            if (grid.unitsRow[size_t(r)]) view.totals[grid.rowProductIds[size_t(r)]] = grid.at(r, grid.cols - 1).value.value_or(0);
        return view;
    }
    void expectEditorShows(const QString& group) {
        const EditorView view = editorView(group);
        EXPECT_TRUE(view.shows) << group.toStdString();
        for (long long product : {milk, sugar}) {
            const auto total = view.totals.find(product);
            ASSERT_NE(total, view.totals.end());
            EXPECT_NEAR(total->second, storedTotal(product), 1e-9);
        }
    }

    long long milk = 0, sugar = 0, soup = 0, breakfast = 0;
};

TEST_F(PrintedQuantities, EveryFormPrintsTheStoredTotalOfEveryProduct) {
    const struct {
        const char* what;
        bool noCategory, noMark;
    } cases[] = {{"an ordinary day", false, false},
                 {"a dish without a category", true, false},
                 {"a type without its mark", false, true},
                 {"both", true, true}};
    for (const int status : {1, 2}) {
        for (const auto& c : cases) {
            db().execute(QStringLiteral("DELETE FROM menutr_point"));
            db().execute(QStringLiteral("UPDATE card_recipes SET id_type_meal = ?1 WHERE id = ?2"),
                         {c.noCategory ? QVariant(-1) : QVariant(category(QStringLiteral("Супы"))), soup});
            db().execute(QStringLiteral("UPDATE type_eating SET pes = ?1 WHERE id = ?2"), {c.noMark ? QVariant() : QVariant(0), big});
            serveDay(status);
            expectStoredTotalsPrinted(QStringLiteral("%1, status %2").arg(QString::fromUtf8(c.what)).arg(status), [&] {
                // The soup without a category stands in a group of its own.
                if (status != 1) return;
                const auto own = find(QStringLiteral("Без категории"));
                EXPECT_EQ(own.has_value(), c.noCategory);
                if (own) {
                    EXPECT_LT(find(QStringLiteral("Каши")), own);
                }
            });
        }
    }
    EXPECT_NEAR(storedTotal(milk), 0.1 * 10 + 0.13 * 20 + 0.2 * 10, 1e-9);
}

// A line of a day grouped by meal whose meal is 0, none or gone from the meals book is printed and
// edited under "Без приема пищи", after the meals; a dish served twice there shows both servings.
// A form reads the stored lines of its requirement once, however many of its parts (columns,
// quantities, products, costs) ask for them; the next printout reads them afresh.
TEST_F(PrintedQuantities, EveryFormReadsTheStoredLinesOnce) {
    const auto linesRead = [](const QStringList& statements) {
        return std::count_if(statements.begin(), statements.end(), [](const QString& sql) {
            return sql.contains(QLatin1String("menutr_point"), Qt::CaseInsensitive) && sql.contains(QLatin1String("IDM = ?"));
        });
    };
    for (const int status : {1, 2}) {
        db().execute(QStringLiteral("DELETE FROM menutr_point"));
        serveDay(status);
        for (const Form& f : forms()) {
            SCOPED_TRACE(QStringLiteral("%1, status %2").arg(QString::fromUtf8(f.name)).arg(status).toStdString());
            for (int print = 0; print < 2; ++print) {
                QString path;
                const QStringList statements = test::statementsRunBy(db(), [&] { path = f.print(); }, /*everyRun*/ true);
                ASSERT_FALSE(path.isEmpty()) << test::messages().lastText().toStdString();
                EXPECT_EQ(linesRead(statements), 1) << statements.filter(QStringLiteral("IDM = ?")).join(QStringLiteral("\n")).toStdString();
            }
        }
    }
}

TEST_F(PrintedQuantities, ALineOfNoKnownMealStandsInItsOwnGroupAfterTheMeals) {
    const long long gone = meal(QStringLiteral("Полдник"));
    db().execute(QStringLiteral("DELETE FROM eating WHERE id = ?1"), {gone});
    const QString own = QStringLiteral("Без приема пищи");
    const struct {
        const char* what;
        std::vector<QVariant> meals;  // the soup is served once at each
    } cases[] = {{"meal 0", {0}}, {"no meal", {QVariant()}}, {"a deleted meal", {gone}}, {"0 and none", {0, QVariant()}}};
    for (const auto& c : cases) {
        db().execute(QStringLiteral("DELETE FROM menutr_point"));
        dayMenuOf(2);
        serve(porridge, breakfast, {{small, 10}, {big, 20}}, {{small, {{milk, 100}, {sugar, 5}}}, {big, {{milk, 130}, {sugar, 6}}}});
        for (const QVariant& m : c.meals) serve(soup, m, {{small, 10}}, {{small, {{milk, 200}}}});
        expectStoredTotalsPrinted(QString::fromUtf8(c.what), [&] {
            const auto group = find(own);
            ASSERT_TRUE(group.has_value());
            EXPECT_LT(find(QStringLiteral("Завтрак")), group);
        });
        SCOPED_TRACE(c.what);
        expectEditorShows(own);
    }
}

// As LibreOffice prints each form under the project's fonts, the group of no known meal shows
// every word of its name whole, beside a meal's. Slow; skipped without LibreOffice.
TEST_F(PrintedQuantities, TheGroupOfNoKnownMealPrintsWhole) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    dayMenuOf(2);
    serve(porridge, breakfast, {{small, 10}, {big, 20}}, {{small, {{milk, 100}, {sugar, 5}}}, {big, {{milk, 130}, {sugar, 6}}}});
    serve(soup, QVariant(), {{small, 10}, {big, 20}}, {{small, {{milk, 200}}}, {big, {{milk, 250}}}});
    for (const Form& f : forms()) {
        SCOPED_TRACE(f.name);
        const QString saved = f.print();
        ASSERT_FALSE(saved.isEmpty()) << test::messages().lastText().toStdString();
        const test::RenderedPdf pdf = test::renderPdf(program, saved, dir.path());
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        // A turned caption of a short group may take two lines: its words are read apart.
        const QStringList printed = pdf.flowText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& word : {QStringLiteral("Без"), QStringLiteral("приема"), QStringLiteral("пищи"), QStringLiteral("Завтрак")})
            EXPECT_TRUE(printed.contains(word)) << word.toStdString();
    }
}

// The menu type's grouping switched from dish categories to meals and back, as its editor does:
// the day menu's lines, which held their category in the meal column, keep no meal (the category
// would read as the meal of the same id), the stored requirement keeps its lines, and every form,
// the editor and the posting show every stored quantity each time.
TEST_F(PrintedQuantities, GroupingSwitchedBothWaysKeepsEveryStoredQuantity) {
    dayMenuOf(1);
    const long long menuType = s.numberOf(QStringLiteral("SELECT id_type_menu FROM day_menu WHERE id = ?1"), {dayMenu});
    serve(porridge, QVariant(), {{small, 10}, {big, 20}}, {{small, {{milk, 100}, {sugar, 5}}}, {big, {{milk, 130}, {sugar, 6}}}});
    serve(soup, QVariant(), {{small, 10}}, {{small, {{milk, 200}}}});
    // As a day menu grouped by category stores it: the dish category stands in the meal column, and
    // a meal has the porridge's category's id.
    db().execute(QStringLiteral("UPDATE day_menu_point SET id_eating = (SELECT c.id_type_meal FROM card_recipes AS c "
                                "WHERE c.id = day_menu_point.id_card_recipe)"));
    const QVariant clash = db().scalar(QStringLiteral("SELECT id_type_meal FROM card_recipes WHERE id = ?1"), {porridge});
    db().execute(QStringLiteral("INSERT OR IGNORE INTO eating (id, ename) VALUES (?1, 'Обед')"), {clash});
    const QString clashName = db().scalar(QStringLiteral("SELECT ename FROM eating WHERE id = ?1"), {clash}).toString();
    const long long kg = s.numberOf(QStringLiteral("SELECT id_ed_izmer FROM products WHERE id = ?1"), {milk});
    const long long store = s.store(QStringLiteral("Склад"));
    for (long long product : {milk, sugar}) s.batch(product, kg, 100, 0, store, stocktest::day(30));
    // What posting the requirement issues, by product.
    const auto posted = [&] {
        const requirement::CopyInfo copy = requirement::CopyRequirementToWork(db(), dayMenu, requirementId, 0);
        requirement::PostCtx post;
        post.dayMenuId = dayMenu;
        post.workCopyId = copy.workCopyId;
        post.requirementId = requirementId;
        post.silent = true;
        const requirement::PostResult result = requirement::postRequirement(db(), post);
        requirement::DeleteRequirementCopy(db(), copy.workCopyId);
        std::map<long long, double> issued;
        for (long long product : {milk, sugar})
            issued[product] = s.numberOf(QStringLiteral("SELECT total(e.quantity) FROM expense AS e JOIN storage AS b "
                                                        "ON b.id = e.id_storage WHERE e.id_expence_docum = ?1 AND b.id_product = ?2"),
                                         {result.expenseId, product});
        return issued;
    };
    const std::map<long long, double> issued = posted();
    EXPECT_NEAR(issued.at(milk), storedTotal(milk), 1e-9);
    EXPECT_NEAR(issued.at(sugar), storedTotal(sugar), 1e-9);
    expectStoredTotalsPrinted(QStringLiteral("by category"));
    expectEditorShows(QStringLiteral("Каши"));

    const struct {
        int status;
        const char* what;
        QString group;
    } switches[] = {{2, "switched to meals", QStringLiteral("Без приема пищи")}, {1, "switched back", QStringLiteral("Каши")}};
    for (const auto& to : switches) {
        SCOPED_TRACE(to.what);
        const int from = ctx.dayMenuTypeStatus;
        db().execute(QStringLiteral("UPDATE type_menu SET status = ?1 WHERE id = ?2"), {to.status, menuType});
        recordeditor::convertDayMenus(db(), menuType, from);
        ctx.dayMenuTypeStatus = to.status;
        expectStoredTotalsPrinted(QString::fromUtf8(to.what), [&] {
            EXPECT_TRUE(find(to.group).has_value());
            if (to.status == 2) {
                EXPECT_FALSE(find(clashName).has_value()) << "the porridge under " << clashName.toStdString();
            }
        });
        expectEditorShows(to.group);
        EXPECT_EQ(posted(), issued);
    }
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM menutr_point WHERE IDM = ?1 AND id_eating IS NOT NULL"), {requirementId}), 0);
}

}  // namespace
