#include "listwindow/derived.h"

#include "calc/common.h"
#include "database/access.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/recordcommands.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "shell/documenteditor.h"
#include "shell/frminput.h"
#include "shell/listcodes.h"
#include "shell/numbering.h"
#include "shell/state.h"
#include "shell/unavailable.h"
#include "stock/documents.h"

#include <QComboBox>
#include <QTreeWidget>

namespace listwindow {

namespace {

void tell(const char* text, int icon) { ui::msgBox(QString::fromUtf8(text), ui::OkOnly | icon, ui::appTitle()); }

// The approved, undelivered order the user chooses; none after Cancel or a message.
std::optional<long long> chooseOpenOrder() {
    shell::InputRequest request;
    request.mode = shell::InputOrder;
    request.caption = QStringLiteral("Приход по заказу");
    request.comboCode = 17;
    request.preset.chosenId = -1;
    request.prepare = [](shell::frmInput& f) {
        if (f.Cm1->count() > 0) return true;
        tell(kNoOpenOrdersText, ui::Exclamation);
        return false;
    };
    const shell::InputResult chosen = shell::RunInputDialog(request);
    if (!chosen.answered) return std::nullopt;
    if (chosen.chosenId == -1) {
        tell(kNoOrderChosenText, ui::Exclamation);
        return std::nullopt;
    }
    return chosen.chosenId;
}

// Makes the receipt of the order and opens it; true when a receipt was made.
bool receiptFromOrderOpened(long long orderId) {
    if (!database::Db) return false;
    const std::optional<long long> receipt = ReceiptFromOrder(*database::Db, orderId, calc::today());
    if (!receipt) return false;
    ReceiveOrder(*database::Db, orderId, *receipt);
    return true;
}

// The total of eaters entered on the day menu's dishes is above 0.
bool hasEaters(dao::Database& db, long long dayMenuId) {
    const QVariant total = db.scalar(QStringLiteral("SELECT sum(q.quantity) FROM day_menu_point AS d "
                                                    "JOIN quantity_eating AS q ON q.id_day_menu_point = d.id "
                                                    "WHERE d.id_day_menu = ?1"),
                                     {dayMenuId});
    return !total.isNull() && total.toDouble() != 0;
}

// A day menu's requirement from the day menus' journal; the day menu shows its expense as not
// made once a working copy was built for it.
void requirementOfDayMenu(frmSprav& w, long long dayMenuId) {
    if (!database::Db) return;
    if (!hasEaters(*database::Db, dayMenuId)) return tell(kNoEatersText, ui::Exclamation);
    if (!OpenRequirement(dayMenuId, 0)) return;
    database::Db->execute(QStringLiteral("UPDATE day_menu SET status = 0 WHERE id = ?1"), {dayMenuId});
    w.ref();
}

}  // namespace

bool OpenRequirement(long long dayMenuId, long long requirementId) {
    if (!Services().RequirementFromDayMenu) {
        shell::ShowNotAvailable();
        return false;
    }
    try {
        return Services().RequirementFromDayMenu(dayMenuId, requirementId);
    } catch (const std::exception& e) {
        calc::ReportCalcError(e);
        return false;
    }
}

void AddRequirement(frmSprav&) {
    shell::InputRequest request;
    request.mode = shell::InputListRow;
    request.caption = ui::appTitle();
    request.listCaption = QStringLiteral("Выберите меню на день:");
    request.comboCode = 39;
    request.prepare = [](shell::frmInput& f) {
        if (f.Cm1->count() > 0) return true;
        tell(kNoDayMenusText, ui::Exclamation);
        return false;
    };
    const shell::InputResult chosen = shell::RunInputDialog(request);
    if (!chosen.answered) return;
    if (chosen.chosenId == -1) return tell(kNoDayMenuChosenText, ui::Exclamation);
    OpenRequirement(chosen.chosenId, 0);
}

std::optional<long long> ReceiptFromOrder(dao::Database& db, long long orderId, const QDate& today) {
    auto order = db.openRecordset(QStringLiteral("SELECT status, status1, sum, id_supplier FROM orders WHERE id = ?1"), {orderId});
    if (order->eof()) return std::nullopt;
    if (order->value(0).toInt() != -1) {
        tell(kOrderNotApprovedText, ui::Information);
        return std::nullopt;
    }
    if (order->value(1).toInt() == -1) {
        tell(kOrderDeliveredText, ui::Information);
        return std::nullopt;
    }
    const QString number = shell::NextDocumentNumber(shell::ListCodeReceipt, today);
    dao::Transaction transaction(db);
    db.execute(QStringLiteral("INSERT INTO receipt (rdate, sum, id_supplier, №docum, status) VALUES (?1, ?2, ?3, ?4, -1)"),
               {today, order->value(2), order->value(3), number});
    const long long receipt = db.lastInsertId();
    auto lines = db.openRecordset(
        QStringLiteral("SELECT op.id_product, op.quantity, op.IDSS, op.cost, op.id_ed_izmer, p.time_storage, p.time_period "
                       "FROM order_point AS op LEFT JOIN products AS p ON p.id = op.id_product "
                       "WHERE op.id_orders = ?1 ORDER BY op.id"),
        {orderId});
    for (; !lines->eof(); lines->moveNext()) {
        const std::optional<QDate> sellBy = stock::SellByDate(lines->value(5), lines->value(6), today);
        db.execute(QStringLiteral("INSERT INTO storage (id_product, quantity, id_receipt, IDSS, date_realization, cost, "
                                  "id_ed_izmer, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)"),
                   {lines->value(0), lines->value(1), receipt, lines->value(2), sellBy ? QVariant(*sellBy) : QVariant(),
                    lines->value(3), lines->value(4)});
    }
    transaction.commit();
    return receipt;
}

void ReceiveOrder(dao::Database& db, long long orderId, long long receiptId) {
    shell::OpenDocumentEditor(shell::ListCodeReceipt, receiptId, false, false, true);
    // A receipt turned into a draft in the editor leaves the order to be received again.
    if (db.scalar(QStringLiteral("SELECT status FROM receipt WHERE id = ?1"), {receiptId}).toInt() == -1)
        db.execute(QStringLiteral("UPDATE orders SET status1 = -1 WHERE id = ?1"), {orderId});
}

void AddReceipt(frmSprav& w) {
    if (ui::msgBox(QString::fromUtf8(kReceiveOrderQuestion), ui::YesNo | ui::Exclamation | ui::DefaultButton2, ui::appTitle()) !=
        ui::Yes) {
        HandOverToEditor({.CurrentDocumentId = 0});
        OpenEditorOn(w, w.Спр, true, false);
        return;
    }
    const std::optional<long long> order = chooseOpenOrder();
    if (!order) return;
    if (receiptFromOrderOpened(*order)) w.ref();
}

void CreateOnBasisCommand(frmSprav& w) {
    if (w.Спр->topLevelItemCount() == 0) return tell(kNoDocumentsText, ui::Exclamation);
    long long id = 0;
    if (!MasterRowKey(w, w.Спр->currentItem(), &id)) return;
    if (w.ListKind() == shell::ListCodeOrders) {
        if (receiptFromOrderOpened(id)) w.ref();
        return;
    }
    if (w.ListKind() == shell::ListCodeDayMenu) requirementOfDayMenu(w, id);
}

}  // namespace listwindow
