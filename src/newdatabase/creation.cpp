#include "newdatabase/creation.h"

#include "calc/recalc.h"
#include "database/access.h"
#include "database/opendb.h"
#include "database/repair.h"
#include "newdatabase/fillprogress.h"
#include "newdatabase/loaders.h"
#include "newdatabase/packages.h"
#include "newdatabase/sampledocs.h"
#include "platform/files/dbfiles.h"
#include "shell/sampledb.h"
#include "shell/startupsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace newdatabase {
namespace {

// Removes the file being built unless the creation has kept it.
class BuildingFile {
public:
    explicit BuildingFile(QString path) : path_(std::move(path)) { files::RemoveDatabaseFiles(path_); }
    ~BuildingFile() {
        if (kept_) return;
        database::CloseDatabase();
        files::RemoveDatabaseFiles(path_);
    }
    BuildingFile(const BuildingFile&) = delete;
    BuildingFile& operator=(const BuildingFile&) = delete;
    const QString& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    QString path_;
    bool kept_ = false;
};

// Fills the open file; false when a step failed and has told the user, or the questionnaire
// was abandoned.
bool fill(dao::Database& db, bool& abandoned, const CreationSeams& seams) {
    if (seams.afterOpen) seams.afterOpen(db);
    NewDbAnswers answers;
    DialogQuestionnaire dialog;
    abandoned = (seams.questionnaire ? *seams.questionnaire : static_cast<INewDbQuestionnaire&>(dialog)).ask(answers);
    if (abandoned) return false;

    std::unique_ptr<FRMBar> window;
    IFillProgress* progress = seams.progress;
    if (!progress) {
        window = std::make_unique<FRMBar>();
        window->show();
        progress = window.get();
    }
    progress->setLabel(kFillWaitText);
    WriteSeedRows(db, answers);
    progress->advance();
    progress->setLabel(kFillWaitText);

    ImportContext ctx(db, *progress);
    ctx.FillPlanMenuChoice = answers.FillPlanMenuChoice;
    ctx.ChildStayMode = answers.ChildStayMode;
    ctx.StayVariantIndex = answers.StayVariantIndex;
    FillReferenceBooksFromXml(ctx, FindCollectionPackage(true, false), QString(), false);
    // The dishes' planned costs from the products' planned prices the package carries.
    calc::StoreAllCardCosts(db, shell::settings().RoundDigits);
    progress->advance();
    progress->setLabel(kFillWaitText);

    if (!FillSampleDocuments(db)) return false;
    database::CheckRepairDatabase(true, true);
    progress->advance();
    return true;
}

}  // namespace

void WriteSeedRows(dao::Database& db, const NewDbAnswers& answers) {
    dao::Transaction transaction(db);
    // The open that made the file has brought it up to the program's structure: it carries the
    // program's own version.
    db.execute(QStringLiteral("UPDATE INF SET Naim = ?1, FamDir = ?2, ImDir = ?3, OtchDir = ?4, REF = 0, appMajor = ?8, "
                              "appMinor = ?9, appRevision = ?10, AREF = ?5, ASEC = 0, norms = ?6, eatings = ?6, \"5week\" = ?7"),
               {QStringLiteral("Vovodur edu №2"), QStringLiteral("Соколова"), QStringLiteral("Елена"),
                QStringLiteral("Викторовна"), false, true, answers.WorkingWeekMode != 1, database::kAppMajor,
                database::kAppMinor, database::kAppRevision});
    db.execute(QStringLiteral("INSERT INTO USERS (NAIM, ROLE) VALUES (?1, 1), (?2, 2)"),
               {QStringLiteral("Оператор"), QStringLiteral("Пользователь")});
    transaction.commit();
}

bool CreateSampleDatabase(const QString& path, bool& sampleDocuments, const CreationSeams& seams) {
    sampleDocuments = false;
    database::CloseDatabase();
    if (QFileInfo::exists(path)) {
        shell::ReportDatabaseCreationFailure(dao::errFileExists,
                                             QStringLiteral("файл %1 уже существует").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    BuildingFile building(files::BuildingPath(path));
    // The database services tell the user themselves why they failed.
    if (!database::OpenOrCreateDatabase(building.path(), 1) || !database::OpenOrCreateDatabase(building.path(), 0))
        return false;
    try {
        database::Db = dao::Database::open(building.path());
        bool abandoned = false;
        if (!fill(*database::Db, abandoned, seams)) return false;
        // Closing the last connection folds the journal into the file; a log it could not fold in
        // moves with the file.
        database::CloseDatabase();
        if (!files::MoveDatabaseFile(building.path(), path))
            throw dao::DaoError(dao::errCannotOpen,
                                QStringLiteral("не удалось сохранить файл %1").arg(QDir::toNativeSeparators(path)));
        building.keep();
        database::Db = dao::Database::open(path);
    } catch (const dao::DaoError& e) {
        shell::ReportDatabaseCreationFailure(e.number(), e.description());
        return false;
    } catch (const std::exception& e) {
        shell::ReportDatabaseCreationFailure(dao::errGeneric, QString::fromUtf8(e.what()));
        return false;
    }
    sampleDocuments = true;
    return true;
}

}  // namespace newdatabase
