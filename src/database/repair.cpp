// The check and repair of the data at start, and CleanNames. Every statement runs
// with errors ignored: a selection that cannot be opened counts as a result without rows.
#include "database/repair.h"

#include "database/access.h"

namespace database {

namespace {

using namespace dao;

const QString kDeleteHeader = QStringLiteral("DELETE FROM menutr WHERE menutr.idm = ?1");
const QString kDeleteLines = QStringLiteral("DELETE FROM menutr_point WHERE menutr_point.idm = ?1");
const QString kDeleteLinks = QStringLiteral("DELETE FROM menutm WHERE menutm.idm = ?1");

// Whether the requirement numbered by %1 has a header, a link and a line: looked up through the
// indexes on the requirement's number, so that the check costs the same however many lines
// the years have stored.
QString complete(const QString& idm) {
    return QStringLiteral("(EXISTS (SELECT 1 FROM menutr AS h WHERE h.idm = %1) AND "
                          "EXISTS (SELECT 1 FROM menutm AS l WHERE l.idm = %1) AND "
                          "EXISTS (SELECT 1 FROM menutr_point AS p WHERE p.idm = %1))")
        .arg(idm);
}

// The lines of the incomplete requirements. The requirement numbers the lines hold are walked
// one by one through the index (each the least number above the one before), not line by line.
const QString kIncompleteLines =
    QStringLiteral("WITH RECURSIVE ids(idm) AS (SELECT min(idm) FROM menutr_point UNION ALL "
                   "SELECT (SELECT min(p.idm) FROM menutr_point AS p WHERE p.idm > ids.idm) FROM ids "
                   "WHERE ids.idm IS NOT NULL) "
                   "SELECT idm FROM menutr_point WHERE idm IN (SELECT i.idm FROM ids AS i WHERE i.idm IS NOT NULL "
                   "AND NOT %1) ORDER BY rowid")
        .arg(complete(QStringLiteral("i.idm")));

// A repair: the rows it finds (first column: the value its deletes take) and its deletes, in order.
struct Repair {
    QString selection;
    QStringList deletes;
};

// Checks A to D of the menu-requirements.
const Repair kMenuChecks[] = {
    {QStringLiteral("SELECT menutm.idm FROM menutm LEFT JOIN day_menu ON menutm.id_day_menu = day_menu.id "
                    "WHERE day_menu.id IS NULL ORDER BY menutm.rowid"),
     {kDeleteHeader, kDeleteLines, kDeleteLinks}},
    {QStringLiteral("SELECT idm FROM menutr AS r WHERE NOT %1 ORDER BY rowid").arg(complete(QStringLiteral("r.idm"))),
     {kDeleteLines, kDeleteLinks, kDeleteHeader}},
    {QStringLiteral("SELECT idm FROM menutm AS t WHERE t.idm IS NOT NULL AND NOT %1 ORDER BY rowid")
         .arg(complete(QStringLiteral("t.idm"))),
     {kDeleteHeader, kDeleteLines, kDeleteLinks}},
    {kIncompleteLines, {kDeleteHeader, kDeleteLines, kDeleteLinks}},
};

const QString kRecipeGroup = QStringLiteral(
    "id_card_recipes, id_product, brutto, netto, iscomment, isvariant, id_maincard, comment, iscard");
const QString kPlanGroup = QStringLiteral("id_day, id_eating, id_card_recipes, id_type_meal");

// Composition lines are repaired only when some group holds more than 5 equal lines.
const QString kRecipeTrigger =
    QStringLiteral("SELECT count(id) FROM recipes GROUP BY %1 HAVING count(id) > 5").arg(kRecipeGroup);
const Repair kRecipeRepair = {
    QStringLiteral("SELECT id FROM recipes WHERE NOT id IN (SELECT min(id) FROM recipes GROUP BY %1) ORDER BY id")
        .arg(kRecipeGroup),
    {QStringLiteral("DELETE FROM recipes WHERE id = ?1")}};

const QString kPlanTrigger =
    QStringLiteral("SELECT count(id) FROM plan_menu GROUP BY %1 HAVING count(id) > 1").arg(kPlanGroup);
const Repair kPlanRepair = {
    QStringLiteral("SELECT id FROM plan_menu WHERE NOT id IN (SELECT min(id) FROM plan_menu GROUP BY %1) ORDER BY id")
        .arg(kPlanGroup),
    {QStringLiteral("DELETE FROM plan_menu WHERE id = ?1")}};

// The first column of every row of sql; no rows when it cannot be read.
QVariantList selectKeys(Database& db, const QString& sql) {
    QVariantList keys;
    try {
        RecordsetPtr rs = db.openRecordset(sql);
        for (; !rs->eof(); rs->moveNext()) keys << rs->value(0);
    } catch (const DaoError&) {
        keys.clear();
    }
    return keys;
}

bool hasRows(Database& db, const QString& sql) {
    try {
        return !db.openRecordset(sql)->eof();
    } catch (const DaoError&) {
        return false;
    }
}

void ignoreErrors(Database& db, const QString& sql, const QVariantList& params = {}) {
    try {
        db.execute(sql, params);
    } catch (const DaoError&) {
    }
}

class Run {
public:
    Run(Database& db, bool silent, ui::StatusSink& report) : db_(db), silent_(silent), report_(report) {}

    void status(const QString& text) {
        if (!silent_) report_.setStatusText(text);
    }

    // The repair loop: every row of the selection is one repaired row, for both counters.
    void repair(const Repair& r) {
        const QVariantList keys = selectKeys(db_, r.selection);
        if (keys.isEmpty()) return;
        report_.setProgressValue(0);
        report_.setProgressRange(0, double(keys.size()));
        long position = 1;
        std::unique_ptr<Transaction> t;
        try {
            t = std::make_unique<Transaction>(db_);  // one commit for the loop; each delete stands alone
        } catch (const DaoError&) {
        }
        for (const QVariant& key : keys) {
            for (const QString& d : r.deletes) ignoreErrors(db_, d, {key});
            status(QStringLiteral("Выполняется устранение ошибок в базе данных...") + QString::number(repairNumber_));
            report_.setProgressValue(double(position));
            ++position;
            ++repairNumber_;
        }
        try {
            if (t) t->commit();
        } catch (const DaoError&) {
        }
    }

private:
    Database& db_;
    bool silent_;
    ui::StatusSink& report_;
    long repairNumber_ = 1;
};

// The main window's status bar and progress bar.
class MainWindowStatus : public ui::StatusSink {
public:
    void setStatusText(const QString& text) override { ui::setStatusText(text); }
    void setProgressRange(double minimum, double maximum) override { ui::setProgressRange(minimum, maximum); }
    void setProgressValue(double value) override { ui::setProgressValue(value); }
};

}  // namespace

void CheckRepairDatabase(Database& db, bool silent, bool skipRecipeCheck, ui::StatusSink& report) {
    Run run(db, silent, report);
    run.status(QStringLiteral("Выполняется проверка базы данных..."));
    bool stamped = true;
    try {
        RecordsetPtr inf = db.openRecordset(QStringLiteral("INF"));
        stamped = !inf->value(QStringLiteral("appMajor")).isNull();
    } catch (const DaoError&) {
        // No settings row: the checks run as if the file were stamped.
    }
    if (stamped) {
        if (hasRows(db, QStringLiteral("SELECT 1 FROM menutm LIMIT 1")) ||
            hasRows(db, QStringLiteral("SELECT 1 FROM menutr LIMIT 1")) ||
            hasRows(db, QStringLiteral("SELECT 1 FROM menutr_point LIMIT 1")))
            for (const Repair& check : kMenuChecks) run.repair(check);
        // The working copies are emptied; an empty table is left unwritten, so that a start
        // writes nothing to a file that needs nothing.
        for (const char* table : {"menutr1", "menutm1", "menutr_point1"})
            if (hasRows(db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(table))))
                ignoreErrors(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    if (!skipRecipeCheck && hasRows(db, kRecipeTrigger)) run.repair(kRecipeRepair);
    if (hasRows(db, kPlanTrigger)) run.repair(kPlanRepair);
}

void CheckRepairDatabase(bool silent, bool skipRecipeCheck) {
    if (!ui::MainLoaded() || !Db) return;
    MainWindowStatus status;
    CheckRepairDatabase(*Db, silent, skipRecipeCheck, status);
}

void CleanNames(Database& db) {
    struct Name {
        const char* table;
        const char* field;
    };
    static const Name names[] = {
        {"products", "pname"}, {"card_recipes", "cname"}, {"type_eating", "ename"}, {"type_eating", "shname"}};
    for (const Name& n : names)
        ignoreErrors(db, QStringLiteral("UPDATE %1 SET %2 = replace(%2, char(13) || char(10), ' ') "
                                        "WHERE instr(%2, char(13) || char(10)) > 0")
                             .arg(QLatin1String(n.table), QLatin1String(n.field)));
}

void CleanNames() {
    if (Db) CleanNames(*Db);
}

}  // namespace database
