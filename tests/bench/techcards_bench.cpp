// The technological-card printout of 300 cards for 3 types of eaters, each card with four product
// lines, a variant, a comment and a nested dish, printed with the nested dishes and the total
// product set. Goal: seconds, not minutes.

#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "printouts/techcards.h"
#include "registry.h"
#include "shell/listcodes.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

namespace {

// The folder, settings and cards for the printout, set up once before timing starts.
struct Kitchen {
    test::TempDir folder;
    test::FreshDatabase fresh;
    Kitchen() {
        // The program folder is set first, because the templates are then written to the folder
        // that templatesFolder returns.
        files::setProgramFolder(folder.path());
        settings::setFilePath(folder.file("trapevik.ini"));
        templates::writeAll(files::templatesFolder());
        dao::Database& db = fresh.db();
        // Emptied first, since the rows below carry fixed ids that could collide with any already
        // present, and leftover cards would change the amount printed.
        for (const char* table : {"card_recipes", "recipes", "output", "type_eating", "products", "type_culinary", "receptur"})
            db.execute(QStringLiteral("DELETE FROM ") + table);
        dao::Transaction t(db);
        db.execute("INSERT INTO type_culinary (id, cname) VALUES (1, 'Варка')");
        db.execute("INSERT INTO receptur (id, namev) VALUES (1, 'Сборник')");
        for (int e = 1; e <= 3; ++e)
            db.execute("INSERT INTO type_eating (id, shname, ename, status) VALUES (?1, ?2, ?2, -1)", {e, QStringLiteral("Тип %1").arg(e)});
        for (int p = 1; p <= 50; ++p) db.execute("INSERT INTO products (id, pname) VALUES (?1, ?2)", {p, QStringLiteral("Продукт %1").arg(p)});
        // The nested dish, numbered 1000 to stay clear of the cards 1..300. It has one product
        // line and no output rows.
        db.execute("INSERT INTO card_recipes (id, cname, number, id_type_culinary, id_receptur, description) "
                   "VALUES (1000, 'Соус', '0', 1, 1, 'Варить')");
        db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
                   "VALUES (1000, 1, 30, 25, 0, 0, 0)");
        for (int c = 1; c <= 300; ++c) {
            db.execute("INSERT INTO card_recipes (id, cname, number, id_type_culinary, id_receptur, description, cost) "
                       "VALUES (?1, ?2, ?3, 1, 1, 'Технология', 40)",
                       {c, QStringLiteral("Блюдо %1").arg(c), QString::number(c)});
            // Four neighbouring products, wrapping at 50: card 1 takes 2, 3, 4 and 5, card 49
            // takes 50, 1, 2 and 3.
            for (int l = 0; l < 4; ++l)
                db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
                           "VALUES (?1, ?2, 20, 15, 0, 0, 0)",
                           {c, (c + l) % 50 + 1});
            // The variant line: isVariant is -1, the value these flags use for true.
            db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant, id_MainCard) "
                       "VALUES (?1, 2, 20, 15, 0, 0, -1, 0)",
                       {c});
            // A comment line has text but no product or amounts.
            db.execute("INSERT INTO recipes (id_card_recipes, comment, isCard, isComment, isVariant) VALUES (?1, 'Подавать', 0, -1, 0)", {c});
            // With isCard at -1, id_product holds a card's id, here the nested dish 1000, which is
            // no product: those end at 50.
            db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
                       "VALUES (?1, 1000, 10, 10, -1, 0, 0)",
                       {c});
            // Outputs of 200, 250 and 300 for the three types of eaters.
            for (int e = 1; e <= 3; ++e)
                db.execute("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)", {c, e, 150 + 50 * e});
        }
        t.commit();
    }
};

void BM_PrintTechCards(benchmark::State& state) {
    // Static, so the data is built once even if the function is entered again, and outside the
    // timed loop.
    static Kitchen kitchen;
    printouts::TechCardRequest request;
    request.nested = true;
    request.totalSet = true;
    // The callback does nothing, so whatever text the printout passes to it is dropped.
    for (auto _ : state) benchmark::DoNotOptimize(printouts::PrintTechCards(kitchen.fresh.db(), request, [](const QString&) {}));
}
// One iteration is fixed, so the library does not repeat the long printout to settle its timing.
BENCHMARK(BM_PrintTechCards)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
