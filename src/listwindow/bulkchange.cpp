/*
 * Gives the bulk commands a transaction wrapper that reports database errors, and helpers that
 * read and move the window's selection by id. A caller wraps its writes in RunBulkChange and, once
 * that returns true, shows the result with SelectFilterEntry and then SelectMasterRow. Both take
 * the first match.
 */
#include "listwindow/bulkchange.h"

#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"
#include "shell/combo.h"

#include <QComboBox>
#include <QTreeWidget>

namespace listwindow {

bool RunBulkChange(dao::Database& db, const std::function<void()>& work) {
    try {
        dao::Transaction transaction(db);
        work();
        transaction.commit();
        return true;
    } catch (const dao::DaoError& e) {
        // The transaction object is destroyed before this handler runs, so it is not held open
        // while the message waits. Exceptions other than DaoError go on to the caller.
        ui::msgBox(QStringLiteral("Изменения не сохранены: %1 %2").arg(e.number()).arg(e.description()),
                   ui::OkOnly | ui::Critical);
        return false;
    }
}

bool ChosenFilterEntry(const frmSprav& w, long long* id, QString* text) {
    if (!w.filterId(id)) return false;
    if (text) *text = w.Cm1->currentText();
    return true;
}

bool SelectFilterEntry(frmSprav& w, long long id) {
    for (int i = 0; i < w.Cm1->count(); ++i) {
        if (shell::comboItemData(w.Cm1, i) != id) continue;
        w.Cm1->setCurrentIndex(i);
        return true;
    }
    return false;
}

bool SelectMasterRow(frmSprav& w, long long id) {
    for (int i = 0; i < w.Спр->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = w.Спр->topLevelItem(i);
        long long key = 0;
        if (!MasterRowKey(w, row, &key) || key != id) continue;
        w.Спр->clearSelection();
        w.Спр->setCurrentItem(row);
        row->setSelected(true);
        w.refillDetail();
        return true;
    }
    return false;
}

}  // namespace listwindow
