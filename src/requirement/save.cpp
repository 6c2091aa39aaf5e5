// Saving a working copy back into its stored menu-requirement, with the statuses of the
// neighbouring documents, in one transaction.

#include "requirement/workcopy.h"
#include "requirement/editorcommands.h"

#include "calc/common.h"
#include "database/menutype.h"
#include "shell/runstate.h"

#include <algorithm>

namespace requirement {

namespace {

bool isYes(const QVariant& v) { return calc::num(v) != 0; }

// The stored header: a new one dated by the copy, or the existing one, whose date stays.
// Returns the approval it holds once written.
bool writeHeader(dao::Database& db, SaveArgs& args, const dao::Recordset& work) {
    const dao::RecordsetPtr stored = db.openRecordset(
        QStringLiteral("SELECT r.status FROM menutr AS r JOIN menutm AS m ON m.IDM = r.IDM WHERE r.IDM = ?1 AND m.ID_day_menu = ?2"),
        {args.requirementId, args.dayMenuId});
    const bool found = !stored->eof();
    const QVariant existing = found ? stored->value(0) : QVariant();
    const QVariantList values = {args.cost, work.value(QStringLiteral("id_ex")), work.value(QStringLiteral("nom_m")),
                                 work.value(QStringLiteral("date_m"))};
    if (!found) {
        db.execute(QStringLiteral("INSERT INTO menutr (STOIM, id_ex, nom_m, date_m, date, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                   values + QVariantList{work.value(QStringLiteral("date")), args.keepStatuses ? 0 : (args.approved ? -1 : 0)});
        args.requirementId = db.lastInsertId();
        return !args.keepStatuses && args.approved;
    }
    db.execute(QStringLiteral("UPDATE menutr SET STOIM = ?1, id_ex = ?2, nom_m = ?3, date_m = ?4 WHERE IDM = ?5"),
               values + QVariantList{args.requirementId});
    if (args.keepStatuses) return isYes(existing);
    db.execute(QStringLiteral("UPDATE menutr SET status = ?1 WHERE IDM = ?2"), {args.approved ? -1 : 0, args.requirementId});
    return args.approved;
}

// Approved: the other requirements of the day menu and their expense documents lose their status.
// Not approved: the requirement's own expense document loses its execution.
void followApproval(dao::Database& db, const SaveArgs& args, bool approved, const QVariant& ownExpense) {
    if (args.keepStatuses) return;
    if (approved) {
        const QString others = QStringLiteral("SELECT IDM FROM menutm WHERE ID_day_menu = ?1 AND IDM <> ?2");
        db.execute(QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id IN (SELECT id_ex FROM menutr WHERE IDM IN (") +
                       others + QStringLiteral("))"),
                   {args.dayMenuId, args.requirementId});
        db.execute(QStringLiteral("UPDATE menutr SET status = 0 WHERE IDM IN (") + others + QLatin1Char(')'),
                   {args.dayMenuId, args.requirementId});
    } else if (calc::num(ownExpense) != 0) {
        db.execute(QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id = ?1"), {ownExpense});
    }
}

void writeLinkAndLines(dao::Database& db, const SaveArgs& args) {
    const QVariant link = db.scalar(QStringLiteral("SELECT IDTM FROM menutm WHERE IDM = ?1 ORDER BY IDTM LIMIT 1"), {args.requirementId});
    const long long store = std::max<long long>(args.storeId, 0);
    if (link.isNull())
        db.execute(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) "
                                  "SELECT ?1, ID_day_menu, ?2 FROM menutm1 WHERE IDM1 = ?3 ORDER BY IDTM1 LIMIT 1"),
                   {args.requirementId, store, args.workCopyId});
    else
        db.execute(QStringLiteral("UPDATE menutm SET IDSkl = ?1 WHERE IDTM = ?2"), {store, link});
    // Every working line becomes a stored line of its own; the meal only where the menu type
    // groups by meal.
    const int menuTypeStatus = int(calc::num(db.scalar(
        QStringLiteral("SELECT t.status FROM type_menu AS t JOIN day_menu AS d ON d.id_type_menu = t.id WHERE d.id = ?1"),
        {args.dayMenuId})));
    db.execute(QStringLiteral("DELETE FROM menutr_point WHERE IDM = ?1"), {args.requirementId});
    db.execute(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, id_eating, id_card, kol, kolv, output, IDM) "
                              "SELECT id_product, id_type_eating, CASE WHEN ?1 THEN id_eating END, id_card, kol, kolv, "
                              "output, ?2 FROM menutr_point1 WHERE IDM1 = ?3 ORDER BY IDMP1"),
               {database::MenuTypeGroupsByMeal(menuTypeStatus), args.requirementId, args.workCopyId});
}

// Another approved requirement of the day menu keeps it approved when its expense is executed
// (or the store is not kept).
bool anotherApprovedKeepsDayMenu(dao::Database& db, const SaveArgs& args) {
    const bool warehouse = WarehouseAccounting(db);
    return db.scalar(QStringLiteral("SELECT count(*) FROM menutr AS r JOIN menutm AS m ON m.IDM = r.IDM "
                                    "LEFT JOIN expence_docum AS e ON e.id = r.id_ex "
                                    "WHERE m.ID_day_menu = ?1 AND r.IDM <> ?2 AND r.status = -1 AND (?3 = 0 OR e.status = -1)"),
                     {args.dayMenuId, args.requirementId, warehouse ? 1 : 0})
               .toLongLong() > 0;
}

void followDayMenu(dao::Database& db, const SaveArgs& args) {
    if (args.keepStatuses || !args.updateDayMenu) return;
    const bool dayMenuApproved = isYes(db.scalar(QStringLiteral("SELECT status FROM day_menu WHERE id = ?1"), {args.dayMenuId}));
    if (dayMenuApproved && !args.approved && anotherApprovedKeepsDayMenu(db, args)) return;
    db.execute(QStringLiteral("UPDATE day_menu SET status = ?1 WHERE id = ?2"), {args.approved ? -1 : 0, args.dayMenuId});
}

}  // namespace

void SaveRequirement(dao::Database& db, SaveArgs& args) {
    const long long before = args.requirementId;
    dao::Transaction t(db);
    const dao::RecordsetPtr work = db.openRecordset(QStringLiteral("SELECT * FROM menutr1 WHERE IDM1 = ?1"), {args.workCopyId});
    if (work->eof()) return;  // no working copy: nothing to save
    try {
        const bool approved = writeHeader(db, args, *work);
        followApproval(db, args, approved, work->value(QStringLiteral("id_ex")));
        writeLinkAndLines(db, args);
        followDayMenu(db, args);
        t.commit();
    } catch (...) {
        args.requirementId = before;  // the new row was rolled back
        throw;
    }
    shell::runState().MenuReqChanged = true;
}

}  // namespace requirement
