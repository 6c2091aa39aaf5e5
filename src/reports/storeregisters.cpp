// What each store register asks through the parameter dialog before it prints.

#include "reports/storeregisters.h"

#include "calc/common.h"
#include "platform/ui/messages.h"
#include "database/access.h"
#include "reports/families.h"
#include "reports/reportsheet.h"
#include "shell/frminput.h"
#include "shell/unavailable.h"

#include <algorithm>

namespace reports {

namespace {

using shell::Report;

// What a register asks besides its dates.
enum Ask : unsigned {
    AskStore = 1,        // a store, or all of them
    AskOneStore = 2,     // one store
    AskGroup = 4,        // a product group, or all of them
    AskSupplier = 8,     // one supplier
};

// One register's row in kAsks: RunStoreRegister builds the dialog from it and later reads the
// answers back by the same row.
struct AskRow {
    Report report;
    int mode;  // the dialog's mode: a period, a day or the statement's settings
    // Ask bits or-ed together, so AskStore | AskGroup is 1 + 4 = 5 and each list is tested with
    // its own bit.
    unsigned asks;
};

// A report without a row here is answered as not available. The two turnover statements carry no
// store bit because their stores go into the dialog's main rows, not into a further list.
const AskRow kAsks[] = {
    {Report::GoodsJournal, shell::InputPeriod, AskStore | AskGroup},
    {Report::StockRegister, shell::InputPeriod, AskStore | AskGroup},
    {Report::BalancesAtDate, shell::InputDay, AskStore | AskGroup},
    {Report::MaterialBook, shell::InputPeriod, AskStore | AskGroup},
    {Report::Turnover, shell::InputStatement, AskGroup},
    {Report::TurnoverOkud, shell::InputStatement, AskGroup},
    {Report::TurnoverBySupplier, shell::InputPeriod, AskStore},
    {Report::SupplierCard, shell::InputPeriod, AskSupplier},
    {Report::TransferNote, shell::InputPeriod, AskOneStore},
    {Report::Comparison, shell::InputDay, AskStore | AskGroup},
    {Report::Inventory, shell::InputDay, AskStore | AskGroup},
};

// The query must select the id first and the name second. With allText the result has at least one
// row; with nullptr it is empty when the query finds nothing, which the caller has to check.
std::vector<shell::InputRow> rowsOf(dao::Database& db, const QString& sql, const char* allText) {
    std::vector<shell::InputRow> rows;
    // Id 0 stands for no restriction and cannot be taken for a chosen record.
    if (allText) rows.push_back({QString::fromUtf8(allText), 0});
    for (dao::RecordsetPtr rs = db.openRecordset(sql); !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(1).toString(), rs->value(0).toLongLong()});
    return rows;
}

}  // namespace

// Looks the report up in kAsks, asks through the dialog, turns the answers into a RegisterRequest
// and prints it. The second argument is ignored.
void RunStoreRegister(Report report, std::optional<bool>) {
    const AskRow* ask = nullptr;
    for (const AskRow& row : kAsks)
        if (row.report == report) ask = &row;
    if (!ask || !database::Db) {
        shell::ShowNotAvailable();
        return;
    }
    dao::Database& db = *database::Db;
    const QString title = registerTitle(report);

    shell::InputRequest in;
    in.mode = ask->mode;
    in.caption = title;
    in.preset = ThisMonthUpToToday();
    // In this mode reportDate is the single day asked for, so today replaces what the preset
    // period put there.
    if (ask->mode == shell::InputDay) in.preset.reportDate = calc::today();
    // The store picked from these rows comes back as chosenId, apart from choiceIds.
    if (ask->mode == shell::InputStatement) in.rows = StoreChoices(db, true);
    // The further lists, in the order their ids come back.
    std::vector<unsigned> order;
    // Each list added to in.choices needs its push to order in the same step, since the answers
    // are told apart by position alone.
    if (ask->asks & (AskStore | AskOneStore)) {
        std::vector<shell::InputRow> stores = StoreChoices(db, (ask->asks & AskStore) != 0);
        if (stores.empty()) {
            ui::msgBox(QStringLiteral("Нет ни одного склада. Сначала заполните справочник \"Склады\"."), ui::OkOnly | ui::Exclamation,
                       ui::appTitle());
            return;
        }
        in.choices.push_back({QStringLiteral("Склад:"), std::move(stores), 0});
        // AskStore is pushed for AskOneStore too: both answers end in storeId, so the loop below
        // needs one case for them.
        order.push_back(AskStore);
    }
    if (ask->asks & AskGroup) {
        in.choices.push_back({QStringLiteral("Группа продуктов:"),
                              rowsOf(db, QStringLiteral("SELECT id, pname FROM product_group ORDER BY pname, id"), "Все группы"), 0});
        order.push_back(AskGroup);
    }
    if (ask->asks & AskSupplier) {
        // No row for all suppliers is offered, so an empty table leaves nothing to choose and the
        // run ends before the dialog.
        std::vector<shell::InputRow> suppliers = rowsOf(db, QStringLiteral("SELECT id, sname FROM supplier ORDER BY sname, id"), nullptr);
        if (suppliers.empty()) {
            ui::msgBox(QStringLiteral("Нет ни одного поставщика. Сначала заполните справочник \"Поставщики\"."),
                       ui::OkOnly | ui::Exclamation, ui::appTitle());
            return;
        }
        in.choices.push_back({QStringLiteral("Поставщик:"), std::move(suppliers), 0});
        order.push_back(AskSupplier);
    }
    const shell::InputResult got = shell::RunInputDialog(in);
    if (!got.answered) return;

    RegisterRequest request;
    request.report = report;
    StoreQuery& q = request.query;
    // A day register sets only the end of the range; from keeps its default, as in
    // PrintBalancesAt.
    if (ask->mode == shell::InputDay) {
        q.to = got.reportDate;
    } else {
        q.from = got.reportDate;
        q.to = got.reportDate2;
    }
    // In the other modes withSum and withQuantity keep their default of true.
    if (ask->mode == shell::InputStatement) {
        q.storeId = got.chosenId > 0 ? got.chosenId : 0;
        request.withSum = got.withSum;
        request.withQuantity = got.withQuantity;
    }
    // For the goods journal order is {AskStore, AskGroup}, so choiceIds {3, 0} give store 3 and
    // all groups. The second bound covers a dialog that returns fewer ids than lists.
    for (size_t i = 0; i < order.size() && i < got.choiceIds.size(); ++i) {
        // A negative id becomes 0, the same as choosing all.
        const long long id = std::max(0LL, got.choiceIds[i]);
        if (order[i] == AskStore) q.storeId = id;
        if (order[i] == AskGroup) q.groupId = id;
        if (order[i] == AskSupplier) q.supplierId = id;
    }
    // Here 0 cannot mean all, so an answer clamped to 0 above is refused before printing.
    if ((ask->asks & AskSupplier) && q.supplierId == 0) {
        ui::msgBox(QStringLiteral("Не выбран поставщик."), ui::OkOnly | ui::Exclamation, ui::appTitle());
        return;
    }
    PrintStoreRegister(db, request);
}

// The caller fixes the store and products, so the dialog asks only for the period and kAsks is not
// consulted. Without an open database it returns silently.
void RunGoodsJournalFor(long long storeId, const std::set<long long>& productIds) {
    if (!database::Db) return;
    shell::InputRequest in;
    in.mode = shell::InputPeriod;
    in.caption = registerTitle(Report::GoodsJournal);
    in.preset = ThisMonthUpToToday();
    const shell::InputResult got = shell::RunInputDialog(in);
    if (!got.answered) return;
    RegisterRequest request;
    request.report = Report::GoodsJournal;
    request.query.from = got.reportDate;
    request.query.to = got.reportDate2;
    request.query.storeId = storeId;
    request.query.productIds = productIds;
    PrintStoreRegister(*database::Db, request);
}

// Asks nothing: the date goes straight into the query's end.
void PrintBalancesAt(long long storeId, const QDate& date) {
    if (!database::Db) return;
    RegisterRequest request;
    request.report = Report::BalancesAtDate;
    request.query.to = date;
    request.query.storeId = storeId;
    PrintStoreRegister(*database::Db, request);
}

}  // namespace reports
