#include "autoorder/autoorder.h"

#include "calc/common.h"
#include "calc/recipes.h"
#include "shell/documenteditor.h"
#include "shell/listcodes.h"
#include "shell/numbering.h"
#include "stock/writeoff.h"
#include "platform/ui/messages.h"
#include "shell/startupsettings.h"

namespace autoorder {

namespace {

const QString kNoPlanMenu = QStringLiteral(
    "Невозможно выполнить автоматический заказ продуктов питания, так как не заполнен справочник \"План-меню\".");

bool settingOn(dao::Database& db, const char* field) {
    return dao::val(dao::valueText(db.scalar(QStringLiteral("SELECT %1 FROM INF ORDER BY IDLU LIMIT 1").arg(QLatin1String(field))))) != 0;
}

// The first parameter row's number of days, capped at kMaxDaysAhead in the table.
void capDaysAhead(dao::Database& db) {
    auto first = db.openRecordset(QStringLiteral("SELECT IDAvt, day FROM AVTZAK ORDER BY IDAvt LIMIT 1"));
    if (first->eof()) return;
    if (dao::val(dao::valueText(first->value(1))) > kMaxDaysAhead)
        db.execute(QStringLiteral("UPDATE AVTZAK SET day = ?1 WHERE IDAvt = ?2"), {kMaxDaysAhead, first->value(0)});
}

// The number of days of the first parameter row with eaters; nothing when no row has any.
std::optional<int> daysAheadWithEaters(dao::Database& db) {
    auto rs = db.openRecordset(QStringLiteral("SELECT a.day FROM AVTZAK a JOIN AVTZAK_POINT p ON a.IDAvt = p.IDAvt "
                                              "WHERE p.kol > 0 ORDER BY a.IDAvt, p.IDAP LIMIT 1"));
    if (rs->eof()) return std::nullopt;
    return int(dao::val(dao::valueText(rs->value(0))));
}

// Whether the latest approved automatic order still covers days after today.
bool previousOrderStillCovers(dao::Database& db, int daysAhead, const QDate& today) {
    const QDate last = dao::toDate(db.scalar(QStringLiteral(
        "SELECT max(o.odate) FROM ZAKAZ z JOIN orders o ON o.id = z.id_orders WHERE o.status = -1")));
    if (!last.isValid()) return false;
    // Year, month and day plus the days ahead, a day past the month's end rolling over.
    const QDate due = QDate(last.year(), last.month(), 1).addDays(last.day() - 1 + daysAhead);
    return due > today;
}

}  // namespace

int AutoOrderUi::message(const QString& text, int style) { return ui::msgBox(text, style); }

void AutoOrderUi::openDocument(int listCode, long long id) {
    // The program opens the order itself; the editor then totals its lines as it loads.
    shell::OpenDocumentEditor(listCode, id, false, false, listCode == shell::ListCodeOrders);
}

AutoOrderUi& defaultUi() {
    static AutoOrderUi ui;
    return ui;
}

void AutoOrder(dao::Database& db, AutoOrderUi& win) {
    if (!settingOn(db, "VestSkl")) return;
    capDaysAhead(db);
    const auto daysAhead = daysAheadWithEaters(db);
    if (!daysAhead) return;
    const QDate today = calc::today();
    if (previousOrderStillCovers(db, *daysAhead, today)) return;
    if (db.scalar(QStringLiteral("SELECT count(id) FROM plan_menu")).toLongLong() == 0) {
        win.message(kNoPlanMenu, ui::Exclamation);
        return;
    }
    win.message(kOrderNeeded, ui::Information | ui::OkOnly);
    if (!settingOn(db, "AvtSpis")) {
        const auto writeOff = stock::WriteOffExpiredBatches(
            db, today, [&] { return shell::NextDocumentNumber(shell::ListCodeSpisanie, today); }, shell::settings().RoundDigits);
        if (writeOff) win.openDocument(shell::ListCodeSpisanie, *writeOff);
    }
    ComposeOrder(db, win, today);
}

std::optional<long long> ComposeOrder(dao::Database& db, AutoOrderUi& win, const QDate& today) {
    FillStockAtToday(db, today);
    const auto chosen = ChooseOrderDays(db, win);
    if (!chosen) return std::nullopt;
    std::optional<long long> order;
    try {
        // All or nothing: a half-composed order would look like a true one.
        dao::Transaction tr(db);
        calc::Expansion expansion(db);
        for (const ChosenDay& day : *chosen) {
            FillNeedPerProduct(db, expansion, day, today);
            TakeNeedFromStock(db);
        }
        order = WriteOrder(db, *chosen, today);
        tr.commit();
    } catch (const std::exception& e) {
        win.message(calc::errorText(e), ui::OkOnly | ui::Exclamation);
        return std::nullopt;
    }
    if (!order) {
        win.message(kStockSuffices, ui::Information | ui::OkOnly);
        return std::nullopt;
    }
    win.openDocument(shell::ListCodeOrders, *order);
    return order;
}

}  // namespace autoorder
