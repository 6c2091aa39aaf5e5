// The stored cost per eater as the three printouts of a stored requirement show it, after what a
// user does to the requirement and its day menu: every stored line priced once.

#include "database/menutype.h"
#include "printfixture.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"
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
#include <memory>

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
    // The day menu of the menu type's grouping, its dishes at their meals (or their categories),
    // ten eaters each; the requirement built from it and saved.
    void build(int status, const std::vector<std::pair<long long, long long>>& dishesAtMeals) {
        menuType = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status, sumdolpotr) VALUES ('Основное', ?1, 100)"), {status});
        dayMenu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu, filtr, sum) VALUES (?1, '7', 0, ?2, 0, 0)"),
                           {day(10), menuType});
        const bool byMeal = database::MenuTypeGroupsByMeal(status);
        for (const auto& [card, meal] : dishesAtMeals) {
            const QVariant group =
                byMeal ? QVariant(meal) : db().scalar(QStringLiteral("SELECT id_type_meal FROM card_recipes WHERE id = ?1"), {card});
            const long long line = s.insert(
                QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
                {card, dayMenu, group});
            s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 10)"),
                     {line, type});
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
    // In the editor: all the butter of the porridge's cell replaced by margarine from the
    // replacements book, none kept, and the requirement saved.
    void replaceButter(long long meal) {
        const long long work = requirement::CopyRequirementToWork(db(), dayMenu, requirementId, 0).workCopyId;
        requirement::ReplaceCtx c;
        c.productId = butter;
        c.dishId = porridge;
        c.groupId = database::MenuTypeGroupsByMeal(ctx.dayMenuTypeStatus)
                        ? meal
                        : db().scalar(QStringLiteral("SELECT id_type_meal FROM card_recipes WHERE id = ?1"), {porridge}).toLongLong();
        c.eaterTypeId = type;
        c.eaterCount = 10;
        c.dayMenuId = dayMenu;
        c.ReplaceDayMenuDate = day(10);
        c.copyId = work;
        c.dayMenuTypeStatus = ctx.dayMenuTypeStatus;
        requirement::ReplacementModel m(db(), c);
        m.selectMode(requirement::ReplacementMode::ReferenceBook);
        m.setPartial(true);
        ASSERT_TRUE(m.editText2(QStringLiteral("0")));
        ASSERT_TRUE(m.apply().changed);
        save(work);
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

    long long kg = 0, butter = 0, margarine = 0, milk = 0, meat = 0, type = 0, breakfast = 0, lunch = 0, porridge = 0,
              goulash = 0, menuType = 0, dayMenu = 0, requirementId = 0;
    requirement::RequirementPrintContext ctx;
};

TEST_F(StoredCostPrint, EveryStoredLineIsPricedOnceOnEachPrintout) {
    using Change = std::function<void()>;
    const struct {
        const char* what;
        bool porridgeTwice;  // at breakfast and at lunch, else at breakfast only
        Change change;
        double products, cards;  // by hand
        bool byCategoryToo = true;
    } cases[] = {
        {"as built", false, [] {}, 4 + 12 + 8, 40 + 50},
        {"butter replaced by margarine and saved", false, [this] { replaceButter(breakfast); },
         5 + 12 + 8, 40 + 50},
        {"the grouping switched away and back", false,
         [this] {
             const int status = ctx.dayMenuTypeStatus;
             switchGrouping(database::MenuTypeGroupsByMeal(status) ? database::kMenuTypeByCategory : database::kMenuTypeByMeal);
             switchGrouping(status);
         },
         4 + 12 + 8, 40 + 50},
        {"no meal: 0 in the day menu, empty in the stored lines", false,
         [this] {
             db().execute(QStringLiteral("UPDATE day_menu_point SET id_eating = 0"));
             db().execute(QStringLiteral("UPDATE menutr_point SET id_eating = NULL"));
         },
         4 + 12 + 8, 40 + 50},
        {"no meal: empty in the day menu, 0 in the stored lines", false,
         [this] {
             db().execute(QStringLiteral("UPDATE day_menu_point SET id_eating = NULL"));
             db().execute(QStringLiteral("UPDATE menutr_point SET id_eating = 0"));
         },
         4 + 12 + 8, 40 + 50},
        {"the porridge at two meals", true, [] {}, 2 * (4 + 12) + 8, 2 * 40 + 50},
        // By category both portions are one cell, whose replacement writes one line for the two.
        {"the porridge at two meals, butter replaced at breakfast", true,
         [this] { replaceButter(breakfast); }, (5 + 12) + (4 + 12) + 8, 2 * 40 + 50, false},
        // The second portion of 150 g: butter 15 g and milk 300 g, 6,00 + 18,00, at the card 60,00.
        {"the porridge at two meals with two outputs", true,
         [this] {
             db().execute(QStringLiteral("UPDATE menutr_point SET output = 150, kol = kol * 1.5 WHERE IDMP IN (SELECT IDMP FROM "
                                           "menutr_point WHERE id_card = ?1 ORDER BY IDMP DESC LIMIT 2)"),
                            {porridge});
         },
         (4 + 12) + (6 + 18) + 8, 40 + 60 + 50},
        {"the stored lines in another order", true,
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
        for (int status : {database::kMenuTypeByMeal, database::kMenuTypeByCategory}) {
            if (status == database::kMenuTypeByCategory && !c.byCategoryToo) continue;
            SCOPED_TRACE(testing::Message() << c.what << (status == database::kMenuTypeByMeal ? ", by meal" : ", by category"));
            std::vector<std::pair<long long, long long>> menu{{porridge, breakfast}, {goulash, lunch}};
            if (c.porridgeTwice) menu.push_back({porridge, lunch});
            build(status, menu);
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

// The margarine that replaced the butter is issued with the porridge on each printout: 10 g for
// each of the ten eaters, 0,100 kg, in the porridge's row or in the margarine's rows.
TEST_F(StoredCostPrint, AReplacingProductIsIssuedOnEachPrintout) {
    for (int status : {database::kMenuTypeByMeal, database::kMenuTypeByCategory}) {
        SCOPED_TRACE(status == database::kMenuTypeByMeal ? "by meal" : "by category");
        build(status, {{porridge, breakfast}, {goulash, lunch}});
        replaceButter(breakfast);
        const struct {
            const char* what;
            std::function<QString()> print;
            QString row;  // a caption of the row, or of the first of two rows
        } printouts[] = {{"OKUD 0504202", [this] { return okud(); }, QStringLiteral("Маргарин")},
                         {"form 299", [this] { return form299(); }, QStringLiteral("Маргарин")},
                         {"products", [this] { return products(); }, QStringLiteral("Каша")}};
        for (const auto& p : printouts) {
            SCOPED_TRACE(p.what);
            const auto app = readBack(p.print());
            if (!app) continue;
            int row = 0;
            for (int r = 1; r <= 80 && !row; ++r)
                if (printtest::rowShows(*app, r, p.row)) row = r;
            ASSERT_NE(row, 0);
            EXPECT_TRUE(printtest::rowShows(*app, row, QStringLiteral("0,100")) || printtest::rowShows(*app, row + 1, QStringLiteral("0,100")));
        }
        requirementId = 0;
    }
}

}  // namespace
