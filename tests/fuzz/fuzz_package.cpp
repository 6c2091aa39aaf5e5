// The reference-package import on any package: unpacked into the work folder, and its products,
// standards and recipe-collection documents imported into a new database, as the filling of a
// new database does. A copy of one new database takes every input.
#include "fuzzinput.h"

#include "database/opendb.h"
#include "newdatabase/context.h"
#include "newdatabase/loaders.h"
#include "platform/files/folders.h"
#include "platform/ui/messages.h"
#include "samples.h"

#include <QDir>
#include <QFile>

namespace {

struct Setup {
    QString folder = fuzz::scratchFile("-package");
    QString base = QDir(folder).filePath(QStringLiteral("base.mdb"));
    Setup() {
        QDir().mkpath(folder);
        files::setProgramFolder(folder);
        ui::setMessageHandler([](const ui::Message& m) { return ui::defaultAnswer(m); });
        QFile::remove(base);
        database::OpenOrCreateDatabase(base, 1);
        database::OpenOrCreateDatabase(base, 0);
    }
    ~Setup() { QDir(folder).removeRecursively(); }
};

// Made once, before the first input, so that its time counts against no input.
const Setup& setup() {
    static const Setup made;
    return made;
}

// The documents as the input names them, in the order of their parts.
const std::vector<const char*> kDocuments = {"Продукты.xml", "СанПиН.xml", "Сборник.xml"};

// The seeds: the sample package, whole and split into its documents.
void writeSeeds(const QString& corpus) {
    const QDir dir(corpus);
    samples::writeZip(dir.filePath(QStringLiteral("seed-sample.zip")), samples::samplePackage());
    QFile split(dir.filePath(QStringLiteral("seed-sample-parts.txt")));
    if (!split.open(QIODevice::WriteOnly)) return;
    split.write(samples::productsDocument() + "\n#part\n" + samples::standardsDocument(9) + "\n#part\n" +
                samples::collectionDocument());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (const QString corpus = fuzz::emptyCorpusFolder(*argc, *argv); !corpus.isEmpty()) writeSeeds(corpus);
    (void)setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QString package = QDir(setup().folder).filePath(QStringLiteral("package.zip"));
    if (!fuzz::writePackage(package, data, size, kDocuments)) return 0;
    const QString path = QDir(setup().folder).filePath(QStringLiteral("fuzz.mdb"));
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    if (!QFile::copy(setup().base, path)) return 0;
    try {
        auto db = dao::Database::open(path);
        newdatabase::NullProgress progress;
        newdatabase::ImportContext ctx(*db, progress);
        newdatabase::FillReferenceBooksFromXml(ctx, package, QString(), false);
    } catch (const dao::DaoError&) {
        // The importers report their own failures; the database of the run is thrown away.
    }
    return 0;
}
