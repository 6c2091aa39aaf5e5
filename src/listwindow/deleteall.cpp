/*
 * Both window commands go through the same stages: the entry chosen in the filter is found, the
 * question names it, a progress text appears, and the SQL runs through RunBulkChange. The lists
 * are refreshed only when that call returns true. The two deletion functions take the database as
 * a parameter and know nothing of the window.
 */
#include "listwindow/deleteall.h"

#include "database/access.h"
#include "listwindow/bulkchange.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"

namespace listwindow {

namespace {

// Asks about the chosen entry; false on Cancel or when no entry is chosen.
bool confirmed(const frmSprav& w, const char* question, long long* id) {
    QString name;
    // The id is filled in before the question is asked, so a caller may use it only after a true
    // result.
    if (!ChosenFilterEntry(w, id, &name)) return false;
    const QString text = QString::fromUtf8(question) + u'"' + name + u'"' + QString::fromUtf8(kDeleteAllWarning);
    return ui::msgBox(text, ui::OkCancel | ui::Question) != ui::Cancel;
}

}  // namespace

void DeleteNormsOfEaterType(dao::Database& db, long long eaterType) {
    dao::Transaction transaction(db);
    // The splits go first because they are found through their norms: with the norms already gone
    // the inner SELECT would match nothing and the splits would stay behind.
    db.execute(QStringLiteral("DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?1)"),
               {eaterType});
    db.execute(QStringLiteral("DELETE FROM norms WHERE id_type_eating = ?1"), {eaterType});
    transaction.commit();
}

void DeletePlanMenuOfMenuType(dao::Database& db, long long menuType) {
    db.execute(QStringLiteral("DELETE FROM plan_menu WHERE id_day IN (SELECT id FROM days WHERE id_type_menu = ?1)"), {menuType});
}

void DeleteAllNorms(frmSprav& w) {
    long long eaterType = 0;
    if (!database::Db || !confirmed(w, "Удалить нормы для типа довольствующего  ", &eaterType)) return;
    ui::setStatusText(QString::fromUtf8(kDeletingNormsText));
    if (!RunBulkChange(*database::Db, [&] { DeleteNormsOfEaterType(*database::Db, eaterType); })) return;
    w.ref();
    w.refillDetail();
}

void DeleteWholePlanMenu(frmSprav& w) {
    long long menuType = 0;
    // The conditions are tested from left to right, so a forbidden edit ends the command before
    // any question appears.
    if (!database::Db || PlanMenuEditingForbidden() || !confirmed(w, "Удалить план-меню ", &menuType)) return;
    ui::setStatusText(QString::fromUtf8(kDeletingPlanMenuText));
    if (!RunBulkChange(*database::Db, [&] { DeletePlanMenuOfMenuType(*database::Db, menuType); })) return;
    w.ref();
}

}  // namespace listwindow
