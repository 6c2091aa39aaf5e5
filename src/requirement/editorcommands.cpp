/*
 * Works out what the menu-requirement editor shows and does outside its window: caption, extra
 * column width, total cost, closing question, posting and printing. The total is chosen by the day
 * menu's price mode; the two planned modes first reduce the day menu to one eater count per type
 * and then price the lines of the working copy with it. Posting and printing go through
 * replaceable functions held in function-local statics, so they can be swapped at run time. The
 * requirement's poster and printers start with this folder's own functions, while the day menu's
 * printer stays empty until another subsystem sets it.
 */
#include "requirement/editorcommands.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "database/access.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "requirement/posting.h"
#include "requirement/printcommon.h"
#include "requirement/productsprint.h"
#include "shell/documenteditor.h"
#include "requirement/cookcopy.h"
#include "requirement/form299.h"
#include "requirement/okud.h"
#include "requirement/storedruns.h"
#include "shell/listcodes.h"
#include "shell/unavailable.h"
#include "stock/workcopy.h"

#include <cmath>
#include <map>

namespace requirement {

QString EditorCaption(dao::Database& db, long long dayMenuId, long long copyId) {
    QString caption = shell::ListWindowCaption(shell::ListCodeMenuReq);
    if (caption.isEmpty()) caption = QStringLiteral("Меню-требование");  // before the start-up has read the captions
    // The number and date are added only when the day menu's row exists, so a deleted or unknown
    // id still gives a usable caption.
    if (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT nom, ddate FROM day_menu WHERE id = ?1"), {dayMenuId}); !rs->eof())
        caption += QStringLiteral(" № ") + dao::valueText(rs->value(0)) + QStringLiteral(" от ") +
                   dao::toDate(rs->value(1)).toString(QStringLiteral("dd.MM.yyyy"));
    const QVariant nk = db.scalar(QStringLiteral("SELECT nk FROM menutr1 WHERE idm1 = ?1"), {copyId});
    return caption + QStringLiteral(" (") + dao::valueText(nk) + QLatin1Char(')');
}

// The distance beyond 15000 is rounded to a whole number first and then divided as integers,
// dropping the remainder. At 15000 the result is 400, at 15038 still 400, at 15039 it is 401, and
// at 18900 it is 3900 / 39 + 400 = 500. The result therefore jumps from 0 to 400 at the threshold.
int GridExtraWidth(double windowWidth) {
    if (windowWidth < 15000) return 0;
    return int(std::llround(windowWidth - 15000) / 39) + 400;
}

namespace {

// The largest number of eaters of each type on any dish of the day menu.
std::map<qint64, double> largestEaterCounts(dao::Database& db, long long dayMenuId) {
    // A type with no quantity rows in the day menu gets no entry here, and both planned totals
    // skip such a type. Counts are rounded to whole eaters with halves away from zero, so 2.5
    // becomes 3.
    std::map<qint64, double> counts;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT q.id_type_eating, max(q.quantity) FROM quantity_eating AS q JOIN day_menu_point AS d "
                            "ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ?1 GROUP BY q.id_type_eating"),
             {dayMenuId});
         !rs->eof(); rs->moveNext())
        counts[rs->value(0).toLongLong()] = std::round(calc::num(rs->value(1)));
    return counts;
}

std::vector<qint64> copyEaterTypes(dao::Database& db, long long copyId) {
    std::vector<qint64> types;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT DISTINCT id_type_eating FROM menutr_point1 WHERE idm1 = ?1 ORDER BY 1"), {copyId});
         !rs->eof(); rs->moveNext())
        types.push_back(rs->value(0).toLongLong());
    return types;
}

// Planned product prices: every line of the copy once, so each day-menu entry counts at its own
// lines, whatever its output.
double plannedProductsTotal(dao::Database& db, long long copyId, const std::map<qint64, double>& eaters, int roundDigits) {
    // Lines are priced per type as the cost for one eater and then multiplied by that type's
    // count. If a type's lines cost 40 and its largest count is 30, it adds 1200.
    double total = 0;
    for (qint64 type : copyEaterTypes(db, copyId)) {
        const auto q = eaters.find(type);
        if (q == eaters.end() || q->second == 0) continue;
        // Declared inside the loop so each type starts with no rows; rows left from the previous
        // type would be priced again with the wrong eater count.
        std::vector<calc::CostRow> rows;
        for (dao::RecordsetPtr rs = db.openRecordset(
                 QStringLiteral("SELECT id_product, kol, id_card FROM menutr_point1 WHERE idm1 = ?1 AND id_type_eating = ?2"),
                 {copyId, type});
             !rs->eof(); rs->moveNext()) {
            calc::CostRow r;
            r.product = rs->value(0).toLongLong();
            r.bruttto = calc::num(rs->value(1));
            // Both fields take the id of the dish's card, so rows of one dish share the same tag.
            r.tag = r.card = rs->value(2).toLongLong();
            rows.push_back(r);
        }
        // Prices are taken as of today, not as of the day menu's date, so reopening an old copy
        // can give a different total.
        total += calc::PlannedCostOfRows(db, rows, calc::today(), roundDigits) * q->second;
    }
    return total;
}

// Planned dish prices: each day-menu entry of a dish with eaters of the type, at the output of the
// run of lines the builder wrote for it (the k-th entry of a dish reads the dish's k-th run).
double plannedCardsTotal(dao::Database& db, long long dayMenuId, long long copyId, const std::map<qint64, double>& eaters) {
    // A card whose cost is null stays out of the map, and its entries then add nothing below,
    // which differs from failing the whole total.
    std::map<qint64, double> cardCost;
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT DISTINCT c.id, c.cost FROM card_recipes AS c JOIN menutr_point1 AS m ON m.id_card = c.id "
                            "WHERE m.idm1 = ?1"),
             {copyId});
         !rs->eof(); rs->moveNext())
        if (const auto cost = calc::optNum(rs->value(1))) cardCost[rs->value(0).toLongLong()] = *cost;
    double total = 0;
    // Runs for all types are fetched once, before the loop. Looking up a type that has none
    // creates an empty list, so its entries find no run and are skipped.
    std::map<qint64, std::vector<LineRun>> runsByType = WorkCopyLineRuns(db, dayMenuId, copyId);
    for (qint64 type : copyEaterTypes(db, copyId)) {
        const auto q = eaters.find(type);
        if (q == eaters.end()) continue;
        const std::vector<LineRun>& runs = runsByType[type];
        // Counts the entries already met per dish within this type. It restarts for each type
        // because the runs are also kept per type.
        std::map<qint64, int> seen;
        for (dao::RecordsetPtr rs = db.openRecordset(
                 QStringLiteral("SELECT d.id_card_recipe FROM day_menu_point AS d JOIN quantity_eating AS q "
                                "ON q.id_day_menu_point = d.id WHERE d.id_day_menu = ?1 AND q.id_type_eating = ?2 "
                                "AND q.quantity > 0 ORDER BY d.id, q.id"),
                 {dayMenuId, type});
             !rs->eof(); rs->moveNext()) {
            const qint64 dish = rs->value(0).toLongLong();
            // k is the zero-based number of this entry among the dish's entries, and this relies
            // on the query's order by entry id matching the order of the runs. Sorting the query
            // otherwise would pair entries with the wrong outputs.
            int k = seen[dish]++;
            const LineRun* run = nullptr;
            for (const LineRun& r : runs)
                if (r.dish == dish) {
                    // The run is remembered before the count is tested, so a dish with fewer runs
                    // than entries falls back on its last one. With two runs and a third entry, k
                    // starts at 2, passes both runs without reaching the break, and the second run
                    // is used.
                    run = &r;
                    if (k-- == 0) break;
                }
            const auto cost = cardCost.find(dish);
            if (!run || cost == cardCost.end()) continue;
            // The card's cost is taken per 100 of output. A cost of 50 at an output of 200 gives
            // 100 for one eater, and 30 eaters make 3000.
            total += cost->second * run->output / 100 * q->second;
        }
    }
    return total;
}

}  // namespace

double RequirementTotal(dao::Database& db, long long dayMenuId, long long copyId, long long storeId, int roundDigits) {
    const int filtr = int(calc::num(db.scalar(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?1"), {dayMenuId})));
    const std::optional<calc::PriceMode> mode = calc::priceModeOf(WarehouseAccounting(db), filtr);
    if (!mode) return 0;
    // The last-delivery mode is left entirely to the stock code, so the eater counts below are
    // read only for the planned modes.
    if (*mode == calc::PriceMode::LastDelivery) return stock::RequirementCost(db, dayMenuId, copyId, storeId, roundDigits);
    const std::map<qint64, double> eaters = largestEaterCounts(db, dayMenuId);
    return *mode == calc::PriceMode::PlannedProducts ? plannedProductsTotal(db, copyId, eaters, roundDigits)
                                                      : plannedCardsTotal(db, dayMenuId, copyId, eaters);
}

QString TotalText(double total, int roundDigits) { return calc::numberText(dao::roundHalfEven(total, roundDigits)); }

double ReadSumText(const QString& text) {
    return dao::val(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
}

// The change mark is tested first, so closingBySave and approved matter only when nothing was
// changed. An unchanged copy that is approved, or is being closed by saving, gets the default step
// with its empty question. In the unchanged questions there is no cancel button, and answering no
// does nothing.
ClosingStep ClosingDecision(bool vestSkl, bool changed, bool closingBySave, bool approved) {
    static const QString M3 = QStringLiteral(
        "Были внесены изменения в меню-требование. Выполнить расход и сохранить меню-требование? \"Да\" - сохранить "
        "меню-требование и выполнить расход, \"Нет\" - сохранить изменения в меню-требовании, \"Отмена\" - не сохранять "
        "изменения.");
    static const QString M4 = QStringLiteral(
        "Были внесены изменения в меню-требование. Cохранить и утвердить меню-требование? \"Да\" - сохранить "
        "меню-требование и утвердить, \"Нет\" - сохранить изменения в меню-требовании, \"Отмена\" - не сохранять изменения.");
    static const QString M5 =
        QStringLiteral("Данное меню-требование не утверждено. Утвердить меню-требование и выполнить расход?");
    static const QString M6 = QStringLiteral("Данное меню-требование не утверждено. Утвердить меню-требование?");
    using A = CloseAction;
    if (changed)
        return vestSkl ? ClosingStep{M3, ui::YesNoCancel, A::Post, A::SaveKeepMenu, A::Nothing}
                       : ClosingStep{M4, ui::YesNoCancel, A::SaveApproved, A::SaveNotApproved, A::Nothing};
    if (closingBySave || approved) return {};
    return vestSkl ? ClosingStep{M5, ui::YesNo, A::Post, A::Nothing, A::Nothing}
                   : ClosingStep{M6, ui::YesNo, A::SaveApproved, A::Nothing, A::Nothing};
}

// Only exactly -1 turns accounting on; a stored 1 counts as off.
bool WarehouseAccounting(dao::Database& db) { return calc::num(db.scalar(QStringLiteral("SELECT vestskl FROM inf"))) == -1; }

// --- seams ---

namespace {

// The posting of this folder: the expense over the batches, then the expense in its editor.
bool postAndShowExpense(dao::Database& db, PostRequest& request) {
    PostCtx ctx;
    ctx.dayMenuId = request.dayMenuId;
    ctx.workCopyId = request.copyId;
    ctx.requirementId = request.requirementId;
    ctx.storeId = request.storeId;
    ctx.cost = request.cost;
    const PostResult result = postRequirement(db, ctx);
    if (!result.posted) return false;
    // The stored requirement's id is written back into the caller's request, so the caller must
    // keep using that same object after posting. When nothing was posted the request is left as it
    // was.
    request.requirementId = result.requirementId;
    shell::OpenDocumentEditor(shell::ListCodeExpense, result.expenseId);
    return true;
}

// Returns a reference to the one shared function object, which lets the setter replace it by
// assignment. Being a local static, it is built on first use and does not depend on the order in
// which other files' globals are initialised.
RequirementPoster& poster() {
    static RequirementPoster p = postAndShowExpense;
    return p;
}

DayMenuPrinter& dayMenuPrinter() {
    static DayMenuPrinter p;
    return p;
}

// The printouts of this folder.
std::map<RequirementPrintout, RequirementPrinter> ownPrinters() {
    return {
        {RequirementPrintout::Products, [](dao::Database& db, const RequirementPrintContext& c) { PrintRequirementProducts(db, c); }},
        {RequirementPrintout::Form299, [](dao::Database& db, const RequirementPrintContext& c) { PrintForm299(db, c); }},
        {RequirementPrintout::Okud, [](dao::Database& db, const RequirementPrintContext& c) { PrintRequirementOkud(db, c); }},
        {RequirementPrintout::Cook, [](dao::Database& db, const RequirementPrintContext& c) { PrintCookCopy(db, c); }},
    };
}

std::map<RequirementPrintout, RequirementPrinter>& printers() {
    static std::map<RequirementPrintout, RequirementPrinter> p = ownPrinters();
    return p;
}

}  // namespace

// An empty function is replaced by the default here, so clearing an override restores normal
// posting.
void SetRequirementPoster(RequirementPoster p) { poster() = p ? std::move(p) : RequirementPoster(postAndShowExpense); }

bool PostRequirement(dao::Database& db, PostRequest& request) {
    if (!poster()) {
        shell::ShowNotAvailable();
        return false;
    }
    return poster()(db, request);
}

void SetRequirementPrinter(RequirementPrintout which, RequirementPrinter printer) {
    if (!printer) {
        // The defaults are built afresh because the shared table may already hold a replacement
        // for this entry.
        const auto own = ownPrinters();
        const auto it = own.find(which);
        if (it != own.end()) printer = it->second;
    }
    if (printer) printers()[which] = std::move(printer);
    else printers().erase(which);
}

RequirementPrintout PrintoutFor(int kind, int schab) {
    // The kind is tested before the option, so the cook's copy is chosen whatever schab holds.
    if (kind == 1) return RequirementPrintout::Cook;
    if (schab == 1) return RequirementPrintout::Form299;
    if (schab == 2) return RequirementPrintout::Okud;
    return RequirementPrintout::Products;
}

void PrintRequirement(dao::Database& db, int kind, const RequirementPrintContext& context) {
    // A named object declared first lives until the function is left, so its scope also covers the
    // early return and a printer that throws.
    const ui::ProgressTextScope progressEnds(kPrintProgressText);
    const int schab = int(calc::num(db.scalar(QStringLiteral("SELECT schab FROM inf"))));
    const auto it = printers().find(PrintoutFor(kind, schab));
    if (it == printers().end()) {
        shell::ShowNotAvailable();
        return;
    }
    it->second(db, context);
}

// Passing an empty function removes the printer, after which printing the day menu shows the
// not-available message again.
void SetDayMenuPrinter(DayMenuPrinter printer) { dayMenuPrinter() = std::move(printer); }

void PrintDayMenu(dao::Database& db, const DayMenuPrintRequest& request) {
    if (!dayMenuPrinter()) {
        shell::ShowNotAvailable();
        return;
    }
    dayMenuPrinter()(db, request);
}

}  // namespace requirement
