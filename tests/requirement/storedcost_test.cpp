// The stored cost per eater as the three printouts of a stored requirement show it, after what a
// user does to the requirement and its day menu: every stored line priced once.

#include "database/menutype.h"
#include "printfixture.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/form299layout.h"
#include "requirement/okud.h"
#include "requirement/okudlayout.h"
#include "requirement/printsettingsdialog.h"
#include "requirement/productslayout.h"
#include "requirement/productsprint.h"
#include "requirement/replacement.h"
#include "requirement/workcopy.h"

#include <QPushButton>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

using stocktest::day;

namespace {

// One type of eaters, ten of them, a portion of 100 g of each dish. Planned prices per kilogram:
// butter 400, margarine 500 (the replacements book gives margarine for butter 100:100), milk 60,
// meat 80. "Каша" (40 per 100 g): butter 10 g and milk 200 g a portion, that is 4,00 + 12,00;
// "Гуляш" (50 per 100 g): meat 100 g, 8,00. The requirement is built from the day menu and saved
// as the editor does it.
class StoredCostPrint : public printtest::PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        writeTemplates();
        db().execute(QStringLiteral("UPDATE inf SET naim = 'Детский сад', vestskl = 0, Sezonnost = 0, eatings = -1"));
        kg = s.unit(QStringLiteral("кг"), 1000);
        butter = product(QStringLiteral("Масло"), 400);
        margarine = product(QStringLiteral("Маргарин"), 500);
        milk = product(QStringLiteral("Молоко"), 60);
        meat = product(QStringLiteral("Мясо"), 80);
        s.insert(QStringLiteral("INSERT INTO \"replace\" (id_product, id_product_replace, pr_weight, repl_weight) VALUES (?1, ?2, 100, 100)"),
                 {butter, margarine});
        type = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, pes, kod) VALUES ('Ясли', 'Ясли', -1, 0, '01')"), {});
        breakfast = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Завтрак')"), {});
        lunch = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES ('Обед')"), {});
        porridge = dish(QStringLiteral("Каша"), QStringLiteral("Каши"), 40, {{butter, 10}, {milk, 200}});
        goulash = dish(QStringLiteral("Гуляш"), QStringLiteral("Вторые блюда"), 50, {{meat, 100}});
        // "Пирог" (35 per 100 g): butter 10 g and margarine 6 g.
        pie = dish(QStringLiteral("Пирог"), QStringLiteral("Выпечка"), 35, {{butter, 10}, {margarine, 6}});
        // Cream (300 per kilogram): a variant of the porridge's butter, 12 g, and for milk in the
        // replacements book, half the weight.
        cream = product(QStringLiteral("Сливки"), 300);
        s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant, "
                                "id_MainCard) VALUES (?1, ?2, 12, 12, 0, 0, -1, (SELECT id FROM recipes WHERE id_card_recipes = ?1 "
                                "AND id_product = ?3))"),
                 {porridge, cream, butter});
        s.insert(QStringLiteral("INSERT INTO \"replace\" (id_product, id_product_replace, pr_weight, repl_weight) VALUES (?1, ?2, 100, 50)"),
                 {milk, cream});
    }
    long long product(const QString& name, double price) {
        const long long p = s.product(name, kg);
        db().execute(QStringLiteral("UPDATE products SET plpris = ?1, rule_okr = 3 WHERE id = ?2"), {price, p});
        return p;
    }
    long long dish(const QString& name, const QString& categoryName, double cost,
                   const std::vector<std::pair<long long, double>>& recipe) {
        const long long category = s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES (?1)"), {categoryName});
        const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, cost) VALUES (?1, ?2, ?3)"),
                                        {name, category, cost});
        s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 100)"), {card, type});
        for (const auto& [p, brutto] : recipe)
            s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant) "
                                    "VALUES (?1, ?2, ?3, ?3, 0, 0, 0)"),
                     {card, p, brutto});
        return card;
    }
    // A dish at a meal for its eaters.
    struct Serving {
        long long card = 0, meal = 0;
        int eaters = 10;
    };
    // The day menu of the menu type's grouping, its dishes at their meals (or their categories);
    // the requirement built from it and saved.
    void build(int status, const std::vector<Serving>& dishesAtMeals) {
        menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status, sumdolpotr) VALUES ('Основное', ?1, 100)"), {status});
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu, filtr, sum) VALUES (?1, '7', 0, ?2, 0, 0)"),
                           {day(10), menuType});
        const bool byMeal = database::MenuTypeGroupsByMeal(status);
        for (const Serving& serving : dishesAtMeals) {
            const QVariant group = byMeal ? QVariant(serving.meal) : QVariant(categoryOf(serving.card));
            const long long line = s.insert(
                QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
                {serving.card, dayMenu, group});
            s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                     {line, type, serving.eaters});
        }
        save(requirement::NewRequirementFromDayMenu(db(), dayMenu, 0, requirement::ProgressText::Hidden).workCopyId);
        ctx = {dayMenu, requirementId, status, 0};
    }
    void save(long long workCopyId) {
        requirement::SaveArgs args;
        args.dayMenuId = dayMenu;
        args.workCopyId = workCopyId;
        args.requirementId = requirementId;
        requirement::SaveRequirement(db(), args);
        requirement::DeleteRequirementCopy(db(), workCopyId);
        requirementId = args.requirementId;
    }
    // The day menus of the fixed cases: the first dish at breakfast (and the porridge again at
    // lunch), the goulash at lunch.
    enum Menu { kPorridgeOnce, kPorridgeTwice, kPie };
    std::vector<Serving> menuOf(Menu menu) {
        std::vector<Serving> servings{{menu == kPie ? pie : porridge, breakfast}, {goulash, lunch}};
        if (menu == kPorridgeTwice) servings.push_back({porridge, lunch});
        return servings;
    }
    enum Groupings { kBothGroupings, kByMealOnly, kByCategoryOnly };
    static std::vector<int> statusesOf(Groupings g) {
        if (g == kByMealOnly) return {database::kMenuTypeByMeal};
        if (g == kByCategoryOnly) return {database::kMenuTypeByCategory};
        return {database::kMenuTypeByMeal, database::kMenuTypeByCategory};
    }

    long long categoryOf(long long card) {
        return db().scalar(QStringLiteral("SELECT id_type_meal FROM card_recipes WHERE id = ?1"), {card}).toLongLong();
    }
    // The editor's group of a dish at a meal: the meal, or the dish's category.
    long long groupOf(long long card, long long meal) {
        return database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus) ? meal : categoryOf(card);
    }
    long long openWork() { return requirement::CopyRequirementToWork(db(), dayMenu, requirementId, 0).workCopyId; }

    // What the user does in the replacement dialog of a cell of the working copy.
    struct Replacement {
        long long product = 0, card = 0, group = 0;
        std::optional<requirement::ReplacementMode> mode;  // none: the dialog's own choice
        int candidate = 0;
        bool partial = false;
        QString stays = QStringLiteral("0");  // with partial: what stays of the replaced product
    };
    requirement::ReplaceCtx replaceCtx(long long work, const Replacement& r) {
        requirement::ReplaceCtx c;
        c.productId = r.product;
        c.dishId = r.card;
        c.groupId = r.group;
        c.eaterTypeId = type;
        c.eaterCount = 10;
        c.dayMenuId = dayMenu;
        c.ReplaceDayMenuDate = day(10);
        c.copyId = work;
        c.dayMenuTypeStatus = ctx.dayMenuTypeStatus;
        return c;
    }
    // The mode and candidate chosen and the box "partial" ticked, then with a full replacement
    // unticked (so the dialog counts a change even on its own first choice); OK.
    requirement::ReplaceResult replaceIn(requirement::ReplacementModel& m, const Replacement& r) {
        if (r.mode) m.selectMode(*r.mode);
        m.choose(r.candidate);
        m.setPartial(true);
        if (!r.partial)
            m.setPartial(false);
        else if (!m.editText2(r.stays))
            return {};
        return m.apply();
    }
    // A replacement from the replacements book, the first candidate, in full or in part.
    Replacement byBook(long long product, long long card, long long meal, bool partial = false,
                       const QString& stays = QStringLiteral("0")) {
        Replacement r;
        r.product = product;
        r.card = card;
        r.group = groupOf(card, meal);
        r.mode = requirement::ReplacementMode::ReferenceBook;
        r.partial = partial;
        r.stays = stays;
        return r;
    }
    void replaceAndSave(const Replacement& r) {
        const long long work = openWork();
        requirement::ReplacementModel m(db(), replaceCtx(work, r));
        ASSERT_TRUE(replaceIn(m, r).changed);
        save(work);
    }
    // In the editor: all the butter of the porridge's cell replaced by margarine from the
    // replacements book, none kept, and the requirement saved.
    void replaceButter(long long meal) {
        replaceAndSave(byBook(butter, porridge, meal, true));
    }
    // The menu type's grouping switched in its editor and saved.
    void switchGrouping(int status) {
        recordeditor::EditorRequest request;
        request.listCode = 35;
        request.recordId = menuType;
        recordeditor::frmSD1 editor(request);
        editor.selectId(2, status);
        ASSERT_TRUE(recordeditor::SaveRecord(editor)) << test::messages().lastText().toStdString();
        ctx.dayMenuTypeStatus = status;
    }

    // The printouts of the stored requirement, each saved and read back.
    QString okud() {
        test::onNextDialog([](QDialog& d) {
            static_cast<requirement::FrmParamMT&>(d).Ok->click();
            return d.result();
        });
        return requirement::PrintRequirementOkud(db(), ctx);
    }
    QString form299() { return requirement::PrintForm299(db(), ctx); }
    QString products() { return requirement::PrintRequirementProducts(db(), ctx); }
    std::unique_ptr<excel::Application> readBack(const QString& path) {
        auto app = std::make_unique<excel::Application>();
        if (path.isEmpty() || !app->openWorkbook(path)) {
            ADD_FAILURE() << "nothing printed: " << test::messages().lastText().toStdString();
            return nullptr;
        }
        return app;
    }
    double cell(const QString& path, int row, int column) {
        const auto app = readBack(path);
        return app ? app->Cells(row, column).Value().toDouble() : -1;
    }

    // The stored cost per eater of the type as each printout shows it.
    double okudCost() {
        // The saved form has lost its working column 1.
        return cell(okud(), requirement::okud::kFirstEaterRow, requirement::okud::kStoredColumn - 1);
    }
    double form299Cost() { return cell(form299(), requirement::form299::kFirstEaterRow, requirement::form299::kStoredCost.first); }
    double productsCost() {
        // The products form's column 2 is gone from the saved sheet; row 11 holds the cost of one eater.
        return cell(products(), 11, requirement::products::kFirstPairColumn - 1);
    }

    // The printouts that lay out the day's products, each with the reader of its printed quantities
    // and the cell of its stored cost per eater, if it prints one.
    struct Printout {
        const char* name;
        std::function<QString()> print;
        std::function<printtest::QuantityReader(excel::Application&)> quantities;
        std::optional<std::pair<int, int>> costCell;
    };
    // With one quantity for all eaters in each product's cell, as the quantity readers read it.
    std::vector<Printout> printouts() {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ChOdin"), QStringLiteral("0"));
        const QString issue = QStringLiteral("Отпуск продуктов питания со склада (дети)");
        const QString staffPair = QStringLiteral("на персонал");
        const QString all = QStringLiteral("Всего");
        const bool byMeal = database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus);
        return {
            {"OKUD 0504202", [this] { return okud(); },
             [=](excel::Application& app) { return printtest::quantitiesByColumns(app, staffPair, {QStringLiteral("Ясли"), staffPair}); },
             std::pair{requirement::okud::kFirstEaterRow, requirement::okud::kStoredColumn - 1}},
            {"form 299", [this] { return form299(); },
             [=](excel::Application& app) { return printtest::quantitiesByColumns(app, issue, {issue}); },
             std::pair{requirement::form299::kFirstEaterRow, requirement::form299::kStoredCost.first}},
            {"products", [this] { return products(); }, [=](excel::Application& app) { return printtest::quantitiesByRow(app, all); },
             byMeal ? std::optional<std::pair<int, int>>(std::pair{11, requirement::products::kFirstPairColumn - 1}) : std::nullopt},
            {"cook's copy", [this] { return requirement::PrintCookCopy(db(), ctx); },
             // With one type of eaters its total column is captioned by the type.
             [=](excel::Application& app) {
                 return printtest::quantitiesByColumns(app, QStringLiteral("Наименование продуктов"), {QStringLiteral("Ясли")});
             },
             std::nullopt},
        };
    }
    // Each product of the stored lines by name, with the sum of its lines for all eaters.
    std::map<QString, double> storedTotals() {
        std::map<QString, double> totals;
        for (dao::RecordsetPtr rs = db().openRecordset(
                 QStringLiteral("SELECT p.pname, total(m.kolv) FROM menutr_point AS m JOIN products AS p ON p.id = m.id_product "
                                "WHERE m.IDM = ?1 GROUP BY p.id"),
                 {requirementId});
             !rs->eof(); rs->moveNext())
            totals[rs->value(0).toString()] = rs->value(1).toDouble();
        return totals;
    }
    // Every printout prints each product's stored total, or `expected` for the product named.
    void expectStoredTotalsPrinted(const std::optional<std::pair<QString, double>>& expected = std::nullopt) {
        const std::map<QString, double> totals = storedTotals();
        if (expected) {
            EXPECT_NEAR(totals.at(expected->first), expected->second, 1e-9);
        }
        for (const Printout& p : printouts()) {
            SCOPED_TRACE(p.name);
            const auto app = readBack(p.print());
            if (!app) continue;
            const printtest::QuantityReader printed = p.quantities(*app);
            ASSERT_TRUE(printed);
            for (const auto& [name, total] : totals)
                EXPECT_NEAR(printed(name), total, 1e-6) << name.toStdString();
        }
    }

    long long kg = 0, butter = 0, margarine = 0, milk = 0, meat = 0, cream = 0, type = 0, breakfast = 0, lunch = 0, porridge = 0,
              goulash = 0, pie = 0, menuType = 0, dayMenu = 0, requirementId = 0;
    requirement::RequirementPrintContext ctx;
};

TEST_F(StoredCostPrint, EveryStoredLineIsPricedOnceOnEachPrintout) {
    using Change = std::function<void()>;
    const struct {
        const char* what;
        Menu menu;
        Change change;
        double products, cards;  // by hand
        Groupings groupings = kBothGroupings;
    } cases[] = {
        {"as built", kPorridgeOnce, [] {}, 4 + 12 + 8, 40 + 50},
        {"butter replaced by margarine and saved", kPorridgeOnce, [this] { replaceButter(breakfast); },
         5 + 12 + 8, 40 + 50},
        {"the grouping switched away and back", kPorridgeOnce,
         [this] {
             const int status = ctx.dayMenuTypeStatus;
             switchGrouping(database::MenuTypeGroupsByMeal(status) ? database::kMenuTypeByCategory : database::kMenuTypeByMeal);
             switchGrouping(status);
         },
         4 + 12 + 8, 40 + 50},
        {"no meal: 0 in the day menu, empty in the stored lines", kPorridgeOnce,
         [this] {
             db().execute(QStringLiteral("UPDATE day_menu_point SET id_eating = 0"));
             db().execute(QStringLiteral("UPDATE menutr_point SET id_eating = NULL"));
         },
         4 + 12 + 8, 40 + 50},
        {"no meal: empty in the day menu, 0 in the stored lines", kPorridgeOnce,
         [this] {
             db().execute(QStringLiteral("UPDATE day_menu_point SET id_eating = NULL"));
             db().execute(QStringLiteral("UPDATE menutr_point SET id_eating = 0"));
         },
         4 + 12 + 8, 40 + 50},
        {"the porridge at two meals", kPorridgeTwice, [] {}, 2 * (4 + 12) + 8, 2 * 40 + 50},
        // By meal the breakfast's cell is the one portion.
        {"the porridge at two meals, butter replaced at breakfast", kPorridgeTwice,
         [this] { replaceButter(breakfast); }, (5 + 12) + (4 + 12) + 8, 2 * 40 + 50, kByMealOnly},
        // By category the cell holds both portions: each takes its margarine, in part as in full.
        {"the porridge at two meals, butter replaced in part in the category's cell", kPorridgeTwice,
         [this] { replaceButter(breakfast); }, 2 * (5 + 12) + 8, 2 * 40 + 50, kByCategoryOnly},
        {"the porridge at two meals, butter replaced in full in the category's cell", kPorridgeTwice,
         [this] { replaceAndSave(byBook(butter, porridge, breakfast)); },
         2 * (5 + 12) + 8, 2 * 40 + 50, kByCategoryOnly},
        // A portion holds one line of a product: the pie's margarine takes the butter's 10 g.
        {"a pie's butter replaced in full by the margarine it holds", kPie,
         [this] { replaceAndSave(byBook(butter, pie, breakfast)); }, 8 + 8,
         35 + 50},
        {"half the porridge's butter replaced in part, then the rest in full", kPorridgeOnce,
         [this] {
             replaceAndSave(byBook(butter, porridge, breakfast, true, QStringLiteral("0,05")));
             replaceAndSave(byBook(butter, porridge, breakfast));
         },
         5 + 12 + 8, 40 + 50},
        // Written so by an earlier replacement: two lines of margarine in the pie's one portion.
        {"a pie stored with two lines of margarine", kPie,
         [this] {
             db().execute(QStringLiteral("UPDATE menutr_point SET id_product = ?1 WHERE id_product = ?2"), {margarine, butter});
         },
         8 + 8, 35 + 50},
        // The second portion of 150 g: butter 15 g and milk 300 g, 6,00 + 18,00, at the card 60,00.
        {"the porridge at two meals with two outputs", kPorridgeTwice,
         [this] {
             db().execute(QStringLiteral("UPDATE menutr_point SET output = 150, kol = kol * 1.5 WHERE IDMP IN (SELECT IDMP FROM "
                                           "menutr_point WHERE id_card = ?1 ORDER BY IDMP DESC LIMIT 2)"),
                            {porridge});
         },
         (4 + 12) + (6 + 18) + 8, 40 + 60 + 50},
        {"the stored lines in another order", kPorridgeTwice,
         [this] {
             db().execute(QStringLiteral("CREATE TEMP TABLE shuffled AS SELECT * FROM menutr_point ORDER BY id_product DESC, IDMP"));
             db().execute(QStringLiteral("DELETE FROM menutr_point"));
             db().execute(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, id_eating, id_card, kol, kolv, "
                                           "output, IDM) SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, output, "
                                           "IDM FROM shuffled"));
             db().execute(QStringLiteral("DROP TABLE shuffled"));
         },
         2 * (4 + 12) + 8, 2 * 40 + 50},
    };
    for (const auto& c : cases)
        for (int status : statusesOf(c.groupings)) {
            SCOPED_TRACE(testing::Message() << c.what << (status == database::kMenuTypeByMeal ? ", by meal" : ", by category"));
            build(status, menuOf(c.menu));
            c.change();
            for (const auto& [filtr, expected] : {std::pair{0, c.products}, {1, c.cards}}) {
                SCOPED_TRACE(filtr == 0 ? "planned product prices" : "planned card prices");
                db().execute(QStringLiteral("UPDATE day_menu SET filtr = ?1 WHERE id = ?2"), {filtr, dayMenu});
                EXPECT_DOUBLE_EQ(okudCost(), expected);
                EXPECT_DOUBLE_EQ(form299Cost(), expected);
                // By category the products form shows the day menu's own sum in one block, no type.
                if (status == database::kMenuTypeByMeal) {
                    EXPECT_DOUBLE_EQ(productsCost(), expected);
                }
            }
            requirementId = 0;
        }
}

// The margarine that replaced the butter is issued on each printout as stored: every product's
// printed quantity is the sum of its stored lines, by meal and by category.
TEST_F(StoredCostPrint, AReplacingProductIsIssuedOnEachPrintout) {
    const struct {
        const char* what;
        Menu menu;
        std::function<void()> change;
        double byMeal, byCategory;  // the margarine stored, in kilograms
    } cases[] = {
        {"the porridge's butter replaced", kPorridgeOnce, [this] { replaceButter(breakfast); }, 0.100, 0.100},
        {"a pie's butter replaced in full by its margarine", kPie,
         [this] { replaceAndSave(byBook(butter, pie, breakfast)); }, 0.160,
         0.160},
        {"half the butter replaced in part, then the rest in full", kPorridgeOnce,
         [this] {
             replaceAndSave(byBook(butter, porridge, breakfast, true, QStringLiteral("0,05")));
             replaceAndSave(byBook(butter, porridge, breakfast));
         },
         0.100, 0.100},
        {"the porridge at two meals, butter replaced in part at breakfast's cell", kPorridgeTwice,
         [this] { replaceButter(breakfast); }, 0.100, 0.200},
        {"a pie stored with two lines of margarine", kPie,
         [this] { db().execute(QStringLiteral("UPDATE menutr_point SET id_product = ?1 WHERE id_product = ?2"), {margarine, butter}); },
         0.160, 0.160},
    };
    for (const auto& c : cases)
        for (int status : {database::kMenuTypeByMeal, database::kMenuTypeByCategory}) {
            SCOPED_TRACE(testing::Message() << c.what << (status == database::kMenuTypeByMeal ? ", by meal" : ", by category"));
            build(status, menuOf(c.menu));
            c.change();
            expectStoredTotalsPrinted(std::pair{QStringLiteral("Маргарин"), status == database::kMenuTypeByMeal ? c.byMeal : c.byCategory});
            requirementId = 0;
        }
}

// A walk of editor actions drawn at random: replacements in full and in part from each source,
// in a cell of one portion or of two, with and without the replacing product already in the
// portion, saves, re-openings, saves of nothing changed and the grouping switched away and back,
// on day menus drawn at random. After each replacement a portion holds each product once; after
// each save every printout prints each product's stored lines once and prices the day as the
// rule says, computed here from the stored lines and the day menu.
class ReplacementWalk : public StoredCostPrint {
protected:
    void SetUp() override {
        StoredCostPrint::SetUp();
        // With the store kept the three price modes print, and the store offers its products.
        db().execute(QStringLiteral("UPDATE inf SET vestskl = -1"));
        const long long receipt = s.receipt(day(1), true);
        const long long store = s.store(QStringLiteral("Склад"));
        for (const auto& [product, price] : deliveryPrices()) s.batch(product, kg, 100, receipt, store, day(30), price);
    }
    std::map<long long, double> deliveryPrices() const {
        return {{butter, 420}, {margarine, 480}, {milk, 70}, {meat, 90}, {cream, 310}};
    }
    std::map<long long, double> plannedPrices() const {
        return {{butter, 400}, {margarine, 500}, {milk, 60}, {meat, 80}, {cream, 300}};
    }

    // The stored cost per eater by the rule: the grams of every stored line times the price per
    // gram, or every serving of the day menu at its card's cost (outputs of 100 g).
    double byGrams(const std::map<long long, double>& pricePerKg) {
        double sum = 0;
        for (dao::RecordsetPtr rs = db().openRecordset(
                 QStringLiteral("SELECT id_product, kol FROM menutr_point WHERE IDM = ?1 AND id_type_eating = ?2"), {requirementId, type});
             !rs->eof(); rs->moveNext())
            sum += rs->value(1).toDouble() * pricePerKg.at(rs->value(0).toLongLong()) / 1000;
        return sum;
    }
    double byCards() {
        return s.numberOf(QStringLiteral("SELECT total(c.cost) FROM day_menu_point AS d JOIN quantity_eating AS q "
                                         "ON q.id_day_menu_point = d.id JOIN card_recipes AS c ON c.id = d.id_card_recipe "
                                         "WHERE d.id_day_menu = ?1 AND q.id_type_eating = ?2 AND q.quantity <> 0"),
                          {dayMenu, type});
    }

    // No portion of the working copy holds a product twice: a dish has no more lines of a product
    // than the day menu serves it. (After a switch of the grouping the day menu's lines may have
    // lost their meals, so the servings are counted at every meal.)
    void expectOneLinePerPortion(long long work) {
        for (dao::RecordsetPtr rs = db().openRecordset(
                 QStringLiteral("SELECT c.cname, p.pname, count(*), (SELECT count(*) FROM day_menu_point AS d WHERE d.id_day_menu = ?2 "
                                "AND d.id_card_recipe = m.id_card) FROM menutr_point1 AS m JOIN card_recipes AS c "
                                "ON c.id = m.id_card JOIN products AS p ON p.id = m.id_product WHERE m.IDM1 = ?1 "
                                "GROUP BY m.id_card, m.id_product"),
                 {work, dayMenu});
             !rs->eof(); rs->moveNext())
            EXPECT_LE(rs->value(2).toInt(), rs->value(3).toInt())
                << rs->value(0).toString().toStdString() << ": " << rs->value(1).toString().toStdString() << linesText(work);
    }
    // The working copy's lines as a failure shows them: dish, product, meal, grams, quantity.
    std::string linesText(long long work) {
        return rowsText("\nlines (dish, product, meal, grams, for all):",
                        QStringLiteral("SELECT id_card, id_product, id_eating, kol, kolv FROM menutr_point1 WHERE IDM1 = ?1 ORDER BY IDMP1"),
                        work);
    }
    // The stored lines and the day menu's servings as a failure shows them.
    std::string storedText() {
        return rowsText("\nstored lines (dish, product, meal, grams, for all, output):",
                        QStringLiteral("SELECT id_card, id_product, id_eating, kol, kolv, output FROM menutr_point WHERE IDM = ?1 ORDER BY IDMP"),
                        requirementId) +
               rowsText("\nday menu (dish, meal, eaters):",
                        QStringLiteral("SELECT d.id_card_recipe, d.id_eating, q.quantity FROM day_menu_point AS d JOIN quantity_eating AS q "
                                       "ON q.id_day_menu_point = d.id WHERE d.id_day_menu = ?1 ORDER BY d.id"),
                        dayMenu);
    }
    std::string rowsText(const char* caption, const QString& sql, long long id) {
        std::ostringstream out;
        out << caption;
        for (dao::RecordsetPtr rs = db().openRecordset(sql, {id}); !rs->eof(); rs->moveNext())
            for (int c = 0; c < rs->fieldCount(); ++c) out << (c == 0 ? "\n " : " ") << rs->value(c).toString().toStdString();
        return out.str();
    }

    // Every printout prints the stored quantities and, in each price mode, the cost by the rule.
    void expectStoredLinesPrintedOnce() {
        const std::map<QString, double> totals = storedTotals();
        const struct {
            int filtr;  // the day menu's price mode with the store kept
            const char* what;
            double expected;
        } modes[] = {{0, "last delivery", byGrams(deliveryPrices())},
                     {1, "planned product prices", byGrams(plannedPrices())},
                     {2, "planned card prices", byCards()}};
        // Each product's cost in a portion is rounded to kopecks, and so is the day's.
        const double rounding =
            0.005 * (s.numberOf(QStringLiteral("SELECT count(*) FROM menutr_point WHERE IDM = ?1"), {requirementId}) + 1);
        bool quantitiesRead = false;
        for (const auto& mode : modes) {
            SCOPED_TRACE(mode.what);
            db().execute(QStringLiteral("UPDATE day_menu SET filtr = ?1 WHERE id = ?2"), {mode.filtr, dayMenu});
            for (const Printout& p : printouts()) {
                if (!p.costCell && quantitiesRead) continue;
                SCOPED_TRACE(p.name);
                const auto app = readBack(p.print());
                if (!app) return;
                if (p.costCell) {
                    EXPECT_NEAR(app->Cells(p.costCell->first, p.costCell->second).Value().toDouble(), mode.expected, rounding)
                        << storedText();
                }
                if (quantitiesRead) continue;
                const printtest::QuantityReader printed = p.quantities(*app);
                ASSERT_TRUE(printed);
                for (const auto& [name, total] : totals)
                    EXPECT_NEAR(printed(name), total, 1e-6) << name.toStdString() << storedText();
            }
            quantitiesRead = true;
        }
    }

    // A cell of the working copy drawn at random and a replacement of it as the user may make it:
    // a mode and a candidate of those offered, in full or in part (none, a quarter, a half or
    // three quarters kept); none when the cell offers nothing.
    std::optional<Replacement> drawReplacement(std::mt19937& rng, long long work) {
        std::vector<Replacement> cells;
        for (dao::RecordsetPtr rs = db().openRecordset(
                 QStringLiteral("SELECT DISTINCT id_product, id_card, id_eating FROM menutr_point1 WHERE IDM1 = ?1 "
                                "ORDER BY id_card, id_product, id_eating"),
                 {work});
             !rs->eof(); rs->moveNext()) {
            const long long card = rs->value(1).toLongLong();
            Replacement cell;
            cell.product = rs->value(0).toLongLong();
            cell.card = card;
            cell.group = groupOf(card, rs->value(2).toLongLong());
            cells.push_back(cell);
        }
        if (cells.empty()) return std::nullopt;
        Replacement r = cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(rng)];
        requirement::ReplacementModel m(db(), replaceCtx(work, r));
        std::vector<requirement::ReplacementMode> offered;
        for (auto mode : {requirement::ReplacementMode::Variants, requirement::ReplacementMode::ReferenceBook,
                          requirement::ReplacementMode::Store})
            if (m.available(mode)) offered.push_back(mode);
        if (offered.empty()) return std::nullopt;
        r.mode = offered[std::uniform_int_distribution<size_t>(0, offered.size() - 1)(rng)];
        m.selectMode(*r.mode);
        if (m.candidates().empty()) return std::nullopt;
        r.candidate = std::uniform_int_distribution<int>(0, int(m.candidates().size()) - 1)(rng);
        r.partial = rng() % 2 == 0;
        // Typed as the products round, to hundredths of a kilogram.
        const double kept = dao::roundHalfEven(dao::parseNumber(m.needText) * double(rng() % 4) / 4, 2);
        r.stays = QString::number(kept).replace(QLatin1Char('.'), QLatin1Char(','));
        return r;
    }
    static std::string describe(const Replacement& r) {
        std::ostringstream out;
        out << " replace product " << r.product << " of dish " << r.card << " in group " << r.group << ", mode "
            << int(*r.mode) << ", candidate " << r.candidate
            << (r.partial ? ", in part keeping " + r.stays.toStdString() : std::string(", in full"));
        return out.str();
    }
    // The replacement made: the candidate's lines in the cell gain what the dialog showed for it,
    // the replaced product keeps what was to stay, and each portion holds each product once.
    void replaceAndCheck(long long work, const Replacement& r) {
        requirement::ReplacementModel m(db(), replaceCtx(work, r));
        if (r.mode) m.selectMode(*r.mode);
        const qint64 candidate = m.candidates().at(size_t(r.candidate)).id;
        const double before = cellTotal(work, r, candidate);
        if (!replaceIn(m, r).changed) return;
        EXPECT_NEAR(cellTotal(work, r, candidate) - before, dao::parseNumber(m.Text3), 1e-6);
        EXPECT_NEAR(cellTotal(work, r, r.product), r.partial ? dao::parseNumber(r.stays) : 0.0, 1e-6);
        expectOneLinePerPortion(work);
    }
    // A product's quantity for all eaters in the replaced cell of the working copy.
    double cellTotal(long long work, const Replacement& r, long long product) {
        QString sql = QStringLiteral("SELECT total(kolv) FROM menutr_point1 WHERE IDM1 = ?1 AND id_card = ?2 AND id_product = ?3");
        QVariantList params{work, r.card, product};
        if (database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus)) {
            sql += QStringLiteral(" AND id_eating = ?4");
            params << r.group;
        }
        return s.numberOf(sql, params);
    }

    // A day menu drawn at random: each dish served at no, one or two meals (at least one dish),
    // each serving for 5 to 20 eaters.
    std::vector<Serving> menuAtRandom(std::mt19937& rng) {
        std::vector<Serving> menu;
        while (menu.empty())
            for (long long card : {porridge, goulash, pie})
                for (int n = int(rng() % 3); n > 0; --n)
                    menu.push_back({card, rng() % 2 ? breakfast : lunch, 5 + int(rng() % 16)});
        return menu;
    }
};

TEST_F(ReplacementWalk, EveryStoredLineIsPrintedAndPricedOnceAfterAnyEditorActions) {
    const unsigned seed = test::sweepSeed("TRAPEVIK_WALK_SEED", 20261217);
    const int steps = test::sweepCount("TRAPEVIK_WALK_STEPS", 200);
    SCOPED_TRACE(test::seedText("TRAPEVIK_WALK_SEED", seed));
    std::mt19937 rng(seed);
    int step = 0;
    for (int menuNo = 0; step < steps; ++menuNo) {
        const int status = rng() % 2 ? database::kMenuTypeByMeal : database::kMenuTypeByCategory;
        build(status, menuAtRandom(rng));
        long long work = openWork();
        // A day menu takes a few actions, then the next is drawn.
        for (const int end = step + 4 + int(rng() % 12); step < end && step < steps; ++step) {
            std::ostringstream where;
            where << "day menu " << menuNo << ", step " << step
                  << (database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus) ? ", by meal:" : ", by category:");
            const int action = int(rng() % 10);
            if (action < 5) {
                const std::optional<Replacement> r = drawReplacement(rng, work);
                if (!r) continue;
                SCOPED_TRACE(where.str() + describe(*r));
                replaceAndCheck(work, *r);
                if (HasFailure()) return;
                continue;
            }
            if (action == 5) {  // re-opened: what was not saved is dropped
                requirement::DeleteRequirementCopy(db(), work);
                work = openWork();
                continue;
            }
            if (action == 6) {
                where << " the grouping switched away and back";
                requirement::DeleteRequirementCopy(db(), work);
                const int now = ctx.dayMenuTypeStatus;
                switchGrouping(database::MenuTypeGroupsByMeal(now) ? database::kMenuTypeByCategory : database::kMenuTypeByMeal);
                switchGrouping(now);
            } else if (action == 7) {
                where << " re-opened and saved unchanged";
                requirement::DeleteRequirementCopy(db(), work);
                save(openWork());
            } else {
                where << " saved";
                save(work);
            }
            SCOPED_TRACE(where.str());
            expectStoredLinesPrintedOnce();
            if (HasFailure()) return;
            work = openWork();
        }
        requirement::DeleteRequirementCopy(db(), work);
        requirementId = 0;
    }
}

}  // namespace
