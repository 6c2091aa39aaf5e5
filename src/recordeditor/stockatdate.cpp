// The stock of a batch at the date of the document of a line.

#include "recordeditor/stockatdate.h"

#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"
#include "stock/balance.h"

#include <QLineEdit>
#include <QLocale>

namespace recordeditor {

namespace {

// The batch's balance at the end of the day, in existing stores only; empty when it does not count.
std::optional<double> batchBalance(dao::Database& db, long long batchId, const QDate& date, long long excludedExpense) {
    stock::BalanceQuery q;
    q.date = date;
    q.excludedExpenseId = excludedExpense;
    q.knownStoresOnly = true;
    // Searches the balances of the whole day for the one batch. A batch missing from the list
    // gives an empty result, which callers keep apart from a balance of 0.
    for (const stock::BatchBalance& b : stock::batchBalances(db, q))
        if (b.batchId == batchId) return b.balance;
    return std::nullopt;
}

// SUM over no matching rows gives Null, which must count as nothing taken.
double sumOrZero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Fixed rather than taken from the system, so month names and the decimal comma match the Russian
// message texts.
QLocale russian() { return QLocale(QLocale::Russian, QLocale::Russia); }

// Puts the focus on the quantity field with its text selected.
void selectQuantity(const frmSD1& form, int field) {
    if (QLineEdit* e = form.text(field)) {
        e->setFocus();
        e->selectAll();
    }
}

constexpr int kBatchField = 0;
constexpr int kExpenseQuantityField = 2;

}  // namespace

// Leaves the whole document out of the balance, then subtracts its other lines of the same batch.
// The line's own stored quantity is in neither figure, so it can be edited freely: with 10 left
// without the document and 4 on its other lines, 6 are available.
std::optional<double> expenseLineStock(dao::Database& db, long long batchId, const QDate& date, long long documentId,
                                       long long ownLineId) {
    std::optional<double> balance = batchBalance(db, batchId, date, documentId);
    if (!balance) return balance;
    const QVariant taken = db.scalar(QStringLiteral("SELECT SUM(quantity) FROM expense WHERE id_expence_docum = ?1 "
                                                    "AND id_storage = ?2 AND id <> ?3"),
                                     {documentId, batchId, ownLineId});
    return *balance - sumOrZero(taken);
}

// Works the other way round from expenseLineStock: the balance already contains the line's stored
// write-off, so that is added back. A balance of 7 after an own write-off of 3 gives 10.
std::optional<double> writeOffLineStock(dao::Database& db, long long batchId, const QDate& date, long long ownLineId) {
    std::optional<double> balance = batchBalance(db, batchId, date, -1);
    if (!balance || ownLineId == 0) return balance;
    // Adds back only what lowered this balance: a line moved to another batch, or one whose
    // document has another status or a later date, gives no row and so 0. The bound is the start
    // of the next day, so a document with a time of day on the date itself still matches.
    const QVariant own = db.scalar(QStringLiteral("SELECT w.quantity FROM spisanie_point AS w "
                                                  "JOIN spisanie AS d ON d.id = w.id_spisanie "
                                                  "WHERE w.id = ?1 AND w.id_storage = ?2 AND d.status = -1 AND d.wdate < ?3"),
                                   {ownLineId, batchId, date.addDays(1).toString(Qt::ISODate)});
    return *balance + sumOrZero(own);
}

// An empty balance ends in a refusal the user cannot override, while a shortage can be accepted.
StockVerdict confirmStock(const std::optional<double>& available, double entered, const QDate& date) {
    if (!available) {
        ui::msgBox(QStringLiteral("На складе на ") + russian().toString(date, QStringLiteral("dd MMMM yyyy")) +
                       QStringLiteral("г. нет данного продукта!"),
                   ui::OkOnly | ui::Exclamation, ui::appTitle());
        return StockVerdict::NotCounted;
    }
    // Rounding removes the binary residue of sums, so 2.9999999996 becomes 3 and an entry of 3
    // passes without a question.
    const double rounded = dao::roundHalfEven(*available, 3);
    if (entered <= rounded) return StockVerdict::Enough;
    const QString text = QStringLiteral("На складе не хватает продукта либо вы неправильно заполнили поле Количество! "
                                        "Доступно: ") +
                         russian().toString(rounded, 'f', QLocale::FloatingPointShortest) +
                         QStringLiteral(" единиц продукта. Продолжить?");
    // The second button, No, is the default, so pressing Enter does not accept the shortage.
    const int answer = ui::msgBox(text, ui::YesNo | ui::Exclamation | ui::DefaultButton2, ui::appTitle());
    return answer == ui::Yes ? StockVerdict::Enough : StockVerdict::Declined;
}

namespace {

// The outcome of a verdict for the dialog: a declined shortage returns to the quantity.
bool acceptStock(StockVerdict verdict, const frmSD1& form, int quantityField) {
    // Only a declined shortage moves the focus, as no other quantity would help with a batch that
    // is not counted.
    if (verdict == StockVerdict::Declined) selectQuantity(form, quantityField);
    return verdict == StockVerdict::Enough;
}

}  // namespace

StepResult checkExpenseStock(SaveRun& run) {
    const long long batch = run.form.chosenId(kBatchField);
    const QDate date = run.form.LineDate;
    const StockVerdict verdict = confirmStock(expenseLineStock(run.db, batch, date, run.form.request.CurrentDocumentId, run.ownId),
                                              fieldNumber(run.form, kExpenseQuantityField), date);
    return acceptStock(verdict, run.form, kExpenseQuantityField) ? StepResult::Next : StepResult::Refused;
}

bool checkWriteOffStock(SaveRun& run) {
    const int quantityField = run.form.FieldIndexByCaption(QStringLiteral("Количество"));
    const long long batch = run.form.chosenId(kBatchField);
    if (batch == 0) return run.refuse(QStringLiteral("Выберите партию продукта!"), kBatchField) == StepResult::Next;
    // The request's date stands in when the form has no valid line date.
    const QDate date = run.form.LineDate.isValid() ? run.form.LineDate : run.form.request.LineEditorDate;
    const StockVerdict verdict =
        confirmStock(writeOffLineStock(run.db, batch, date, run.ownId), fieldNumber(run.form, quantityField), date);
    return acceptStock(verdict, run.form, quantityField);
}

}  // namespace recordeditor
