/*
 * Fills empty document tables with one linked set of samples, from a day menu through requirement,
 * order, receipt and expense to a write-off. FillSampleDocuments() walks kSteps inside one
 * transaction: a step builds a SampleStep whose values are a single apostrophe-separated text,
 * InsertSampleRows() cuts that text into rows and writes them through RowWriter, and the step's
 * after function, if it has one, works out totals. Steps read back what earlier ones wrote and
 * refer to documents by id 1, so their order matters. SeedState carries the date, the choice of
 * menu and the working copy's id from step to step.
 */
#include "newdatabase/sampledocs.h"

#include "calc/common.h"
#include "calc/costs.h"
#include "database/menutype.h"
#include "documents/open.h"
#include "documents/totals.h"
#include "newdatabase/rows.h"
#include "recordeditor/save.h"
#include "shell/sampledb.h"
#include "stock/balance.h"
#include "stock/documents.h"
#include "stock/workcopy.h"
#include "shell/startupsettings.h"

#include <QLocale>

#include <algorithm>
#include <vector>

namespace newdatabase {
namespace {

// Parts the values in a step's text. It has no escape, so no value may contain an apostrophe.
const QChar kSeparator = QLatin1Char('\'');
// Has to keep ten characters with two slashes, because isDateForm() knows a date by that shape.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
// The most that the sample write-off takes; a smaller balance is taken whole.
constexpr double kWriteOffQuantity = 5;
// The balances are compared as the stock engine shows them.
constexpr int kBalanceDigits = 3;

// The tables the steps write. They must be empty: the steps name their rows by the ids 1, 2 …
// that an empty table gives.
const char* const kTargetTables[] = {"day_menu",      "day_menu_point", "quantity_eating", "MENUTM",
                                     "MENUTR",        "MENUTR_POINT",   "orders",          "order_point",
                                     "receipt",       "storage",        "expence_docum",   "expense",
                                     "spisanie",      "spisanie_point", "supplier",        "vitamin_report",
                                     "PLSTOIM"};

// What the prologue finds and what the steps hand on.
struct SeedState {
    SeedState(dao::Database& database, const RequirementBuilder& build, const QDate& date)
        : db(database), builder(build), today(date) {}
    dao::Database& db;
    // Held by reference like db, so both must outlive the state.
    const RequirementBuilder& builder;
    QDate today;
    // Chooses where the dishes come from: the first planned day when true, a search by dishWords
    // when false. Without a plan plannedCosts() gives no rows.
    bool planPresent = false;
    qint64 sampleMenuType = 0;
    qint64 firstPlannedDay = 0;
    QStringList dishWords;
    // Set by requirementLines() and needed until afterBatches() has priced the requirement from
    // the working copy.
    long long workCopyId = 0;

    QString date() const { return today.toString(kDateFormat); }
};

// The value string of rows built piece by piece: every row is appended with its own leading
// apostrophe, which the first row then drops.
class RowValues {
public:
    void add(const QStringList& row) { text_ += kSeparator + row.join(kSeparator); }
    // Rows {7, 1, 2} and {9, 1, 2} collect as '7'1'2'9'1'2 and come out without the first
    // apostrophe. With no rows the text is empty, and InsertSampleRows() then writes nothing.
    QString text() const { return text_.mid(1); }

private:
    QString text_;
};

// Looks at the shape only: 05/03/2024 has ten characters, and eight without its slashes. Other
// text of that shape passes too and is turned down by dateFormValue().
bool isDateForm(const QString& v) { return v.size() == 10 && QString(v).remove(QLatin1Char('/')).size() == 8; }

// A value of the date form as its field takes it: a date for a date field, the day/month/year
// text for a text field.
QVariant dateFormValue(const dao::FieldDef& field, const QString& v) {
    const QDate date = QDate::fromString(v, QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        throw dao::DaoError(dao::errConversion, QStringLiteral("Значение %1 не является датой").arg(v));
    if (field.type == dao::dbText || field.type == dao::dbMemo) return date.toString(kDateFormat);
    return date;
}

// Throws at the first table that holds a row. It is called ahead of the steps, so nothing has been
// inserted by then.
void checkTargetsEmpty(dao::Database& db) {
    for (const char* table : kTargetTables) {
        const QString name = QString::fromUtf8(table);
        if (db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(name)).toLongLong() > 0)
            throw dao::DaoError(dao::errGeneric, QStringLiteral("таблица %1 уже содержит строки").arg(name));
    }
}

// Runs under quietly(), so a failed query leaves the fields it had not reached at their defaults.
// If the first count fails, there is no plan, no dish word and menu type 0.
void prologue(SeedState& s) {
    s.planPresent = s.db.scalar(QStringLiteral("SELECT count(*) FROM plan_menu")).toLongLong() > 0;
    if (s.planPresent) {
        // One day supplies both the dishes for dayMenuLines() and the menu type whose eaters and
        // planned costs are used later. With no days both stay 0.
        if (dao::RecordsetPtr rs = s.db.openRecordset(QStringLiteral("SELECT id, id_type_menu FROM days ORDER BY id LIMIT 1"));
            !rs->eof()) {
            s.firstPlannedDay = rs->value(0).toLongLong();
            s.sampleMenuType = rs->value(1).toLongLong();
        }
        return;
    }
    s.sampleMenuType = 1;
    s.dishWords = {QStringLiteral("суп"), QStringLiteral("каша"), QStringLiteral("хлеб"), QStringLiteral("чай")};
}

// --- the steps, each giving its table's rows ---

SampleStep dayMenu(SeedState& s) {
    // Menu type 1 and the total are as written; the total is replaced once prices exist.
    return {QStringLiteral("day_menu"),
            {"ddate", "status", "comment", "id_type_menu", "nom", "filtr", "idd_tm", "SUM"},
            {0, 0, 0, 0, 0, 0, 0, 1},
            s.date() + QStringLiteral("'1''1'1'0'1*1'1045.5")};
}

// Without a plan-menu and without meals, the dishes are served at "ОБЕД".
void ensureMeal(dao::Database& db) {
    if (db.scalar(QStringLiteral("SELECT count(*) FROM eating")).toLongLong() > 0) return;
    db.execute(QStringLiteral("INSERT INTO eating (ename, TIME) VALUES (?1, ?2)"),
               {QStringLiteral("ОБЕД"), QStringLiteral("8:00:00")});
}

SampleStep dayMenuLines(SeedState& s) {
    SampleStep step{QStringLiteral("day_menu_point"), {"id_card_recipe", "id_day_menu", "id_eating"}, {0, 0, 0}, {}};
    RowValues rows;
    if (s.planPresent) {
        for (dao::RecordsetPtr rs = s.db.openRecordset(
                 QStringLiteral("SELECT id_card_recipes, id_eating, id_type_meal FROM plan_menu WHERE id_day = ?1 ORDER BY id"),
                 {s.firstPlannedDay});
             !rs->eof(); rs->moveNext()) {
            // An id_eating of 0 sends the choice to id_type_meal: 0 and 3 give meal 3. A null
            // id_eating stays null and becomes an empty value, which leaves the column unset.
            const QVariant meal = !rs->value(1).isNull() && rs->value(1).toLongLong() == 0 ? rs->value(2) : rs->value(1);
            rows.add({sampleValue(rs->value(0)), QStringLiteral("1"), sampleValue(meal)});
        }
    } else {
        // Has to come before the lines, which may name meal 1 below.
        ensureMeal(s.db);
        // The first menu type by id decides for all dishes how their meal is set: either meal 1 or
        // the card's own id_type_meal.
        const int status = int(calc::num(s.db.scalar(QStringLiteral("SELECT status FROM type_menu ORDER BY id LIMIT 1"))));
        for (const QString& word : s.dishWords) {
            dao::RecordsetPtr rs = s.db.openRecordset(
                QStringLiteral("SELECT id, id_type_meal FROM card_recipes WHERE lower(cname) LIKE '%' || ?1 || '%' "
                               "ORDER BY id LIMIT 1"),
                {word});
            // A word that matches no card is passed over, so this branch gives between zero and
            // four lines.
            if (rs->eof()) continue;
            rows.add({sampleValue(rs->value(0)), QStringLiteral("1"),
                      database::MenuTypeGroupsByMeal(status) ? QStringLiteral("1") : sampleValue(rs->value(1))});
        }
    }
    step.values = rows.text();
    return step;
}

SampleStep eaters(SeedState& s) {
    SampleStep step{QStringLiteral("quantity_eating"), {"id_day_menu_point", "id_type_eating", "quantity"}, {0, 0, 0}, {}};
    RowValues rows;
    // The two tables are joined without a condition between them, so each dish line meets each
    // eater type of the menu type: 4 lines and 2 types make 8 rows, with 15 eaters in each.
    for (dao::RecordsetPtr rs = s.db.openRecordset(
             QStringLiteral("SELECT d.id, t.id FROM day_menu_point AS d, type_eating AS t WHERE t.id_type_menu = ?1 "
                            "ORDER BY d.id, t.id"),
             {s.sampleMenuType});
         !rs->eof(); rs->moveNext())
        rows.add({sampleValue(rs->value(0)), sampleValue(rs->value(1)), QStringLiteral("15")});
    step.values = rows.text();
    return step;
}

SampleStep requirementLink(SeedState&) {
    // The day menu id 1 and the 0 in IDSkl match the two numbers that requirementLines() passes to
    // the builder.
    return {QStringLiteral("MENUTM"), {"IDM", "ID_day_menu", "IDSkl"}, {0, 0, 0}, QStringLiteral("1'1'0")};
}

SampleStep requirementHeader(SeedState& s) {
    // The cost is replaced by the requirement's cost once the batches give prices.
    return {QStringLiteral("MENUTR"),
            {"date", "stoim", "status", "id_ex", "date_m", "nom_m"},
            {0, 1, 0, 0, 0, 0},
            s.date() + QStringLiteral("'1106.25'1'1'") + s.date() + QStringLiteral("'1")};
}

SampleStep requirementLines(SeedState& s) {
    SampleStep step{QStringLiteral("MENUTR_POINT"),
                    {"id_product", "id_type_eating", "id_eating", "id_card", "kol", "kolv", "output", "IDM"},
                    {0, 0, 0, 0, 1, 1, 1, 0},
                    {}};
    // The builder works from day menu 1, so the menu, its lines and its eaters must already be in
    // the tables. The lines of its working copy are read back below.
    s.workCopyId = s.builder(s.db, 1, 0).workCopyId;
    RowValues rows;
    for (dao::RecordsetPtr rs = s.db.openRecordset(
             QStringLiteral("SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, output FROM menutr_point1 "
                            "WHERE IDM1 = ?1 ORDER BY IDMP1"),
             {s.workCopyId});
         !rs->eof(); rs->moveNext()) {
        QStringList row;
        // The seven selected columns stand in the order of step.fields. The eighth value, IDM, is
        // 1 in each row and ties the line to the header written one step earlier.
        for (int k = 0; k < 7; ++k) row << sampleValue(rs->value(k));
        rows.add(row << QStringLiteral("1"));
    }
    step.values = rows.text();
    return step;
}

SampleStep order(SeedState& s) {
    // The two empty places leave id_supplier and comment unset. The sum written here lasts until
    // the order's lines exist and documentSum() works it out again.
    return {QStringLiteral("orders"),
            {"odate", "№docum", "sum", "id_supplier", "status", "status1", "comment"},
            {0, 0, 1, 0, 0, 0, 0},
            s.date() + QStringLiteral("'1'10406.25''1'1''")};
}

// One line per product of the day menus' dishes (nested dishes are cards, not products), with
// the product's need over the menu-requirement lines, or 10 where there is none.
SampleStep orderLines(SeedState& s) {
    SampleStep step{QStringLiteral("order_point"),
                    {"id_product", "id_orders", "id_ed_izmer", "cost", "IDSS", "quantity"},
                    {0, 0, 0, 1, 0, 1},
                    {}};
    RowValues rows;
    // The LEFT JOIN keeps products that no requirement line names. Needs of 1.2 and 0.8 order 2;
    // no need, or needs adding up to 0, order 10. Grouping by product gives one line each, however
    // many dishes use it.
    for (dao::RecordsetPtr rs = s.db.openRecordset(QStringLiteral(
             "SELECT p.id, p.id_ed_izmer, p.plpris, CASE WHEN coalesce(sum(m.kolv), 0) = 0 THEN 10 ELSE sum(m.kolv) END "
             "FROM products AS p LEFT JOIN menutr_point AS m ON m.id_product = p.id "
             "WHERE p.id IN (SELECT r.id_product FROM day_menu_point AS d JOIN recipes AS r "
             "ON r.id_card_recipes = d.id_card_recipe WHERE coalesce(r.isCard, 0) = 0) "
             "GROUP BY p.id, p.id_ed_izmer, p.plpris ORDER BY p.id"));
         !rs->eof(); rs->moveNext())
        rows.add({sampleValue(rs->value(0)), QStringLiteral("1"), sampleValue(rs->value(1)), sampleValue(rs->value(2)),
                  QStringLiteral("1"), sampleValue(rs->value(3))});
    step.values = rows.text();
    return step;
}

SampleStep receipt(SeedState& s) {
    // Supplier 1 is the first row that suppliers() inserts, several steps later. The sum is worked
    // out again in afterBatches().
    return {QStringLiteral("receipt"),
            {"№docum", "id_supplier", "rdate", "sum", "comment", "status"},
            {0, 0, 0, 1, 0, 0},
            QStringLiteral("1'1'") + s.date() + QStringLiteral("'10406.25''1")};
}

SampleStep batches(SeedState& s) {
    SampleStep step{QStringLiteral("storage"),
                    {"id_product", "quantity", "date_realization", "id_receipt", "cost", "id_ed_izmer", "nds", "status",
                     "IDSS", "rddate"},
                    {0, 1, 0, 0, 1, 0, 1, 0, 0, 0},
                    {}};
    const QString sellBy = s.today.addDays(1).toString(kDateFormat);
    RowValues rows;
    // Each order line becomes one batch of receipt 1 at the product's plpris. As the order has one
    // line per product, a product has one batch; expenseLines() counts on that, since it would
    // give a second batch the full need again. The empty value holds the place of nds and leaves
    // it unset.
    for (dao::RecordsetPtr rs = s.db.openRecordset(
             QStringLiteral("SELECT o.id_product, o.quantity, p.plpris, o.id_ed_izmer FROM order_point AS o "
                            "JOIN products AS p ON o.id_product = p.id ORDER BY o.id"));
         !rs->eof(); rs->moveNext())
        rows.add({sampleValue(rs->value(0)), sampleValue(rs->value(1)), sellBy, QStringLiteral("1"),
                  sampleValue(rs->value(2)), sampleValue(rs->value(3)), QString(), QStringLiteral("0"),
                  QStringLiteral("1"), s.date()});
    step.values = rows.text();
    return step;
}

SampleStep expense(SeedState& s) {
    // The closing apostrophe gives the fifth value, an empty comment. Without it the text would
    // have four values for five fields and the row would be refused as incomplete.
    return {QStringLiteral("expence_docum"),
            {"№docum", "ddate", "sum", "status", "comment"},
            {0, 0, 1, 0, 0},
            QStringLiteral("1'") + s.date() + QStringLiteral("'1106.25'1'")};
}

// One line per batch and category of eaters: the category's need of the batch's product.
SampleStep expenseLines(SeedState& s) {
    SampleStep step{QStringLiteral("expense"), {"id_storage", "quantity", "id_expence_docum", "id_type_eating"}, {0, 1, 0, 0}, {}};
    RowValues rows;
    // The inner join gives no expense to a batch whose product is missing from the requirement. A
    // product needed by two eater types gives its batch two lines.
    for (dao::RecordsetPtr rs = s.db.openRecordset(QStringLiteral(
             "SELECT s.id, CASE WHEN coalesce(sum(m.kolv), 0) = 0 THEN 10 ELSE sum(m.kolv) END AS lop, m.id_type_eating "
             "FROM menutr_point AS m JOIN storage AS s ON m.id_product = s.id_product "
             "GROUP BY s.id, m.id_type_eating ORDER BY s.id, m.id_type_eating"));
         !rs->eof(); rs->moveNext())
        rows.add({sampleValue(rs->value(0)), sampleValue(rs->value(1)), QStringLiteral("1"), sampleValue(rs->value(2))});
    step.values = rows.text();
    return step;
}

SampleStep writeOff(SeedState& s) {
    // The sum starts at 0 and is filled in by documentSum() after the line is written.
    return {QStringLiteral("spisanie"),
            {"№docum", "wdate", "sum", "status", "comment"},
            {0, 0, 1, 0, 0},
            QStringLiteral("1'") + s.date() + QStringLiteral("'0'1'")};
}

SampleStep writeOffLine(SeedState& s) {
    SampleStep step{QStringLiteral("spisanie_point"), {"id_spisanie", "id_storage", "quantity", "why"}, {0, 0, 1, 0}, {}};
    // With no batch in stock the text stays empty and the write-off remains without a line. The
    // balance is read here, when the step is built, so the receipt and expense rows are already in
    // place.
    if (const std::optional<SampleWriteOff> line = SampleWriteOffLine(s.db, s.today))
        step.values = QStringLiteral("1'%1'%2'Истек срок реализации").arg(line->batchId).arg(sampleValue(line->quantity));
    return step;
}

SampleStep suppliers(SeedState&) {
    // Three apostrophes between the rows stand for the first supplier's empty director and notes.
    // The two at the end leave a thirteenth, empty value, which the row count in
    // InsertSampleRows() rounds away.
    return {QStringLiteral("supplier"),
            {"sname", "phone", "contact", "address", "director", "notes"},
            {0, 0, 0, 0, 0, 0},
            QStringLiteral("ХБК 5'25-14-36'Смирнова Анна Петровна'Вологда, ул. Ленина 12'''"
                           "Овощная база №1'27-40-18'Кузнецов И.С.'Вологда, пер. Садовый 3'Орлов В.Н.''")};
}

SampleStep vitaminisation(SeedState& s) {
    SampleStep step{QStringLiteral("vitamin_report"),
                    {"id_vitamin", "id_cards_recipes", "vdate", "time1", "time2", "notes", "quantity_eatings",
                     "quantity_vita", "qv"},
                    {0, 0, 0, 0, 0, 0, 0, 1, 1},
                    {}};
    const QVariant card = s.db.scalar(
        QStringLiteral("SELECT id FROM card_recipes WHERE lower(cname) LIKE '%компот%' ORDER BY id LIMIT 1"));
    // Without a matching card the step gives no rows. The last three numbers agree with each
    // other: 40 × 0.005 = 0.2.
    if (!card.isNull())
        step.values = QStringLiteral("3'") + sampleValue(card) + kSeparator + s.date() +
                      QStringLiteral("'08:00:00 AM'08:30:00 AM''40'0.005'0.2");
    return step;
}

// The fixed planned cost of a child-day of each eater type from the first of the month: the
// plan-menu's average day at the products' planned prices, so that the forms set plan against
// actual.
SampleStep plannedCosts(SeedState& s) {
    SampleStep step{QStringLiteral("PLSTOIM"), {"id_type_eating", "pldate", "stoim"}, {0, 0, 1}, {}};
    if (!s.planPresent) return step;
    const int digits = shell::settings().RoundDigits;
    std::vector<qint64> days;
    for (auto rs = s.db.openRecordset(QStringLiteral("SELECT id FROM days WHERE id_type_menu = ?1 ORDER BY id"), {s.sampleMenuType});
         !rs->eof(); rs->moveNext())
        days.push_back(rs->value(0).toLongLong());
    // Besides ending early, this keeps the average below from dividing by zero.
    if (days.empty()) return step;
    const QString from = QDate(s.today.year(), s.today.month(), 1).toString(kDateFormat);
    RowValues rows;
    for (auto rs = s.db.openRecordset(QStringLiteral("SELECT id FROM type_eating WHERE status <> 0 ORDER BY id")); !rs->eof();
         rs->moveNext()) {
        double planned = 0;
        // Adds up one eater type over all days of the menu type; the division follows when the row
        // is made. Days of 90, 100 and 110 give 300 / 3 = 100.
        for (qint64 day : days) planned += calc::MenuCostByPlan(s.db, day, rs->value(0).toLongLong(), 2, 0, digits).planned;
        // A type for which the plan costs nothing gets no row, rather than a planned cost of 0.
        if (planned > 0)
            rows.add({sampleValue(rs->value(0)), from, QString::number(dao::roundHalfEven(planned / double(days.size()), digits))});
    }
    step.values = rows.text();
    return step;
}

// --- what follows a step once its rows are written ---

void documentSum(SeedState& s, int kind) { stock::DocumentSum(s.db, kind, 1, shell::settings().RoundDigits); }

// The day menu's total as its editor stores it on opening, with the price mode stored in it.
void dayMenuTotal(SeedState& s) {
    documents::DocumentState state = documents::OpenDocument(s.db, stock::kDayMenuKind, 1);
    // Selects the index that the opened state already holds, so the mode itself stays as it was.
    documents::SelectPriceMode(s.db, state, state.PriceModeIndex);
}

// Once the batches give prices: the receipt's total, the requirement's cost from its working
// copy and the day menu's total; then the working copy goes.
void afterBatches(SeedState& s) {
    documentSum(s, stock::kReceiptKind);
    // Reads the working copy, so it must come before the deletion at the end and after the batches
    // are inserted.
    s.db.execute(QStringLiteral("UPDATE MENUTR SET STOIM = ?1 WHERE IDM = 1"),
                 {stock::RequirementCost(s.db, 1, s.workCopyId, 0, shell::settings().RoundDigits)});
    dayMenuTotal(s);
    // Empties the three tables whole, not just the rows of this copy.
    for (const char* table : {"menutr_point1", "menutr1", "menutm1"})
        s.db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// build runs before the step's rows exist and after runs once they are inserted; null means that
// nothing follows. Both are plain function pointers, so a lambda in the table cannot capture and
// takes what it needs from SeedState.
struct StepRow {
    SampleStep (*build)(SeedState&);
    void (*after)(SeedState&);
};

// The order follows the data: eaters() reads the day menu lines, requirementLines() builds on
// both, orderLines() reads the requirement, batches() the order, and expenseLines() the
// requirement and the batches. A step moved ahead of its source would find no rows and write none.
const StepRow kSteps[] = {
    {dayMenu, nullptr},
    {dayMenuLines, nullptr},
    {eaters, nullptr},
    {requirementLink, nullptr},
    {requirementHeader, nullptr},
    {requirementLines, nullptr},
    {order, nullptr},
    {orderLines, [](SeedState& s) { documentSum(s, stock::kOrderKind); }},
    {receipt, nullptr},
    {batches, afterBatches},
    {expense, nullptr},
    {expenseLines, [](SeedState& s) { documentSum(s, stock::kExpenseKind); }},
    {writeOff, nullptr},
    {writeOffLine, [](SeedState& s) { documentSum(s, stock::kWriteOffKind); }},
    {suppliers, nullptr},
    {vitaminisation, nullptr},
    {plannedCosts, nullptr},
};

// Swallows database errors only; any other exception passes through and ends the fill.
void quietly(const std::function<void()>& work) {
    try {
        work();
    } catch (const dao::DaoError&) {
    }
}

}  // namespace

QString sampleValue(const QVariant& v) {
    // A null becomes an empty value, which InsertSampleRows() reads as a column to leave unset.
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    // The shortest form that reads back as the same number, so 0.1 is written as 0.1 and no digits
    // are lost between query and insert.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    default: return v.toString();
    }
}

void InsertSampleRows(dao::Database& db, const SampleStep& step, bool lenient) {
    // In lenient mode each piece of work fails on its own and the rest goes on; otherwise the
    // first error leaves the function.
    auto attempt = [lenient](const std::function<void()>& work) {
        if (lenient) quietly(work);
        else work();
    };
    // Applies to the whole text, so commas inside words turn into periods as well as decimal
    // commas.
    const QString text = QString(step.values).replace(QLatin1Char(','), QLatin1Char('.'));
    // Splitting an empty text would give one empty value, and a step with one field would then
    // insert a row: 1 / 1 - 1 = 0 is a valid row number.
    const QStringList values = text.isEmpty() ? QStringList() : text.split(kSeparator);
    const int n = int(step.fields.size());
    std::optional<RowWriter> row;
    attempt([&] { row.emplace(db, step.table); });
    // The writer is missing when a lenient attempt could not open the table. A step whose lenient
    // build failed has no fields, and the division below needs at least one.
    if (!row || n == 0) return;
    // The number of the last row, rounded so that a stray value does not start a row: 13 supplier
    // values for 6 fields give 13 / 6 - 1 ≈ 1.17, so rows 0 and 1. An empty text gives -1 and the
    // loop does not run.
    const int last = int(dao::roundHalfEven(double(values.size()) / double(n) - 1));
    for (int j = 0; j <= last; ++j) {
        row->clear();
        bool complete = true;
        for (int k = 0; k < n && complete; ++k) {
            const int at = j * n + k;
            attempt([&] {
                if (at >= values.size()) {
                    // Set before the throw, because in lenient mode the exception ends inside
                    // attempt() and this flag alone keeps the short row from being inserted.
                    complete = false;
                    throw dao::DaoError(dao::errGeneric, QStringLiteral("для строки %1 таблицы %2 не хватает значений")
                                                             .arg(j + 1)
                                                             .arg(step.table));
                }
                const QString& v = values[at];
                const QString& field = step.fields[k];
                // The column is then left out of the INSERT, so the database fills it in by its
                // own rule instead of getting an empty text.
                if (v.isEmpty()) return;
                // Kind 1 marks a number, read from text by dao::val(). Other values are tried as
                // dates by their shape and otherwise go in as text for put() to convert.
                if (step.kinds.value(k) == 1) {
                    row->put(field, dao::val(v));
                } else if (const dao::FieldDef* def = row->field(field); def && isDateForm(v)) {
                    row->put(field, dateFormValue(*def, v));
                } else {
                    row->put(field, v);
                }
            });
        }
        // In lenient mode a row whose values were partly refused is still inserted, with those
        // columns unset.
        if (complete) attempt([&] { row->insert(); });
    }
}

std::optional<SampleWriteOff> SampleWriteOffLine(dao::Database& db, const QDate& date) {
    stock::BalanceQuery query;
    query.date = date;
    // "b.id <> 1" is 0 for batch 1 and sorts it first, so it is taken whenever it has a balance;
    // otherwise the stock's spending order decides. Balances are rounded before the test, so
    // 0.0004 counts as nothing. The SQL and its parameters must come from the same query object.
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT b.id, round(b.ostatok, %1) FROM (%2) AS b JOIN storage AS s ON s.id = b.id "
                       "WHERE round(b.ostatok, %1) > 0 ORDER BY b.id <> 1, %3 LIMIT 1")
            .arg(kBalanceDigits)
            .arg(stock::batchBalanceSql(query), QLatin1String(stock::kSpendOrderSql)),
        stock::balanceParams(query));
    if (rs->eof()) return std::nullopt;
    // A balance of 12 gives a write-off of 5, a balance of 2.5 gives 2.5, so the line never takes
    // more than the batch has.
    return SampleWriteOff{rs->value(0).toLongLong(), std::min(kWriteOffQuantity, rs->value(1).toDouble())};
}

// Has the parameters and the result that requirementLines() expects of its builder, and keeps the
// progress text hidden.
requirement::CopyInfo BuildSampleRequirement(dao::Database& db, long long dayMenuId, long long storeId) {
    return requirement::NewRequirementFromDayMenu(db, dayMenuId, storeId, requirement::ProgressText::Hidden);
}

bool FillSampleDocuments(dao::Database& db, const RequirementBuilder& builder) {
    // The date is taken once, so all documents carry the same day even if midnight passes during
    // the fill.
    SeedState state(db, builder, calc::today());
    try {
        // Declared inside the try block, so it is already destroyed when a handler below reports
        // the failure. commit() is reached only after the last step.
        dao::Transaction transaction(db);
        checkTargetsEmpty(db);
        quietly([&] { prologue(state); });
        // Holds for the first step alone: a day menu value that is refused is skipped, while from
        // the second step on any error ends the fill.
        bool lenient = true;
        for (const StepRow& step : kSteps) {
            SampleStep rows;
            if (lenient) quietly([&] { rows = step.build(state); });
            else rows = step.build(state);
            InsertSampleRows(db, rows, lenient);
            lenient = false;
            // Runs outside quietly() for each step, so a total that cannot be worked out ends the
            // fill too.
            if (step.after) step.after(state);
        }
        transaction.commit();
        return true;
    } catch (const dao::DaoError& e) {
        // Keeps the database's own error number; the handler below has none to give and reports
        // errGeneric. Both paths end in false.
        shell::ReportDatabaseCreationFailure(e.number(), e.description());
    } catch (const std::exception& e) {
        shell::ReportDatabaseCreationFailure(dao::errGeneric, QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace newdatabase
