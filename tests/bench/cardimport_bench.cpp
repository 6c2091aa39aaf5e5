// The import of a recipe collection of 2,000 generated cards, every tenth holding the card
// before it, into a fresh database that the sample products and standards have filled.

#include "newdatabase/loaders.h"
#include "platform/files/folders.h"
#include "samples.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace {

constexpr int kCards = 2000;

QString writeFile(const QString& folder, const QString& name, const QByteArray& data) {
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(data);
    return path;
}

void BM_ImportCollection(benchmark::State& state) {
    test::TempDir folder;
    files::setProgramFolder(folder.path());
    samples::DocumentOptions options;
    options.extraCards = kCards;
    const QString collection = writeFile(folder.path(), "Сборник.xml", samples::collectionDocument(options));
    const QString products = writeFile(folder.path(), "Продукты.xml", samples::productsDocument());
    const QString standards = writeFile(folder.path(), "СанПиН.xml", samples::standardsDocument(9));
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<test::FreshDatabase>();
        newdatabase::NullProgress progress;
        newdatabase::ImportContext ctx(fresh->db(), progress);
        newdatabase::ImportProductsXml(ctx, products);
        newdatabase::ImportSanPinXml(ctx, standards, false);
        state.ResumeTiming();
        newdatabase::ImportRecipeCollectionXml(ctx, collection);
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    files::setProgramFolder({});
}
BENCHMARK(BM_ImportCollection)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The reference: the rows the import writes for the same cards (a card with its nutrients, four
// or five composition lines, three outputs and a vitamin), inserted by hand in one transaction.
namespace {

void BM_ImportCollectionReference(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<test::FreshDatabase>();
        dao::Database& db = fresh->db();
        state.ResumeTiming();
        dao::Transaction t(db);
        for (int i = 0; i < kCards; ++i) {
            const int id = 1000 + i;
            db.execute(QStringLiteral("INSERT INTO card_recipes (id, cname, number, fat, protein, carbohyd, calories, "
                                      "id_type_meal, id_type_culinary, id_receptur) VALUES (?1, ?2, ?3, 2, 3, 10, 80, 1, 1, 1)"),
                       {id, QStringLiteral("Блюдо %1").arg(id), QString::number(id)});
            for (int k = 0; k < 4 + (i % 10 == 9); ++k)
                db.execute(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isCard, "
                                          "isVariant) VALUES (?1, ?2, 25, 20, 0, ?3, 0)"),
                           {id, k < 4 ? 1 + (i + k) % 7 : id - 1, k < 4 ? 0 : -1});
            for (int type = 1; type <= 3; ++type)
                db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                           {id, type, 50 + 50 * type});
            db.execute(QStringLiteral("INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol) VALUES (1, ?1, 1.5)"), {id});
        }
        t.commit();
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCollectionReference)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
