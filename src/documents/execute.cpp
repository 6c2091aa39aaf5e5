/*
 * Writes the status of stored documents and keeps the records linked with them in step.
 * ExecuteDocument sets the header's status and, for an expense, follows menutr and menutm to the
 * day menu and its other requirements. The remaining functions start from the day menu and reach
 * its requirements and expenses through the same link. Writes that belong together share one
 * transaction, and RepostExpensesFrom is separate so that the caller can run it after the commit.
 */
#include "documents/execute.h"

#include "calc/common.h"
#include "listwindow/services.h"
#include "stock/documents.h"

namespace documents {

namespace {

struct KindExecution {
    int kind;
    const char* verb;      // "Выполнить " or "Утвердить "
    const char* noun;      // the kind's caption in lower case
    const char* table;     // the header table
    const char* dateField; // the stored date the re-posting starts from; nullptr: no re-posting
};
// The order has no date field, which is how ExecuteDocument knows that no re-posting follows. A
// kind missing here gets no question and no status change.
constexpr KindExecution kKinds[] = {
    {stock::kExpenseKind, "Выполнить", "расход", "expence_docum", "ddate"},
    {stock::kReceiptKind, "Выполнить", "приход", "receipt", "rdate"},
    {stock::kWriteOffKind, "Выполнить", "списание", "spisanie", "wdate"},
    {stock::kOrderKind, "Утвердить", "заказ", "orders", nullptr},
};

// Returns a pointer into the constant table, or nullptr for a kind that cannot be executed.
const KindExecution* kindOf(int kind) {
    for (const KindExecution& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The day menu of the menu-requirement whose expense document is expenseId, 0 for none.
long long dayMenuOfExpense(dao::Database& db, long long expenseId) {
    // When several requirements point to the expense, the one with the lowest IDM that has a
    // menutm row decides, then the lowest IDTM, so the answer does not depend on row order.
    return (long long)calc::num(db.scalar(QStringLiteral("SELECT m.ID_day_menu FROM menutr AS r JOIN menutm AS m ON m.IDM = r.IDM "
                                                         "WHERE r.id_ex = ?1 ORDER BY r.IDM, m.IDTM LIMIT 1"),
                                          {expenseId}));
}

// The requirements linked with a day menu, as SQL over their IDM.
const QString kLinkedRequirements = QStringLiteral("SELECT IDM FROM menutm WHERE ID_day_menu = ?1");

void expenseExecuted(dao::Database& db, long long expenseId) {
    const long long dayMenu = dayMenuOfExpense(db, expenseId);
    if (dayMenu != 0) {
        // If requirements of one day menu lead to expenses 10 and 12 and 12 is executed, 10 goes
        // back to draft.
        db.execute(QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id IN (SELECT id_ex FROM menutr WHERE IDM IN (%1) "
                                  "AND IFNULL(id_ex, 0) <> ?2)")
                       .arg(kLinkedRequirements),
                   {dayMenu, expenseId});
        // IFNULL brings in requirements that have no expense yet: NULL <> ?2 is not true in SQL,
        // so they would otherwise keep their status.
        db.execute(QStringLiteral("UPDATE menutr SET status = 0 WHERE IDM IN (%1) AND IFNULL(id_ex, 0) <> ?2").arg(kLinkedRequirements),
                   {dayMenu, expenseId});
        db.execute(QStringLiteral("UPDATE day_menu SET status = -1 WHERE id = ?1"), {dayMenu});
    }
    // Runs last and outside the branch, so an expense whose requirement has no day menu still
    // approves that requirement.
    db.execute(QStringLiteral("UPDATE menutr SET status = -1 WHERE IDM = (SELECT min(IDM) FROM menutr WHERE id_ex = ?1)"), {expenseId});
}

void expenseToDraft(dao::Database& db, long long expenseId) {
    const long long dayMenu = dayMenuOfExpense(db, expenseId);
    db.execute(QStringLiteral("UPDATE menutr SET status = 0 WHERE IDM = (SELECT min(IDM) FROM menutr WHERE id_ex = ?1)"), {expenseId});
    if (dayMenu != 0) db.execute(QStringLiteral("UPDATE day_menu SET status = 0 WHERE id = ?1"), {dayMenu});
}

}  // namespace

QString ExecuteQuestion(int kind) {
    const KindExecution* k = kindOf(kind);
    if (!k) return {};
    const QString verb = QString::fromUtf8(k->verb);
    // The three-argument form of arg fills the places in one pass, giving "Выполнить расход? "Да"
    // - выполнить, …".
    return QStringLiteral("%1 %2? \"Да\" - %3, \"Нет\" - сохранить как черновик, \"Отмена\" - вернуться.")
        .arg(verb, QString::fromUtf8(k->noun), verb.toLower());
}

std::optional<QDate> ExecuteDocument(dao::Database& db, int kind, long long id, bool execute, const QDate& dateField) {
    const KindExecution* k = kindOf(kind);
    if (!k) return std::nullopt;
    const QString table = QString::fromUtf8(k->table);
    dao::Transaction tx(db);
    // Table names cannot be bound as SQL parameters, so the name comes from kKinds and only the
    // values are bound.
    db.execute(QStringLiteral("UPDATE %1 SET status = ?1 WHERE id = ?2").arg(table), {execute ? -1 : 0, id});
    if (kind == stock::kExpenseKind) {
        if (execute) {
            // The date is written inside the same transaction as the status, and the query after
            // the commit then reads this new date as the start of the re-posting.
            db.execute(QStringLiteral("UPDATE expence_docum SET ddate = ?1 WHERE id = ?2"), {dateField, id});
            expenseExecuted(db, id);
        } else {
            expenseToDraft(db, id);
        }
    }
    tx.commit();
    if (!k->dateField) return std::nullopt;
    return dao::toDate(db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1").arg(QString::fromUtf8(k->dateField), table), {id}));
}

void DayMenuToDraft(dao::Database& db, long long dayMenuId) {
    dao::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE day_menu SET status = 0 WHERE id = ?1"), {dayMenuId});
    db.execute(QStringLiteral("UPDATE expence_docum SET status = 0 WHERE id IN (SELECT id_ex FROM menutr WHERE IDM IN (%1))")
                   .arg(kLinkedRequirements),
               {dayMenuId});
    db.execute(QStringLiteral("UPDATE menutr SET status = 0 WHERE IDM IN (%1)").arg(kLinkedRequirements), {dayMenuId});
    tx.commit();
}

double DayMenuEaters(dao::Database& db, long long dayMenuId) {
    // SQLite's total gives 0.0 when there are no rows, where sum would give NULL.
    return calc::num(db.scalar(QStringLiteral("SELECT total(q.quantity) FROM day_menu_point AS d JOIN quantity_eating AS q "
                                              "ON q.id_day_menu_point = d.id WHERE d.id_day_menu = ?1"),
                               {dayMenuId}));
}

std::optional<QDate> LinkedExpenseDateDiffering(dao::Database& db, long long dayMenuId, const QDate& date) {
    // The condition id_ex > 0 passes over requirements whose expense is NULL or 0, and the lowest
    // IDTM settles which expense is compared.
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT e.ddate FROM menutm AS m JOIN menutr AS r ON r.IDM = m.IDM JOIN expence_docum AS e ON e.id = r.id_ex "
                       "WHERE m.ID_day_menu = ?1 AND r.id_ex > 0 ORDER BY m.IDTM LIMIT 1"),
        {dayMenuId});
    if (rs->eof()) return std::nullopt;
    const QDate expenseDate = dao::toDate(rs->value(0));
    if (expenseDate == date) return std::nullopt;
    return expenseDate;
}

void MoveLinkedDocumentsTo(dao::Database& db, long long dayMenuId, const QDate& date) {
    dao::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE expence_docum SET ddate = ?2 WHERE id IN (SELECT id_ex FROM menutr WHERE IDM IN (%1))")
                   .arg(kLinkedRequirements),
               {dayMenuId, date});
    // One bound date fills both date columns of the requirement, so they cannot drift apart.
    db.execute(QStringLiteral("UPDATE menutr SET date = ?2, date_m = ?2 WHERE IDM IN (%1)").arg(kLinkedRequirements), {dayMenuId, date});
    tx.commit();
}

void RepostExpensesFrom(const QDate& from) {
    if (listwindow::Services().RepostExpenses && from.isValid()) listwindow::Services().RepostExpenses(from);
}

}  // namespace documents
