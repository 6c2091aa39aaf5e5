#include "database/opendb.h"

#include "database/access.h"
#include "database/indexes.h"
#include "database/schema.h"
#include "database/upgrade.h"
#include "database/upgradesupport.h"
#include "platform/dao/fileerrors.h"
#include "platform/dao/schemasql.h"
#include "platform/dao/timelimit.h"
#include "platform/ui/messages.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace database {

namespace {

// The file an open works on, and how its messages speak of it.
struct Subject {
    QString path;       // the file opened
    QString shown;      // the file named to the user
    bool copy = false;  // a copy the user chose, checked on a staged file of its own
};

// An open that must stop, with the one message that says why.
struct OpenFailed {
    QString text;
    int icon = ui::Critical;
};

[[noreturn]] void failWith(const QString& text, int icon = ui::Critical) { throw OpenFailed{text, icon}; }

// The message of a failed open; a copy's says which copy and what to do instead.
void tell(const OpenFailed& failed) { upgrade::showOpenMessage(failed.text, ui::OkOnly | failed.icon); }

// A full disk or a file that may not be written is told as such, not as a fault of a table.
QString writeFailureText(const dao::DaoError& e) {
    return upgrade::endOfWorkText(
        QStringLiteral("Не удалось записать изменения в файл базы данных. %1 %2").arg(e.number()).arg(e.description()));
}

const QString kStructureError = QStringLiteral("Обнаружены ошибки в структуре файла базы данных! ");
const QString kNoContinuation = QStringLiteral(". Продолжение работы с этим файлом невозможно.");

QString errorText(const dao::DaoError& e) { return QString::number(e.number()) + QLatin1Char(' ') + e.description(); }

// The number a setting's text begins with; empty or Null gives 0, a number past the range of
// a version part the largest part.
long long leadingNumber(const QVariant& v) {
    const QString t = v.toString().trimmed();
    qsizetype n = 0;
    while (n < t.size() && (t[n].isDigit() || (n == 0 && (t[n] == '-' || t[n] == '+')))) ++n;
    bool ok = false;
    const long long number = t.left(n).toLongLong(&ok);
    if (ok) return number;
    return n > 1 && t[0] != '-' ? kMaxVersionPart : 0;
}

// True when the file was stamped by a newer program; the user has been told so.
bool checkVersion(dao::Database& db) {
    try {
        dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("INF"));
        if (rs->eof()) return false;
        const long long file = versionNumber(leadingNumber(rs->value("appMajor")), leadingNumber(rs->value("appMinor")),
                                             leadingNumber(rs->value("appRevision")));
        if (file <= versionNumber(kAppMajor, kAppMinor, kAppRevision)) return false;
    } catch (const dao::DaoError&) {
        return false;  // no settings table or row yet: nothing to compare
    }
    const QString copy = upgrade::copyBeingChecked();
    ui::msgBox(copy.isEmpty() ? QStringLiteral("Версия базы данных новее, чем версия программы. Для работы с этой базой "
                                               "рекомендуется обновить программу.")
                              : QStringLiteral("Версия копии базы данных %1 новее, чем версия программы. Для работы с этой базой "
                                               "рекомендуется обновить программу. Текущая база данных не изменена.")
                                    .arg(copy),
               ui::OkOnly | ui::Information);
    return true;
}

void createBaseTables(dao::Database& db) {
    dao::Transaction t(db);
    for (int n = 1; n <= baseTableCount(); ++n) db.createTable(baseTableDef(n));
    dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("INF"));
    rs->addNew();
    rs->update();
    t.commit();
}

void verifyBaseTable(dao::Database& db, const QStringList& fileTables, const dao::TableDef& def) {
    if (!fileTables.contains(def.name))  // exact, letter case included
        failWith(kStructureError + QStringLiteral("Отсутствует таблица: ") + def.name + kNoContinuation);
    const dao::TableDef file = db.tableDef(def.name);
    for (const dao::FieldDef& f : def.fields) {
        const int k = file.fieldIndex(f.name);
        if (k < 0)
            failWith(kStructureError + QStringLiteral("В таблице: ") + def.name + QStringLiteral(" отсутствует поле: ") +
                     f.name + kNoContinuation);
        const dao::FieldDef& got = file.fields[k];
        const QString where = f.name + QStringLiteral(" таблицы ") + def.name;
        if (got.type != f.type)
            failWith(QStringLiteral("Тип данных поля ") + where + QStringLiteral(" не соответствует формату. Продолжение работы невозможно."));
        if (got.size != f.size)
            failWith(QStringLiteral("Размер поля ") + where + QStringLiteral(" не соответствует формату. Продолжение работы невозможно."));
        if (got.attributes != f.attributes)
            failWith(QStringLiteral("Параметры поля ") + where + QStringLiteral(" не соответствуют формату. Продолжение работы невозможно."));
    }
    for (const dao::IndexDef& i : def.indexes) {
        const auto found = std::find_if(file.indexes.begin(), file.indexes.end(),
                                        [&](const dao::IndexDef& x) { return x.name.compare(i.name, Qt::CaseInsensitive) == 0; });
        if (found == file.indexes.end())
            failWith(kStructureError + QStringLiteral("В таблице: ") + def.name + QStringLiteral(" отсутствует индекс: ") +
                     i.name + kNoContinuation);
        if (found->fields.compare(i.fields, Qt::CaseInsensitive) != 0)
            failWith(QStringLiteral("Параметры индекса ") + i.name + QStringLiteral(" таблицы ") + def.name +
                     QStringLiteral(" не соответствует формату. Продолжение работы невозможно."));
    }
}

// Creates every later table the file lacks, found without regard to letter case, with every
// field of the current version (the steps' fields of later tables start empty), and seeds it.
void createLaterTables(dao::Database& db) {
    QStringList present;
    for (const QString& name : db.tableNames()) present << name.toUpper();
    for (int n = 1; n <= laterTableCount(); ++n) {
        const dao::TableDef def = CurrentDefinition(*DefineTable(n));
        if (present.contains(def.name.toUpper())) continue;
        try {
            db.createTable(def);
        } catch (const dao::DaoError& e) {
            if (dao::isFileFailure(e.number())) failWith(writeFailureText(e));
            failWith(upgrade::endOfWorkText(QStringLiteral("Не удалось создать таблицу ") + def.name + QLatin1Char('.')));
        }
        SeedCreatedTable(db, def);
    }
}

// A database holding none of the program's base tables belongs to another program.
bool holdsNoBaseTable(const QStringList& fileTables) {
    for (int n = 1; n <= baseTableCount(); ++n)
        if (fileTables.contains(baseTableDef(n).name, Qt::CaseInsensitive)) return false;
    return true;
}

bool holdsNoLaterTable(const QStringList& fileTables) {
    for (int n = 1; n <= laterTableCount(); ++n)
        if (fileTables.contains(DefineTable(n)->name, Qt::CaseInsensitive)) return false;
    return true;
}

// A value of the blank settings row: empty, or No in a yes/no field, which is never empty.
bool isBlank(const dao::TableDef& def, const QString& field, const QVariant& v) {
    if (v.isNull()) return true;
    const int k = def.fieldIndex(field);
    return k >= 0 && def.fields[k].type == dao::dbBoolean && v.toInt() == 0;
}

// A file just made by the create mode: its base tables as created, empty but for the blank
// settings row, and no later table.
bool isNewFile(dao::Database& db, const QStringList& fileTables) {
    if (!holdsNoLaterTable(fileTables)) return false;
    for (int n = 1; n <= baseTableCount(); ++n) {
        const dao::TableDef def = baseTableDef(n);
        const QString table = dao::quoteName(def.name);
        if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?1)"), {def.name}).toInt() != int(def.fields.size()))
            return false;
        if (def.name != QLatin1String("INF")) {
            if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).isNull()) return false;
            continue;
        }
        dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT * FROM %1").arg(table));
        if (rs->eof() || rs->recordCount() != 1) return false;
        for (int k = 1; k < rs->fieldCount(); ++k)
            if (!isBlank(def, rs->fieldName(k), rs->value(k))) return false;
    }
    return true;
}

// Makes a new file's base tables again in their current form, with the blank settings row and
// the first values the steps give it: the file is made as this version makes it, not brought
// up through every older version's fields one by one.
void remakeBaseTables(dao::Database& db) {
    const QVariant settingsKey = db.scalar(QStringLiteral("SELECT IDLU FROM INF"));
    for (int n = 1; n <= baseTableCount(); ++n) {
        const dao::TableDef def = baseTableDef(n);
        db.dropTable(def.name);
        db.createTable(CurrentDefinition(def));
    }
    db.execute(QStringLiteral("INSERT INTO INF (IDLU) VALUES (?1)"), {settingsKey});
}

void stampVersion(dao::Database& db) {
    try {
        dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("INF"));
        if (rs->eof()) return;
        // A file already stamped with this version is not written at every open.
        if (rs->value("appMajor") == QVariant(qlonglong(kAppMajor)) && rs->value("appMinor") == QVariant(qlonglong(kAppMinor)) &&
            rs->value("appRevision") == QVariant(qlonglong(kAppRevision)))
            return;
        rs->edit();
        rs->setValue("appMajor", kAppMajor);
        rs->setValue("appMinor", kAppMinor);
        rs->setValue("appRevision", kAppRevision);
        rs->update();
    } catch (const dao::DaoError&) {
        // The stamp is best effort, as the open has succeeded.
    }
}

// The program makes no trigger: one in the file is someone else's, and would run on the
// program's own writes (the version stamp among them). It is dropped unread.
void dropTriggers(dao::Database& db) {
    QStringList triggers;
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
         !rs->eof(); rs->moveNext())
        triggers << rs->value(0).toString();
    if (triggers.isEmpty()) return;
    dao::Transaction t(db);
    for (QString name : triggers)
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(name.replace(QLatin1Char('"'), QLatin1String("\"\""))));
    t.commit();
}

bool createFile(const QString& path) {
    try {
        auto db = dao::Database::open(path, dao::Database::Mode::Create);
        createBaseTables(*db);
        return true;
    } catch (const dao::DaoError& e) {
        ui::msgBox(QStringLiteral("Произошла непредвиденная ошибка при создании файла базы данных: ") + errorText(e),
                   ui::OkOnly | ui::Critical);
        return false;
    }
}

// A file of the older (Jet/Access) database format names its engine at the start of its first page.
bool isJetFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(32);
    return head.contains("Standard Jet DB") || head.contains("Standard ACE DB");
}

QString notOursText(const Subject& file) {
    return QStringLiteral("Файл ") + file.shown + QStringLiteral(" не является базой данных программы \"") + ui::appTitle() +
           QStringLiteral("\" или поврежден") + kNoContinuation;
}

[[noreturn]] void failNotOurs(const Subject& file) { failWith(notOursText(file)); }

const QString kVerificationFailed = QStringLiteral(
    "Возникли непредвиденные ошибки при проверке файла базы данных на соответствие формату. Продолжение работы с этим "
    "файлом невозможно.");

// The file could not be taken: another program holds it, it is not a database, or it cannot be
// read or written.
[[noreturn]] void failOpening(const Subject& file, const dao::DaoError& e) {
    if (e.number() == dao::errUnrecognized) failNotOurs(file);
    if (e.number() != dao::errLocked)
        failWith(QStringLiteral("Не удается открыть файл базы данных ") + file.shown + QStringLiteral(": ") + errorText(e));
    failWith(DatabaseInUseText(file.shown), ui::Exclamation);
}

std::unique_ptr<dao::Database> openExclusive(const Subject& file, dao::Database::Mode mode) {
    if (isJetFile(file.path))
        failWith(QStringLiteral("Файл ") + file.shown +
                 QStringLiteral(" сохранен в прежнем формате базы данных (Microsoft Access). Программа \"") +
                 ui::appTitle() + QStringLiteral("\" не может открыть файл этого формата."));
    try {
        return dao::Database::open(file.path, mode);
    } catch (const dao::DaoError& e) {
        failOpening(file, e);
    }
}

// A view standing under the name of one of the program's tables: the table is there in name
// only, and neither the checks of its fields nor its creation could pass.
bool viewStandsForTable(dao::Database& db) {
    QStringList tables;
    for (int n = 1; n <= baseTableCount(); ++n) tables << baseTableDef(n).name;
    for (int n = 1; n <= laterTableCount(); ++n) tables << DefineTable(n)->name;
    for (const QString& view : db.queryDefNames())
        if (tables.contains(view, Qt::CaseInsensitive)) return true;
    return false;
}

// Checks the file through a connection that writes nothing, so that a file the program will not
// use is left exactly as it was: it is the program's, undamaged, and its base tables are as
// defined; a copy, that no page of it is damaged, as it is to replace a file in use. Returns
// whether a newer program stamped it; throws OpenFailed.
bool inspectFile(const Subject& file) {
    auto db = openExclusive(file, dao::Database::Mode::Inspect);
    dao::StatementTimeLimit limit(*db, kOpenStatementLimitMs);
    QStringList tables;
    try {
        tables = db->tableNames();  // the first read: it takes the lock
    } catch (const dao::DaoError& e) {
        failOpening(file, e);
    }
    const bool newer = checkVersion(*db);
    try {
        limit.restart();
        if (holdsNoBaseTable(tables)) failNotOurs(file);
        if (file.copy && db->scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() != QLatin1String("ok"))
            failNotOurs(file);
        if (viewStandsForTable(*db)) failWith(kVerificationFailed);
        for (int n = 1; n <= baseTableCount(); ++n) verifyBaseTable(*db, tables, baseTableDef(n));
    } catch (const dao::DaoError& e) {
        if (e.number() == dao::errUnrecognized) failNotOurs(file);
        failWith(kVerificationFailed);
    }
    return newer;
}

bool openFile(const Subject& file) {
    const QFileInfo found(file.path);
    if (found.isDir()) {
        ui::msgBox(QStringLiteral("По пути ") + file.shown +
                       QStringLiteral(" находится папка, а не файл базы данных. Укажите файл базы данных в этой папке или "
                                      "в другом месте."),
                   ui::OkOnly | ui::Critical);
        return false;
    }
    if (!found.isFile()) {
        ui::msgBox(QStringLiteral("Файл базы данных ") + file.shown + QStringLiteral(" не найден!"), ui::OkOnly | ui::Critical);
        return false;
    }
    try {
        const bool newer = inspectFile(file);
        auto db = openExclusive(file, dao::Database::Mode::Open);
        dao::StatementTimeLimit limit(*db, kOpenStatementLimitMs);
        try {
            dropTriggers(*db);
        } catch (const dao::DaoError& e) {
            failOpening(file, e);
        }
        limit.restart();
        // A new file takes its later tables, fields, indexes and stamp in one transaction: one
        // commit, not one for each table and field; if any fails, the next open does it all again.
        std::optional<dao::Transaction> whole;
        const QStringList fileTables = db->tableNames();
        const bool made = isNewFile(*db, fileTables);
        if (holdsNoLaterTable(fileTables)) whole.emplace(*db);
        if (made) remakeBaseTables(*db);
        createLaterTables(*db);
        limit.restart();
        if (made) {
            try {
                WriteStepValues(*db);
            } catch (const upgrade::Failed&) {
                return false;
            }
        }
        // A file made just now finds every field there; an older one gets the fields it lacks.
        if (!RunUpgradeSteps(*db) || !RunFieldConversions(*db)) return false;
        limit.restart();
        // Every query takes an empty yes/no value for No: an older file's are set to No and can
        // no longer be empty. A failure ends the open, as the rows would be missed.
        dao::declareYesNoColumns(*db);
        limit.restart();
        try {
            EnsureIndexes(*db);
            dao::updateTypeChecks(*db);
        } catch (const dao::DaoError&) {
            // Indexes and the current form of the type checks only speed things up: a file that
            // refuses them is still usable.
        }
        limit.restart();
        if (!newer) stampVersion(*db);
        if (whole) whole->commit();
        return true;
    } catch (const OpenFailed& failed) {
        tell(failed);
        return false;
    } catch (const dao::DaoError& e) {
        // The one commit of a new file's later tables meets the full disk last of all.
        // The advice of a damaged database is to restore it from a copy; a copy found damaged is
        // told as any unfit copy is.
        QString text = QStringLiteral("Не удается открыть файл базы данных ") + file.shown + QStringLiteral(": ") + errorText(e);
        if (dao::isFileFailure(e.number())) text = writeFailureText(e);
        if (file.copy && e.number() == dao::errUnrecognized) text = notOursText(file);
        tell(OpenFailed{text});
        return false;
    }
}

}  // namespace

bool OpenOrCreateDatabase(const QString& path, int createFlag) {
    return createFlag != 0 ? createFile(path) : openFile(Subject{path, path});
}

QString DatabaseInUseText(const QString& path) {
    return QStringLiteral("Для открытия базы данных: ") + path +
           QStringLiteral(" требуется монопольный доступ. Закройте все программы, использующие эту базу данных, после чего "
                          "запустите программу \"") +
           ui::appTitle() + QStringLiteral("\" заново.");
}

bool OpensAsProgramDatabase(const QString& path) {
    if (!QFileInfo(path).isFile() || isJetFile(path)) return false;
    try {
        auto db = dao::Database::open(path, dao::Database::Mode::Inspect);
        dao::StatementTimeLimit limit(*db, kOpenStatementLimitMs);
        if (holdsNoBaseTable(db->tableNames())) return false;
        limit.restart();
        return db->scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() == QLatin1String("ok");
    } catch (const dao::DaoError&) {
        return false;
    }
}

bool CheckDatabaseCopy(const QString& staged, const QString& chosen) {
    const upgrade::CheckingCopy checking(chosen);
    return openFile(Subject{staged, chosen, true});
}

}  // namespace database
