/*
 * Moves a row one place within its list by exchanging the contents of two database records.
 * MoveRow picks the exchange from kMoveKinds by the kind of the list, reads the keys of the
 * selected row and its neighbour and runs the exchange through RunBulkChange. It then refills the
 * list and selects by position. The three exchanges share swapFields; the one for meals also turns
 * round the references in other tables, inside one transaction.
 */
#include "listwindow/moverow.h"

#include "database/access.h"
#include "listwindow/bulkchange.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/layout.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"
#include "shell/listcodes.h"

#include <QTreeWidget>

namespace listwindow {

namespace {

// Exchanges the fields of two rows of a table in one statement; the other columns stay.
void swapFields(dao::Database& db, const QString& table, const QStringList& fields, long long a, long long b) {
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT id, %1 FROM %2 WHERE id IN (?1, ?2)").arg(fields.join(u", "), table), {a, b});
    QVariantList ofA, ofB;
    // The rows can come in either order, so the id decides which list a value joins. If a and b
    // are equal, ofB stays empty and the size test below ends the exchange.
    for (; !rs->eof(); rs->moveNext())
        for (int f = 1; f <= fields.size(); ++f) (rs->value(0).toLongLong() == a ? ofA : ofB) << rs->value(f);
    if (ofA.size() != fields.size() || ofB.size() != fields.size()) return;  // a row is gone: nothing to exchange
    QStringList sets;
    QVariantList params{a, b};
    // The parameter numbers come from the size of params before the two values are added: the
    // first field uses ?3 and ?4, the second ?5 and ?6.
    for (int f = 0; f < fields.size(); ++f) {
        // Row a takes b's value, row b takes a's.
        sets << QStringLiteral("%1 = CASE id WHEN ?1 THEN ?%2 ELSE ?%3 END").arg(fields[f]).arg(params.size() + 1).arg(params.size() + 2);
        params << ofB[f] << ofA[f];
    }
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE id IN (?1, ?2)").arg(table, sets.join(u", ")), params);
}

// Every table whose rows name a meal.
const char* const kMealReferences[] = {"plan_menu", "MENUTR_POINT", "MENUTR_POINT1", "day_menu_point",
                                       "NORMS_POINT", "SOBBLUD", "RASPS_CALL"};

struct MoveKind {
    int kind;
    void (*swap)(dao::Database&, long long, long long);
};

const MoveKind kMoveKinds[] = {
    {shell::ListCodeEating, SwapMeals},
    {shell::ListCodeDays, SwapPlannedDays},
    {shell::ListCodePlanMenu, SwapPlanMenuRows},
};

// The key of a detail row is the number in its last column; text that is no number gives false,
// and MoveRow then does nothing.
bool rowKey(const frmSprav& w, const QTreeWidget* list, const QTreeWidgetItem* row, long long* id) {
    if (list == w.Спр) return MasterRowKey(w, row, id);
    bool ok = false;
    const double value = dao::parseNumber(row->text(ArrayUpper(w.layout().DetailCaptions)), &ok);
    if (ok) *id = qint64(dao::roundHalfEven(value));
    return ok;
}

void selectOnly(QTreeWidget* list, int position) {
    list->setFocus();
    QTreeWidgetItem* row = list->topLevelItem(position);
    if (!row) return;
    list->clearSelection();
    list->setCurrentItem(row);
    row->setSelected(true);
}

}  // namespace

// If meal 3 is breakfast and meal 4 lunch, then afterwards 3 is lunch and 4 breakfast, and a plan
// row that pointed at 4 points at 3, still lunch.
void SwapMeals(dao::Database& db, long long a, long long b) {
    dao::Transaction transaction(db);
    swapFields(db, QStringLiteral("eating"), {QStringLiteral("ename"), QStringLiteral("time")}, a, b);
    for (const char* table : kMealReferences) {
        const QString name = QString::fromLatin1(table);
        if (!db.hasTable(name)) continue;
        // One CASE turns both ids at once. With two updates, 3 to 4 and then 4 to 3, all the rows
        // would end at 3.
        db.execute(QStringLiteral("UPDATE %1 SET id_eating = CASE id_eating WHEN ?1 THEN ?2 ELSE ?1 END "
                                  "WHERE id_eating IN (?1, ?2)").arg(name),
                   {a, b});
    }
    transaction.commit();
}

void SwapPlannedDays(dao::Database& db, long long a, long long b) { swapFields(db, QStringLiteral("days"), {QStringLiteral("dname")}, a, b); }

void SwapPlanMenuRows(dao::Database& db, long long a, long long b) {
    swapFields(db, QStringLiteral("plan_menu"),
               {QStringLiteral("id_eating"), QStringLiteral("id_type_meal"), QStringLiteral("id_card_recipes"), QStringLiteral("id_day")}, a, b);
}

void MoveRow(frmSprav& w, int direction) {
    const MoveKind* kind = nullptr;
    for (const MoveKind& k : kMoveKinds)
        if (k.kind == w.ListKind()) kind = &k;
    if (!kind || !database::Db) return;
    const bool dishes = w.ListKind() == shell::ListCodePlanMenu;
    QTreeWidget* list = dishes ? w.Спр2 : w.Спр;
    // The command acts only on the list that has the focus.
    if (w.focusWidget() != list) return;
    if (dishes && PlanMenuEditingForbidden()) return;
    QTreeWidgetItem* selected = list->currentItem();
    if (!selected || !selected->isSelected()) {
        ui::msgBox(QString::fromUtf8(kNoRowToMoveText), ui::OkOnly | ui::Exclamation);
        return;
    }
    const int i = list->indexOfTopLevelItem(selected);
    const int j = direction == 0 ? i - 1 : i + 1;
    if (i < 0 || j < 0 || j >= list->topLevelItemCount()) return;
    long long selectedId = 0, neighbourId = 0;
    // A heading row of the day view has no record to move.
    if (!rowKey(w, list, selected, &selectedId) || !rowKey(w, list, list->topLevelItem(j), &neighbourId)) return;
    if (!RunBulkChange(*database::Db, [&] { kind->swap(*database::Db, selectedId, neighbourId); })) return;
    if (dishes) {
        w.refillDetail();
    } else {
        w.layout().MasterColumnNo = 1;
        w.ref();
    }
    // The moved contents now belong to the neighbour's id, so the row is found again by its place
    // j and not by selectedId.
    selectOnly(list, j);
}

}  // namespace listwindow
