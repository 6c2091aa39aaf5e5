// Opening any file as the program's database: the checks, the upgrade and the stamp of
// OpenOrCreateDatabase, then the program's own connection.
#include "fuzzinput.h"

#include "database/opendb.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"
#include "support/hostiledb.h"

#include <QDir>
#include <QFile>

namespace {

// SQLite would read a journal or -wal file left by the previous input together with the next
// database of the same name, so the side files go too.
void removeDatabase(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

// Gives each message its default answer, so no run waits for a user.
void answerMessages() {
    ui::setMessageHandler([](const ui::Message& m) { return ui::defaultAnswer(m); });
}

// The seeds: a new database, and the same file changed as someone else might change it.
void writeSeeds(const QString& corpus) {
    const QDir dir(corpus);
    answerMessages();
    const QString fresh = dir.filePath(QStringLiteral("seed-new.mdb"));
    database::OpenOrCreateDatabase(fresh, 1);
    database::OpenOrCreateDatabase(fresh, 0);
    for (const test::HostileDatabase& h : test::kHostileDatabases)
        test::makeHostileDatabase(dir.filePath(QStringLiteral("seed-%1.mdb").arg(QLatin1String(h.name))), h.sql);
    // Each file in the corpus folder counts as an input, so the side files must not stay there as
    // seeds.
    for (const QString& name : dir.entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (const QString corpus = fuzz::emptyCorpusFolder(*argc, *argv); !corpus.isEmpty()) writeSeeds(corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The static makes this run once. It is needed here as well because LLVMFuzzerInitialize sets
    // the handler only when it writes seeds.
    static const bool answered = (answerMessages(), true);
    (void)answered;
    static const QString path = fuzz::scratchFile(".mdb");
    removeDatabase(path);
    {
        // The inner block closes the file, and so flushes it, before the database code opens it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    if (database::OpenOrCreateDatabase(path, 0)) {
        try {
            // The connection ends with the try block, before the files are removed.
            auto db = dao::Database::open(path);
            (void)db->scalar(QStringLiteral("SELECT count(*) FROM INF"));
        } catch (const dao::DaoError&) {
        }
    }
    removeDatabase(path);
    return 0;
}
