// The printouts of the store registers: each fills one workbook from the figures of storedata.h
// through the shared report sheet. The official forms lay out their heading, codes and numbered
// columns as the printed form does.

#include "reports/storeregisters.h"

#include "reports/reportsheet.h"
#include "platform/excel/constants.h"

#include <QStringList>

#include <functional>
#include <iterator>
#include <map>

namespace reports {

namespace {

using shell::Report;

// The code of a unit by the all-Russian classifier of units, by its usual short names.
QString okeiCode(const QString& unit) {
    // Built on the first call and reused by later ones. The keys are lower case and carry no full
    // stop, the form to which the lines below bring the unit, so a new entry must be spelled that
    // way to be found.
    static const std::map<QString, const char*> codes = {
        {QStringLiteral("кг"), "166"}, {QStringLiteral("г"), "163"},   {QStringLiteral("гр"), "163"},
        {QStringLiteral("л"), "112"},  {QStringLiteral("мл"), "111"},  {QStringLiteral("шт"), "796"},
        {QStringLiteral("т"), "168"},  {QStringLiteral("упак"), "778"}, {QStringLiteral("пач"), "778"},
    };
    // " Кг." becomes "кг." here, loses its full stop on the next line and finds "166". Just one
    // trailing full stop is removed.
    QString key = unit.trimmed().toLower();
    if (key.endsWith(QLatin1Char('.'))) key.chop(1);
    const auto it = codes.find(key);
    // A unit that is not in the table gives an empty string, so the form's code cell is left
    // without a code while the unit's name is still printed beside it.
    return it == codes.end() ? QString() : QString::fromUtf8(it->second);
}


// What every filler is handed.
struct Context {
    // The three references are borrowed from FillStoreRegister, whose caller owns the objects; a
    // Context must not outlive that call.
    dao::Database& db;
    excel::Application& app;
    const RegisterRequest& request;
    Institution institution;
    // The store's name, or the text for all stores when the query has storeId 0.
    QString store;
    const StoreQuery& q() const { return request.query; }
    QString title() const { return registerTitle(request.report); }
};

// A sheet of the register's new workbook, renamed.
ReportSheet newSheet(Context& c, excel::Worksheet& ws, int columns, bool landscape) {
    return ReportSheet(ws, c.institution, columns, landscape);
}

// The two signatures shared by the registers that have no signature block of their own.
std::vector<Signature> storeSignatures(const Context& c) {
    return {{QStringLiteral("Материально ответственное лицо"), c.institution.responsible},
            {QStringLiteral("Бухгалтер"), c.institution.accountant}};
}

// The names of the commission are left empty for the form to be filled in by hand. The row with an
// empty caption is a further member's line under the caption above it.
std::vector<Signature> commissionSignatures(const Context& c) {
    return {{QStringLiteral("Председатель комиссии"), QString()},
            {QStringLiteral("Члены комиссии"), QString()},
            {QString(), QString()},
            {QStringLiteral("Материально ответственное лицо"), c.institution.responsible}};
}

// Header cells of a table: caption over rows r1..r2 and columns c1..c2, relative to the table's
// first header row.
struct HeaderCell {
    // Rows count from 0 and columns from 1, and both ends are included: {0, 5, 0, 6} is one cell
    // across two columns, {0, 1, 1, 1} one cell down two rows.
    int r1, c1, r2, c2;
    const char* caption;
};

// Draws a fixed header at the sheet's current row and leaves the sheet below it, ready for data. N
// is deduced from the array, so the caller gives just the height in rows, which must cover the
// largest r2: cells that reach r2 = 2 need rows = 3.
template <size_t N>
void tableHeader(ReportSheet& s, const HeaderCell (&cells)[N], int rows) {
    // Taken before the row is moved, because each cell's place is counted from it: with top = 7, a
    // cell with r1 = 1 lands in row 8.
    const int top = s.row();
    for (const HeaderCell& h : cells) s.headerCell(top + h.r1, h.c1, top + h.r2, h.c2, QString::fromUtf8(h.caption));
    s.setRow(top + rows);
    // The numbering of the columns comes after setRow, so that it follows the header's last row
    // instead of falling on the captions.
    s.numberRow(top);
}

// Quantity and sum into two neighbouring columns.
void amount(ReportSheet& s, int column, const Amount& a, int decimals) {
    // The quantity takes the product's own number of decimals, while the sum is money for every
    // product. The caller must keep column + 1 free for the sum.
    s.quantity(column, a.quantity, decimals);
    s.money(column + 1, a.sum);
}

// Writes one total line and ends it. Each pair is a column and its sum; columns that are not named
// stay blank, which is how quantities of products in different units are kept out of the totals.
// labelLast must lie before the first summed column, since the label is merged over columns 1 to
// labelLast.
void totalRow(ReportSheet& s, int labelLast, const QString& label, const std::vector<std::pair<int, double>>& sums) {
    s.mergedText(1, labelLast, label);
    for (const auto& [column, sum] : sums) s.money(column, sum);
    s.endRow(true);
}

// ---- Journal of goods movement -----------------------------------------------------------------

bool fillGoodsJournal(Context& c) {
    const std::vector<JournalProduct> products = GoodsJournal(c.db, c.q());
    // Nothing has been written to the sheet yet; false tells FillStoreRegister's caller that there
    // is nothing to print.
    if (products.empty()) return false;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), 10, true);
    s.setColumnWidths({11, 11, 10, 24, 11, 12, 11, 12, 11, 12});
    s.heading({c.title(), c.store, c.q().from, c.q().to, {}, {}});
    const HeaderCell header[] = {
        {0, 1, 1, 1, "Дата"},           {0, 2, 1, 2, "Вид документа"}, {0, 3, 1, 3, "№ документа"},
        {0, 4, 1, 4, "От кого получено"}, {0, 5, 0, 6, "Приход"},        {0, 7, 0, 8, "Расход"},
        {0, 9, 0, 10, "Остаток"},       {1, 5, 1, 5, "количество"},    {1, 6, 1, 6, "сумма"},
        {1, 7, 1, 7, "количество"},     {1, 8, 1, 8, "сумма"},         {1, 9, 1, 9, "количество"},
        {1, 10, 1, 10, "сумма"},
    };
    tableHeader(s, header, 2);
    for (const JournalProduct& p : products) {
        const int d = p.product.decimals;
        s.mergedText(1, 10, p.product.name + QStringLiteral(", ") + p.product.unit);
        s.endRow(true);
        s.mergedText(1, 8, QStringLiteral("Остаток на начало периода"));
        amount(s, 9, p.opening, d);
        s.endRow();
        // Declared inside the loop, so the totals start from zero for each product. Quantities can
        // be added here because all lines of a product are in its one unit.
        Amount in, out;
        for (const JournalLine& l : p.lines) {
            s.date(1, l.date);
            s.text(2, moveKindText(l.kind));
            s.text(3, l.number);
            s.text(4, l.partner);
            // The kind chooses the pair of columns: a receipt fills 5 and 6, an expense or a
            // write-off 7 and 8. The other pair stays blank instead of showing zeros.
            if (l.kind == MoveKind::Receipt) amount(s, 5, l.in, d);
            else amount(s, 7, l.out, d);
            // The running balance is taken from the line as GoodsJournal computed it; it is not
            // added up again here.
            amount(s, 9, l.balance, d);
            s.endRow();
            in += l.in;
            out += l.out;
        }
        s.mergedText(1, 4, QStringLiteral("Итого за период"));
        amount(s, 5, in, d);
        amount(s, 7, out, d);
        s.endRow(true);
        s.mergedText(1, 8, QStringLiteral("Остаток на конец периода"));
        // The closing balance comes from the balance rule and not from the last line, so it is
        // also right for a product that has a balance but no lines in the period.
        amount(s, 9, p.closing, d);
        s.endRow(true);
    }
    s.signatures(storeSignatures(c));
    s.finish();
    return true;
}

// ---- Stock register and the turnover statements ------------------------------------------------

// The stock register: by product group, each with its total of sums.
bool fillStockRegister(Context& c) {
    const std::vector<TurnoverRow> rows = ProductTurnover(c.db, c.q());
    if (rows.empty()) return false;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), 11, true);
    s.setColumnWidths({5, 30, 7, 11, 12, 11, 12, 11, 12, 11, 12});
    s.heading({c.title(), c.store, c.q().from, c.q().to, {}, {}});
    const HeaderCell header[] = {
        {0, 1, 1, 1, "№ п/п"},          {0, 2, 1, 2, "Наименование"},  {0, 3, 1, 3, "Ед. изм."},
        {0, 4, 0, 5, "Остаток на начало"}, {0, 6, 0, 7, "Приход"},       {0, 8, 0, 9, "Расход"},
        {0, 10, 0, 11, "Остаток на конец"}, {1, 4, 1, 4, "количество"}, {1, 5, 1, 5, "сумма"},
        {1, 6, 1, 6, "количество"},     {1, 7, 1, 7, "сумма"},         {1, 8, 1, 8, "количество"},
        {1, 9, 1, 9, "сумма"},          {1, 10, 1, 10, "количество"},  {1, 11, 1, 11, "сумма"},
    };
    tableHeader(s, header, 2);
    // The four places are opening, in, out and closing, in the order of parts below. Quantities
    // are added along with the sums, but only the sums are printed, as products of a group may
    // have different units.
    Amount groupTotal[4], total[4];
    // Pairs each of the four sums with its column. The columns must match the amount() call below,
    // where part k has its quantity in 4 + 2k and its sum in 5 + 2k: k = 2, the expense, gives 8
    // and 9.
    auto sums = [](const Amount (&a)[4]) {
        return std::vector<std::pair<int, double>>{{5, a[0].sum}, {7, a[1].sum}, {9, a[2].sum}, {11, a[3].sum}};
    };
    // Numbers the products through the whole sheet; it does not restart with a group.
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TurnoverRow& r = rows[i];
        // A group's caption is printed where the group differs from the row before. This relies on
        // ProductTurnover's order by group: the rows of a group must be adjacent, or its caption
        // and total would be printed more than once. The test of i == 0 comes first so that rows[i
        // - 1] is not read for the first row.
        if (i == 0 || rows[i - 1].product.groupId != r.product.groupId) {
            s.mergedText(1, 11, r.product.group.isEmpty() ? QStringLiteral("Без группы") : r.product.group);
            s.endRow(true);
        }
        s.integer(1, ++n);
        s.text(2, r.product.name);
        s.text(3, r.product.unit);
        const Amount* parts[] = {&r.opening, &r.in, &r.out, &r.closing};
        for (int k = 0; k < 4; ++k) {
            amount(s, 4 + 2 * k, *parts[k], r.product.decimals);
            groupTotal[k] += *parts[k];
            total[k] += *parts[k];
        }
        s.endRow();
        // The mirror of the test above: the group ends at the last row or where the next row has
        // another group. The size is tested first so that rows[i + 1] stays within the vector.
        if (i + 1 == rows.size() || rows[i + 1].product.groupId != r.product.groupId) {
            totalRow(s, 3, QStringLiteral("Итого по группе"), sums(groupTotal));
            // Without this the next group's total would still hold the sums of this one; total is
            // left alone, as it runs to the end.
            for (Amount& a : groupTotal) a = {};
        }
    }
    totalRow(s, 3, QStringLiteral("Всего"), sums(total));
    s.signatures(storeSignatures(c));
    s.finish();
    return true;
}

// The turnover statement: the four balances in quantity and/or sum, as the user chose.
bool fillTurnover(Context& c) {
    const std::vector<TurnoverRow> rows = ProductTurnover(c.db, c.q());
    if (rows.empty()) return false;
    const bool q = c.request.withQuantity, m = c.request.withSum;
    // Columns per block, 1 or 2, which gives a sheet of 7 or 11 columns. At least one of the two
    // flags has to be set, since a block spans the columns from first to first + per - 1.
    const int per = int(q) + int(m);
    const int columns = 3 + 4 * per;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), columns, per == 2);
    s.sheet().setColumnWidth(1, 5);
    s.sheet().setColumnWidth(2, 30);
    s.sheet().setColumnWidth(3, 7);
    for (int col = 4; col <= columns; ++col) s.sheet().setColumnWidth(col, 12);
    s.heading({c.title(), c.store, c.q().from, c.q().to, {}, {}, m});
    // The header is built cell by cell, and not from a HeaderCell table, because its columns move
    // with per.
    const int top = s.row();
    s.headerCell(top, 1, top + 1, 1, QStringLiteral("№ п/п"));
    s.headerCell(top, 2, top + 1, 2, QStringLiteral("Наименование"));
    s.headerCell(top, 3, top + 1, 3, QStringLiteral("Ед. изм."));
    const QString blocks[] = {QStringLiteral("Сальдо на начало"), QStringLiteral("Приход"), QStringLiteral("Расход"),
                              QStringLiteral("Сальдо на конец")};
    for (int k = 0; k < 4; ++k) {
        // With both figures the blocks start at columns 4, 6, 8 and 10, with one figure at 4, 5, 6
        // and 7. The rows below use the same formula, so the two must be changed together.
        const int first = 4 + k * per;
        s.headerCell(top, first, top, first + per - 1, blocks[k]);
        int col = first;
        if (q) {
            s.headerCell(top + 1, col, top + 1, col, QStringLiteral("количество"));
            ++col;
        }
        if (m) s.headerCell(top + 1, col, top + 1, col, QStringLiteral("сумма"));
    }
    s.setRow(top + 2);
    s.numberRow(top);
    Amount total[4];
    int n = 0;
    for (const TurnoverRow& r : rows) {
        s.integer(1, ++n);
        s.text(2, r.product.name);
        s.text(3, r.product.unit);
        const Amount* parts[] = {&r.opening, &r.in, &r.out, &r.closing};
        for (int k = 0; k < 4; ++k) {
            int col = 4 + k * per;
            // The column moves on only if a quantity was written, so a sum printed alone takes the
            // block's first column.
            if (q) s.quantity(col++, parts[k]->quantity, r.product.decimals);
            if (m) s.money(col, parts[k]->sum);
            total[k] += *parts[k];
        }
        s.endRow();
    }
    // Without sums there is no total line at all: quantities of different products are not added
    // up in print.
    if (m) {
        std::vector<std::pair<int, double>> sums;
        // The sum is the last column of its block: 5, 7, 9 and 11 when both figures are printed,
        // 4, 5, 6 and 7 when the sum stands alone.
        for (int k = 0; k < 4; ++k) sums.push_back({4 + k * per + per - 1, total[k].sum});
        totalRow(s, 3, QStringLiteral("Итого"), sums);
    }
    s.signatures(storeSignatures(c));
    s.finish();
    return true;
}

// The turnover statement on the official form of the turnover of non-financial assets.
bool fillTurnoverOkud(Context& c) {
    const std::vector<TurnoverRow> rows = ProductTurnover(c.db, c.q());
    if (rows.empty()) return false;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), 13, true);
    s.setColumnWidths({28, 9, 7, 6, 10, 10, 11, 10, 11, 10, 11, 10, 11});
    // Unlike in fillTurnover, the flags do not change the layout here: the official form keeps its
    // 13 columns, and the cells of a figure that was not asked for stay blank.
    const bool q = c.request.withQuantity, m = c.request.withSum;
    s.heading({QStringLiteral("ОБОРОТНАЯ ВЕДОМОСТЬ по нефинансовым активам"), c.store, c.q().from, c.q().to,
               QStringLiteral("0504035"), {}, m});
    const HeaderCell header[] = {
        {0, 1, 2, 1, "Наименование нефинансовых активов"},
        {0, 2, 2, 2, "Номенклатурный номер"},
        {0, 3, 0, 4, "Единица измерения"},
        {1, 3, 2, 3, "наименование"},
        {1, 4, 2, 4, "код по ОКЕИ"},
        {0, 5, 2, 5, "Цена"},
        {0, 6, 1, 7, "Остаток на начало периода"},
        {0, 8, 0, 11, "Обороты"},
        {1, 8, 1, 9, "по дебету (поступление)"},
        {1, 10, 1, 11, "по кредиту (выбытие)"},
        {0, 12, 1, 13, "Остаток на конец периода"},
        {2, 6, 2, 6, "количество"}, {2, 7, 2, 7, "сумма"}, {2, 8, 2, 8, "количество"}, {2, 9, 2, 9, "сумма"},
        {2, 10, 2, 10, "количество"}, {2, 11, 2, 11, "сумма"}, {2, 12, 2, 12, "количество"}, {2, 13, 2, 13, "сумма"},
    };
    // Three header rows, because the turnover block has a level of its own between its caption and
    // the quantity and sum captions.
    tableHeader(s, header, 3);
    Amount total[4];
    for (const TurnoverRow& r : rows) {
        s.text(1, r.product.name);
        s.text(2, r.product.code);
        s.text(3, r.product.unit);
        s.text(4, okeiCode(r.product.unit));
        // The price of what stays, else of what there was or came.
        for (const Amount* a : {&r.closing, &r.opening, &r.in})
            if (a->quantity > 0) {
                // An average price: a closing balance of 10 for 250.00 gives 25.00. Only a
                // quantity above zero is used, which also keeps the division from a zero divisor.
                // If neither the closing, the opening nor the receipts have one, the price cell
                // stays blank.
                s.money(5, a->sum / a->quantity);
                break;
            }
        const Amount* parts[] = {&r.opening, &r.in, &r.out, &r.closing};
        for (int k = 0; k < 4; ++k) {
            if (q) s.quantity(6 + 2 * k, parts[k]->quantity, r.product.decimals);
            if (m) s.money(7 + 2 * k, parts[k]->sum);
            total[k] += *parts[k];
        }
        s.endRow();
    }
    // Stays empty when sums were not asked for; the total line is then printed with its label
    // alone, so the form keeps the line.
    std::vector<std::pair<int, double>> sums;
    if (m)
        for (int k = 0; k < 4; ++k) sums.push_back({7 + 2 * k, total[k].sum});
    totalRow(s, 5, QStringLiteral("Итого"), sums);
    s.signatures({{QStringLiteral("Ответственный исполнитель"), c.institution.responsible},
                  {QStringLiteral("Главный бухгалтер"), c.institution.accountant}});
    s.finish();
    return true;
}

// ---- Balances at a date ------------------------------------------------------------------------

bool fillBalancesAtDate(Context& c) {
    const std::vector<BatchRow> rows = BatchesAt(c.db, c.q());
    if (rows.empty()) return false;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), 10, true);
    s.setColumnWidths({5, 30, 7, 11, 10, 16, 11, 10, 12, 11});
    // The start of the period is left empty, since these are balances at the end of query.to and
    // nothing before that date is asked for.
    s.heading({c.title(), c.store, {}, c.q().to, {}, {}});
    const HeaderCell header[] = {
        {0, 1, 0, 1, "№ п/п"},       {0, 2, 0, 2, "Наименование"}, {0, 3, 0, 3, "Ед. изм."},
        {0, 4, 0, 4, "Дата прихода"}, {0, 5, 0, 5, "№ прихода"},     {0, 6, 0, 6, "Склад"},
        {0, 7, 0, 7, "Количество"},  {0, 8, 0, 8, "Цена"},          {0, 9, 0, 9, "Сумма"},
        {0, 10, 0, 10, "Годен до"},
    };
    tableHeader(s, header, 1);
    // Plain sums and not Amounts: the quantities of the batches are not totalled.
    double groupSum = 0, total = 0;
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const BatchRow& r = rows[i];
        // As in the stock register, the caption and the total of a group depend on its rows being
        // adjacent, which BatchesAt's order by group gives.
        if (i == 0 || rows[i - 1].product.groupId != r.product.groupId) {
            s.mergedText(1, 10, r.product.group.isEmpty() ? QStringLiteral("Без группы") : r.product.group);
            s.endRow(true);
        }
        s.integer(1, ++n);
        s.text(2, r.product.name);
        s.text(3, r.product.unit);
        s.date(4, r.received);
        s.text(5, r.number);
        s.text(6, r.store);
        s.quantity(7, r.balance.quantity, r.product.decimals);
        s.money(8, r.price);
        s.money(9, r.balance.sum);
        s.date(10, r.sellBy);
        s.endRow();
        groupSum += r.balance.sum;
        total += r.balance.sum;
        if (i + 1 == rows.size() || rows[i + 1].product.groupId != r.product.groupId) {
            // The label runs over the quantity and price columns too, up to 8, because only the
            // sum in column 9 has a total.
            totalRow(s, 8, QStringLiteral("Итого по группе"), {{9, groupSum}});
            groupSum = 0;
        }
    }
    totalRow(s, 8, QStringLiteral("Всего"), {{9, total}});
    s.signatures(storeSignatures(c));
    s.finish();
    return true;
}

// ---- Book of material values -------------------------------------------------------------------

// A page (a sheet) per product, laid out as the official book.
bool fillMaterialBook(Context& c) {
    const std::vector<JournalProduct> products = GoodsJournal(c.db, c.q());
    if (products.empty()) return false;
    excel::Workbook& book = *c.app.ActiveWorkbook();
    // Remembered before other sheets are appended, so that it can be made the active one again at
    // the end.
    excel::Worksheet* first = book.ActiveSheet();
    for (size_t i = 0; i < products.size(); ++i) {
        const JournalProduct& p = products[i];
        // The first product uses the sheet the workbook already has; each further one gets an
        // appended sheet under a temporary name: i = 1 gives "Лист2".
        excel::Worksheet& ws = i == 0 ? *first : book.appendSheet(QStringLiteral("Лист%1").arg(i + 1));
        // The leading number keeps the names distinct when two products share a name or its first
        // 24 characters. Excel allows 31 characters in a sheet name: 24 of the product's, the
        // space and up to six digits just fit.
        ws.setName(QStringLiteral("%1 ").arg(i + 1) + p.product.name.left(24));
        // Each page has its own ReportSheet and so its own current row, heading and signatures;
        // finish() must therefore be called for each page, inside the loop.
        ReportSheet s = newSheet(c, ws, 7, false);
        s.setColumnWidths({11, 12, 30, 12, 12, 12, 14});
        s.heading({QStringLiteral("КНИГА УЧЕТА МАТЕРИАЛЬНЫХ ЦЕННОСТЕЙ"), c.store, c.q().from, c.q().to,
                   QStringLiteral("0504042"), {}, false});
        s.line(QStringLiteral("Наименование ценностей: ") + p.product.name);
        s.line(QStringLiteral("Номенклатурный номер: ") + p.product.code + QStringLiteral("    Единица измерения: ") +
               p.product.unit);
        s.skip();
        const HeaderCell header[] = {
            {0, 1, 0, 1, "Дата записи"},       {0, 2, 0, 2, "Номер документа"},
            {0, 3, 0, 3, "От кого получено или кому отпущено"}, {0, 4, 0, 4, "Приход"},
            {0, 5, 0, 5, "Расход"},           {0, 6, 0, 6, "Остаток"},
            {0, 7, 0, 7, "Контроль (подпись и дата)"},
        };
        tableHeader(s, header, 1);
        const int d = p.product.decimals;
        s.mergedText(1, 5, QStringLiteral("Остаток на начало периода"));
        s.quantity(6, p.opening.quantity, d);
        s.endRow();
        Amount in, out;
        for (const JournalLine& l : p.lines) {
            s.date(1, l.date);
            s.text(2, l.number);
            // A receipt names its supplier. An expense or a write-off has the caption of its kind
            // in this column, as a journal line's partner is a receipt's supplier.
            s.text(3, l.kind == MoveKind::Receipt ? l.partner : moveKindText(l.kind));
            if (l.kind == MoveKind::Receipt) s.quantity(4, l.in.quantity, d);
            else s.quantity(5, l.out.quantity, d);
            s.quantity(6, l.balance.quantity, d);
            s.endRow();
            in += l.in;
            out += l.out;
        }
        s.mergedText(1, 3, QStringLiteral("Итого за период"));
        s.quantity(4, in.quantity, d);
        s.quantity(5, out.quantity, d);
        // The closing balance shares the line of the period's totals, and is the balance rule's
        // own figure, not opening plus in minus out worked out here.
        s.quantity(6, p.closing.quantity, d);
        s.endRow(true);
        s.signatures({{QStringLiteral("Материально ответственное лицо"), c.institution.responsible}});
        s.finish();
    }
    // Leaves the first product's page as the active sheet, whatever sheets were appended after it.
    book.activate(first);
    return true;
}

// ---- Suppliers ---------------------------------------------------------------------------------

// Documents by supplier, each supplier with its total; returns the grand total.
double supplierDocuments(ReportSheet& s, const std::vector<SupplierDocument>& docs, bool byName, bool orders) {
    // supplierSum starts again after each supplier's total, while total runs through all the
    // documents and is returned for the caller to print.
    double supplierSum = 0, total = 0;
    const int last = s.columns();
    for (size_t i = 0; i < docs.size(); ++i) {
        const SupplierDocument& d = docs[i];
        // With byName the documents must come sorted so that those of a supplier are adjacent.
        // Without it there are no captions or subtotals, which suits a list of one supplier.
        if (byName && (i == 0 || docs[i - 1].supplierId != d.supplierId)) {
            s.mergedText(1, last, d.supplier.isEmpty() ? QStringLiteral("Поставщик не указан") : d.supplier);
            s.endRow(true);
        }
        // The number is the place in docs, so it runs on from supplier to supplier and starts at 1
        // again in each call.
        s.integer(1, static_cast<long long>(i + 1));
        s.date(2, d.date);
        s.text(3, d.number);
        // Only an order shows whether it is approved, which is what executed means for it.
        // Receipts all get the same caption, as SupplierReceipts returns executed ones only.
        s.text(4, orders ? (d.executed ? QStringLiteral("Заказ утвержден") : QStringLiteral("Заказ"))
                         : QStringLiteral("Приход"));
        s.integer(5, d.lines);
        s.money(6, d.sum);
        s.endRow();
        supplierSum += d.sum;
        total += d.sum;
        if (byName && (i + 1 == docs.size() || docs[i + 1].supplierId != d.supplierId)) {
            totalRow(s, 5, QStringLiteral("Итого по поставщику"), {{6, supplierSum}});
            supplierSum = 0;
        }
    }
    return total;
}

// The six columns here are those that supplierDocuments fills; both supplier registers print
// through this pair, so a change to one needs the same change to the other.
void supplierHeader(ReportSheet& s) {
    const HeaderCell header[] = {
        {0, 1, 0, 1, "№ п/п"}, {0, 2, 0, 2, "Дата"}, {0, 3, 0, 3, "№ документа"}, {0, 4, 0, 4, "Документ"},
        {0, 5, 0, 5, "Строк"}, {0, 6, 0, 6, "Сумма"},
    };
    tableHeader(s, header, 1);
}

bool fillTurnoverBySupplier(Context& c) {
    const std::vector<SupplierDocument> docs = SupplierReceipts(c.db, c.q());
    if (docs.empty()) return false;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), 6, false);
    s.setColumnWidths({6, 12, 14, 30, 8, 16});
    s.heading({c.title(), c.store, c.q().from, c.q().to, {}, QStringLiteral("Поступление от поставщиков")});
    supplierHeader(s);
    // The argument is evaluated before totalRow starts, so supplierDocuments writes all its rows
    // first and the grand total then goes below them. The nested call is what sets the order of
    // the rows.
    totalRow(s, 5, QStringLiteral("Всего поступило"), {{6, supplierDocuments(s, docs, true, false)}});
    s.signatures(storeSignatures(c));
    s.finish();
    return true;
}

bool fillSupplierCard(Context& c) {
    const std::vector<SupplierDocument> receipts = SupplierReceipts(c.db, c.q());
    const std::vector<SupplierDocument> orders = SupplierOrders(c.db, c.q());
    // One of the two lists is enough for a card; false is returned only when both are empty, which
    // also guarantees that front() below has an element.
    if (receipts.empty() && orders.empty()) return false;
    // The name is read from the first document, a receipt if there is one. It speaks for the whole
    // card only when the query names one supplier.
    const QString supplier = (receipts.empty() ? orders : receipts).front().supplier;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), 6, false);
    s.setColumnWidths({6, 12, 14, 30, 8, 16});
    s.heading({c.title(), {}, c.q().from, c.q().to, {}, QStringLiteral("Поставщик: ") + supplier});
    // The sections point to the vectors instead of copying them, and the loop below also uses the
    // address to tell orders from receipts.
    const std::pair<const char*, const std::vector<SupplierDocument>*> sections[] = {{"Поступления", &receipts},
                                                                                      {"Заказы", &orders}};
    for (const auto& [caption, docs] : sections) {
        // A section without documents is left out together with its caption, header and total.
        if (docs->empty()) continue;
        s.line(QString::fromUtf8(caption), true);
        supplierHeader(s);
        // The rows are written while the argument is evaluated, so the total lands under them.
        // docs == &orders chooses the captions of orders for the second section.
        totalRow(s, 5, QStringLiteral("Итого"), {{6, supplierDocuments(s, *docs, false, docs == &orders)}});
        s.skip();
    }
    s.signatures(storeSignatures(c));
    s.finish();
    return true;
}

// ---- Transfer note -----------------------------------------------------------------------------

bool fillTransferNote(Context& c) {
    const TransferNote note = TransferLines(c.db, c.q());
    if (note.lines.empty()) return false;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), 8, true);
    s.setColumnWidths({32, 11, 9, 7, 12, 11, 13, 16});
    // The store is not passed to the heading, because the form names it as the sender on a line of
    // its own below. The numbers of the expense documents appear in the heading, in the date order
    // TransferLines gives them.
    s.heading({QStringLiteral("НАКЛАДНАЯ на внутреннее перемещение объектов нефинансовых активов"), {}, c.q().from,
               c.q().to, QStringLiteral("0504102"), QStringLiteral("по расходным документам № ") + note.numbers.join(QStringLiteral(", "))});
    s.line(QStringLiteral("Структурное подразделение - отправитель: ") + c.store);
    s.line(QStringLiteral("Структурное подразделение - получатель: ____________________________"));
    s.skip();
    const HeaderCell header[] = {
        {0, 1, 1, 1, "Наименование нефинансовых активов"}, {0, 2, 1, 2, "Номер (код)"},
        {0, 3, 0, 4, "Единица измерения"}, {1, 3, 1, 3, "наименование"}, {1, 4, 1, 4, "код по ОКЕИ"},
        {0, 5, 1, 5, "Количество"}, {0, 6, 1, 6, "Цена"}, {0, 7, 1, 7, "Сумма"}, {0, 8, 1, 8, "Примечание"},
    };
    tableHeader(s, header, 2);
    double total = 0;
    // One line per product and price, so a product issued at two prices takes two lines.
    for (const TransferLine& l : note.lines) {
        s.text(1, l.product.name);
        s.text(2, l.product.code);
        s.text(3, l.product.unit);
        s.text(4, okeiCode(l.product.unit));
        s.quantity(5, l.amount.quantity, l.product.decimals);
        s.money(6, l.price);
        s.money(7, l.amount.sum);
        s.endRow();
        total += l.amount.sum;
    }
    totalRow(s, 6, QStringLiteral("Итого"), {{7, total}});
    s.signatures({{QStringLiteral("Отпустил"), c.institution.responsible}, {QStringLiteral("Получил"), QString()}});
    s.finish();
    return true;
}

// ---- Inventory and comparison statements -------------------------------------------------------

// The book balance per product and price beside blank columns for what is counted; the comparison
// statement adds the blank columns of shortage and surplus.
bool fillInventory(Context& c) {
    const std::vector<BookRow> rows = BookBalances(c.db, c.q());
    if (rows.empty()) return false;
    // Both registers share this filler: the comparison is the inventory's 9 columns with 4 more to
    // the right, so columns 1 to 9 must mean the same in both.
    const bool comparison = c.request.report == Report::Comparison;
    const int columns = comparison ? 13 : 9;
    ReportSheet s = newSheet(c, *c.app.ActiveSheet(), columns, true);
    s.setColumnWidths({5, 30, 10, 7, 10, 11, 12, 11, 12, 11, 12, 11, 12});
    s.heading({comparison ? QStringLiteral("СЛИЧИТЕЛЬНАЯ ВЕДОМОСТЬ результатов инвентаризации")
                          : QStringLiteral("ИНВЕНТАРИЗАЦИОННАЯ ОПИСЬ (ведомость) нефинансовых активов"),
               c.store, {}, c.q().to, QStringLiteral("0504087"), {}});
    const HeaderCell common[] = {
        {0, 1, 1, 1, "№ п/п"}, {0, 2, 1, 2, "Наименование"}, {0, 3, 1, 3, "Номер (код)"}, {0, 4, 1, 4, "Ед. изм."},
        {0, 5, 1, 5, "Цена"}, {0, 6, 0, 7, "Фактическое наличие"}, {1, 6, 1, 6, "количество"}, {1, 7, 1, 7, "сумма"},
        {0, 8, 0, 9, "По данным бухгалтерского учета"}, {1, 8, 1, 8, "количество"}, {1, 9, 1, 9, "сумма"},
    };
    const HeaderCell results[] = {
        {0, 10, 0, 11, "Недостача"}, {1, 10, 1, 10, "количество"}, {1, 11, 1, 11, "сумма"},
        {0, 12, 0, 13, "Излишки"},   {1, 12, 1, 12, "количество"}, {1, 13, 1, 13, "сумма"},
    };
    // tableHeader draws a single array, while this header is made of two that share the same two
    // rows. Its steps are repeated here so that the row moves on, and the columns are numbered,
    // only after both parts are drawn.
    const int top = s.row();
    for (const HeaderCell& h : common) s.headerCell(top + h.r1, h.c1, top + h.r2, h.c2, QString::fromUtf8(h.caption));
    if (comparison)
        for (const HeaderCell& h : results) s.headerCell(top + h.r1, h.c1, top + h.r2, h.c2, QString::fromUtf8(h.caption));
    s.setRow(top + 2);
    s.numberRow(top);
    double total = 0;
    int n = 0;
    for (const BookRow& r : rows) {
        s.integer(1, ++n);
        s.text(2, r.product.name);
        s.text(3, r.product.code);
        s.text(4, r.product.unit);
        s.money(5, r.price);
        // The book figures go to columns 8 and 9. Columns 6 and 7, and in the comparison also 10
        // to 13, are not written, so that they can be filled in by hand after the count.
        amount(s, 8, r.balance, r.product.decimals);
        s.endRow();
        total += r.balance.sum;
    }
    // The label covers the blank columns of the count as well, up to 7; only the book sum in
    // column 9 is totalled.
    totalRow(s, 7, QStringLiteral("Итого"), {{9, total}});
    s.signatures(commissionSignatures(c));
    s.finish();
    return true;
}

// ---- The table of registers --------------------------------------------------------------------

struct RegisterRow {
    Report report;
    const char* title;
    // The contract of a filler: it writes to the active workbook of c.app, which must already
    // exist, and returns true; with no data it returns false and writes nothing.
    bool (*fill)(Context&);
};

// The one place that ties a register to its title and filler. A new Report value needs a row here,
// or its title is empty and FillStoreRegister returns false for it.
const RegisterRow kRegisters[] = {
    {Report::GoodsJournal, "Журнал учета движения товаров на складе", fillGoodsJournal},
    {Report::StockRegister, "Ведомость учета остатков продуктов и товаров на складе", fillStockRegister},
    {Report::BalancesAtDate, "Остатки продуктов на выбранную дату", fillBalancesAtDate},
    {Report::MaterialBook, "Книга учета материальных ценностей", fillMaterialBook},
    {Report::Turnover, "Оборотно-сальдовая ведомость", fillTurnover},
    {Report::TurnoverOkud, "Оборотно-сальдовая ведомость (ОКУД 0504035)", fillTurnoverOkud},
    {Report::TurnoverBySupplier, "Оборотно-сальдовая ведомость по поставщикам", fillTurnoverBySupplier},
    {Report::SupplierCard, "Карточка поставщика", fillSupplierCard},
    {Report::TransferNote, "Накладная на внутреннее перемещение, передачу товаров", fillTransferNote},
    {Report::Comparison, "Сличительная ведомость", fillInventory},
    {Report::Inventory, "Инвентаризационная ведомость", fillInventory},
};

// Returns a pointer into the constant table, which stays valid for the whole run, or nullptr for a
// report without a row; both callers test for that.
const RegisterRow* registerRow(Report report) {
    for (const RegisterRow& r : kRegisters)
        if (r.report == report) return &r;
    return nullptr;
}

}  // namespace

// Read by the fillers through Context::title() and by PrintStoreRegister for its messages and the
// saved report, so all of them show the same title.
QString registerTitle(Report report) {
    const RegisterRow* row = registerRow(report);
    return row ? QString::fromUtf8(row->title) : QString();
}

// Fills a new workbook in app and leaves it open there for the caller to save. False means either
// a report that is not in the table or a query without data; in the second case the new workbook
// has been added but holds no report.
bool FillStoreRegister(dao::Database& db, excel::Application& app, const RegisterRequest& request) {
    const RegisterRow* row = registerRow(request.report);
    if (!row) return false;
    // Must come before the filler runs, as the fillers write to the active sheet or workbook and
    // do not create one. It follows the lookup so that an unknown report adds no workbook.
    app.addWorkbook();
    // The values are given in the order of Context's members. StoreName is asked only for a query
    // with a store; storeId 0 takes the text for all stores.
    Context c{db, app, request, ReadInstitution(db), request.query.storeId ? StoreName(db, request.query.storeId) : QString::fromUtf8(kAllStoresText)};
    return row->fill(c);
}

// Runs a register from request to saved report: shows the progress, fills a workbook in an Excel
// application of its own and passes it to SaveReport. When the filler returns false, the user is
// told that the result is empty and the caller gets an empty string.
QString PrintStoreRegister(dao::Database& db, const RegisterRequest& request) {
    const QString title = registerTitle(request.report);
    ShowReportProgress(title);
    excel::Application app;
    if (!FillStoreRegister(db, app, request)) {
        ShowEmptyResult(title);
        return {};
    }
    // Saved while app is still in scope, since the workbook belongs to it. The report is dated by
    // the last day of the period, which the registers at a date use as their date.
    return SaveReport(*app.ActiveWorkbook(), title, request.query.to);
}

}  // namespace reports
