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
