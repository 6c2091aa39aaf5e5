/*
 * Makes a new database and opens it, through an installed creator if there is one, otherwise by
 * its own steps: close the current database, create the file, open it as shared, check it.
 */
#include "shell/sampledb.h"

#include "database/access.h"
#include "database/opendb.h"
#include "database/repair.h"
#include "platform/ui/messages.h"

namespace shell {

void ReportDatabaseCreationFailure(int number, const QString& description) {
    ui::msgBox(QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: ") + QString::number(number) +
                   QLatin1Char(' ') + description + QLatin1Char('.'),
               ui::OkOnly | ui::Exclamation);
}

namespace {

SampleDatabaseCreator& creator() {
    static SampleDatabaseCreator installed;
    return installed;
}

}  // namespace

void SetSampleDatabaseCreator(SampleDatabaseCreator installed) { creator() = std::move(installed); }

bool CreateSampleDatabase(const QString& path, bool& sampleDocuments) {
    // An installed creator takes over entirely: none of the steps below run, so setting
    // sampleDocuments is left to it.
    if (creator()) return creator()(path, sampleDocuments);
    sampleDocuments = false;
    database::CloseDatabase();
    // The second call runs only when the first succeeded, and a failure of either ends here
    // without a DAO error to quote.
    if (!database::OpenOrCreateDatabase(path, 1) || !database::OpenOrCreateDatabase(path, 0)) {
        ReportDatabaseCreationFailure(0, QString());
        return false;
    }
    try {
        database::Db = dao::Database::open(path);
    } catch (const dao::DaoError& e) {
        ReportDatabaseCreationFailure(e.number(), e.description());
        return false;
    }
    database::CheckRepairDatabase(true, true);
    return true;
}

}  // namespace shell
