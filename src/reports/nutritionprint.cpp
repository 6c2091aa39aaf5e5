/*
 * Lays out computed nutrition reports in an Excel workbook: one sheet for each report, or several
 * for the official cumulative form. Each printing function follows one path: name the sheet, wrap
 * it in a ReportSheet of the full table width, set column widths, write the heading, place the
 * captions by explicit row, move below them, then write rows, signatures and finish. The
 * ReportSheet holds the current row, so a row's cells are filled before endRow closes it. Totals,
 * averages and deviations are printed as the report structures hold them. Sheet columns count from
 * 1, the vectors from 0.
 */
#include "reports/nutritionprint.h"

#include "platform/excel/constants.h"
#include "platform/excel/printing.h"

#include <algorithm>

namespace reports {

namespace {

// The year is left out to fit narrow day columns: 5 March reads 05.03, and the same day of two
// years reads alike.
QString dayCaption(const QDate& d) { return d.toString(QStringLiteral("dd.MM")); }
QString shortPeriod(const QDate& from, const QDate& to) {
    return QStringLiteral("с %1 по %2").arg(dayCaption(from), dayCaption(to));
}

// Also the precision of grams, percents and nutrient values below, so a change here reaches those
// columns, while cells written through money() do not take it.
constexpr int kMoneyDecimals = 2;

// A missing value becomes an empty cell and not 0, so that a deviation that could not be given is
// told from a deviation of zero.
void optionalNumber(ReportSheet& s, int column, const std::optional<double>& v) {
    if (v) s.quantity(column, *v, kMoneyDecimals);
    else s.text(column, QString());
}

// The first sheet of the book, named, for a report of the given width.
excel::Worksheet& firstSheet(excel::Workbook& book, const QString& name) {
    // The book must already hold its first sheet, as the result is dereferenced at once.
    excel::Worksheet& sheet = *book.sheet(0);
    sheet.setName(excel::SheetName(name));
    book.activate(&sheet);
    return sheet;
}

// money: the report holds sums, and a line names their currency.
void heading(ReportSheet& s, const NutritionHeading& h, bool money, const QString& okud = QString(), const QString& title = QString()) {
    // An empty title falls back to the one in the heading data. Only the official form passes its
    // own title, together with the form code.
    s.heading({title.isEmpty() ? h.title : title, h.store, h.period.from, h.period.to, okud, QString(), money});
}

// A row that names what the lines under it belong to, bold across the table.
void blockRow(ReportSheet& s, const QString& text) {
    s.mergedText(1, s.columns(), text);
    s.endRow(true);
}

// Signs both cumulative statements; the four other reports take headSignatures instead.
void storeSignatures(ReportSheet& s, const Institution& in) {
    s.signatures({{QStringLiteral("Материально ответственное лицо"), in.responsible},
                  {QStringLiteral("Бухгалтер"), in.accountant}});
}

void headSignatures(ReportSheet& s, const Institution& in) {
    s.signatures({{QStringLiteral("Руководитель учреждения"), in.director}, {QStringLiteral("Бухгалтер"), in.accountant}});
}

// The widths of n day columns after first fixed ones.
void dayColumnWidths(excel::Worksheet& sheet, int firstDayColumn, int days, double width) {
    // Zero days set no width, so a statement without days can pass through here.
    for (int c = 0; c < days; ++c) sheet.setColumnWidth(firstDayColumn + c, width);
}

}  // namespace

// Each row's perDay, or the result of its running(), is read by the index of the day in st.days,
// so it must hold at least as many values as there are days.
void PrintCumulative(excel::Workbook& book, const NutritionHeading& h, const CumulativeStatement& st, bool running) {
    const int days = int(st.days.size());
    // The width follows the period: with 31 days the days take columns 4 to 34, the total 35, the
    // price 36 and the sum 37, which is also the table's last column.
    const int firstDay = 4, totalColumn = firstDay + days, priceColumn = totalColumn + 1, sumColumn = totalColumn + 2;
    excel::Worksheet& sheet = firstSheet(book, QStringLiteral("Ведомость"));
    ReportSheet s(sheet, h.institution, sumColumn, true);
    s.setColumnWidths({5, 28, 7});
    dayColumnWidths(sheet, firstDay, days, 7);
    for (int c : {totalColumn, priceColumn}) sheet.setColumnWidth(c, 10);
    sheet.setColumnWidth(sumColumn, 12);
    heading(s, h, true);

    // Captions take two rows from here. The fixed columns span both; over the days the upper row
    // holds the shared caption and the lower one the dates.
    const int top = s.row();
    s.headerCell(top, 1, top + 1, 1, QStringLiteral("№ п/п"));
    s.headerCell(top, 2, top + 1, 2, QStringLiteral("Наименование продукта"));
    s.headerCell(top, 3, top + 1, 3, QStringLiteral("Ед. изм."));
    // Without days this span would run from column 4 back to column 3, so it is left out.
    if (days > 0)
        s.headerCell(top, firstDay, top, totalColumn - 1,
                     running ? QStringLiteral("Количество нарастающим итогом по дням") : QStringLiteral("Количество по дням"));
    for (int d = 0; d < days; ++d) s.headerCell(top + 1, firstDay + d, top + 1, firstDay + d, dayCaption(st.days[size_t(d)]));
    s.headerCell(top, totalColumn, top + 1, totalColumn, QStringLiteral("Всего"));
    s.headerCell(top, priceColumn, top + 1, priceColumn, QStringLiteral("Цена, руб."));
    s.headerCell(top, sumColumn, top + 1, sumColumn, QStringLiteral("Сумма, руб."));
    // headerCell works on explicit rows, so the current row has to be moved past both caption rows
    // by hand before the column numbers are written.
    s.setRow(top + 2);
    s.numberRow(top);

    int number = 0;
    for (const CumulativeRow& r : st.rows) {
        s.integer(1, ++number);
        s.text(2, r.name);
        s.text(3, r.unit);
        const std::vector<double> values = running ? r.running() : r.perDay;
        // A day without movement stays blank in the plain form, but the running form fills each
        // day: quantities 2, 0, 3 print as 2, blank, 3 or as 2, 2, 5.
        for (int d = 0; d < days; ++d)
            if (values[size_t(d)] != 0 || running) s.quantity(firstDay + d, values[size_t(d)], r.decimals);
        // The total comes from the row itself in both forms; adding up the printed running values
        // would count early days again and again.
        s.quantity(totalColumn, r.total, r.decimals);
        s.money(priceColumn, r.price);
        s.money(sumColumn, r.sum);
        s.endRow();
    }
    // Only money is totalled, since the quantities above may be in different units.
    s.mergedText(1, 3, QStringLiteral("Итого"));
    s.money(sumColumn, st.sum);
    s.endRow(true);
    storeSignatures(s, h.institution);
    sheet.pageSetup().printTitleColumns = std::pair{1, 3};  // the product on each page across
    s.finish();
}

// The flow picks both the form code and the title, so h.title is not printed here. A flow other
// than Expense gives the receipt form.
void PrintCumulativeOkud(excel::Workbook& book, const NutritionHeading& h, const CumulativeStatement& st, Flow flow) {
    const QString okud = flow == Flow::Expense ? QStringLiteral("0504038") : QStringLiteral("0504037");
    const QString title = flow == Flow::Expense ? QStringLiteral("НАКОПИТЕЛЬНАЯ ВЕДОМОСТЬ ПО РАСХОДУ ПРОДУКТОВ ПИТАНИЯ")
                                                : QStringLiteral("НАКОПИТЕЛЬНАЯ ВЕДОМОСТЬ ПО ПРИХОДУ ПРОДУКТОВ ПИТАНИЯ");
    const int days = int(st.days.size());
    // Division rounded up: 31 days give (31 + 9) / 10 = 4 sheets and 10 days give 1. Zero days
    // would give none, so one sheet is forced and the products and totals are still printed.
    const int sheets = std::max(1, (days + kOkudDaysPerSheet - 1) / kOkudDaysPerSheet);
    for (int part = 0; part < sheets; ++part) {
        // With 31 days, part 3 starts at day index 30 and has min(10, 1) = 1 day.
        const int first = part * kOkudDaysPerSheet, count = std::min(kOkudDaysPerSheet, days - first);
        const bool last = part == sheets - 1;
        // The name is the sheet's first and last day, such as 01.03-10.03. With no days there is
        // nothing to index, so a plain word is used.
        const QString name = count > 0 ? QStringLiteral("%1-%2").arg(dayCaption(st.days[size_t(first)]),
                                                                     dayCaption(st.days[size_t(first + count - 1)]))
                                       : QStringLiteral("Ведомость");
        excel::Worksheet& sheet = part == 0 ? firstSheet(book, name) : book.appendSheet(excel::SheetName(name));
        // A full sheet has days in columns 4 to 13, so afterDays is 14. The last sheet goes on to
        // 16 for total, price and sum; the others end at 13.
        const int firstDay = 4, afterDays = firstDay + std::max(count, 0);
        const int columns = last ? afterDays + 2 : afterDays - 1;
        ReportSheet s(sheet, h.institution, std::max(columns, 3), true);
        s.setColumnWidths({28, 8, 7});
        dayColumnWidths(sheet, firstDay, count, 8);
        if (last)
            for (int c = afterDays; c <= afterDays + 2; ++c) sheet.setColumnWidth(c, 11);
        // The first sheet alone carries the full heading with the form code; part 1 opens with a
        // continuation line for sheet 2. The column before the last is widened after the general
        // widths, because the later call has to replace the 8 or 11 set above.
        if (part == 0) {
            // The codes box's captions stand in the column before its last.
            sheet.setColumnWidth(std::max(columns, 3) - 1, 14);
            heading(s, h, true, okud, title);
        } else {
            s.line(QStringLiteral("%1 (продолжение), лист %2").arg(title).arg(part + 1), true);
            s.skip();
        }

        // Three caption rows here: the product block covers the upper two and its own three
        // captions the third, while each date spans the second and third under the shared caption.
        const int top = s.row();
        s.headerCell(top, 1, top + 1, 3, QStringLiteral("Продукты питания"));
        s.headerCell(top + 2, 1, top + 2, 1, QStringLiteral("наименование"));
        s.headerCell(top + 2, 2, top + 2, 2, QStringLiteral("код"));
        s.headerCell(top + 2, 3, top + 2, 3, QStringLiteral("ед. изм."));
        if (count > 0) s.headerCell(top, firstDay, top, afterDays - 1, QStringLiteral("Количество по датам"));
        for (int d = 0; d < count; ++d)
            s.headerCell(top + 1, firstDay + d, top + 2, firstDay + d, dayCaption(st.days[size_t(first + d)]));
        if (last) {
            s.headerCell(top, afterDays, top + 2, afterDays, QStringLiteral("Итого"));
            s.headerCell(top, afterDays + 1, top + 2, afterDays + 1, QStringLiteral("Цена, руб."));
            s.headerCell(top, afterDays + 2, top + 2, afterDays + 2, QStringLiteral("Сумма, руб."));
        }
        s.setRow(top + 3);
        s.numberRow(top);
        // Each sheet repeats all the products in the same order, so the sheets can be read side by
        // side.
        for (const CumulativeRow& r : st.rows) {
            s.text(1, r.name);
            s.text(2, r.code);
            s.text(3, r.unit);
            // perDay covers the whole period, hence the offset: column 4 of the second sheet shows
            // perDay[10]. Zero quantities stay blank.
            for (int d = 0; d < count; ++d)
                if (const double q = r.perDay[size_t(first + d)]; q != 0) s.quantity(firstDay + d, q, r.decimals);
            if (last) {
                s.quantity(afterDays, r.total, r.decimals);
                s.money(afterDays + 1, r.price);
                s.money(afterDays + 2, r.sum);
            }
            s.endRow();
        }
        if (last) {
            s.mergedText(1, 3, QStringLiteral("Итого"));
            s.money(afterDays + 2, st.sum);
            s.endRow(true);
        }
        // A ten days' sheet a few products longer than its page prints them on a page of their own
        // no more: fitted to its page, or a third of a page of products under the repeated heading.
        sheet.pageSetup().tableEnd = s.row() - 1;
        if (last) storeSignatures(s, h.institution);
        sheet.pageSetup().printTitleColumns = std::pair{1, 3};  // the product on each page across
        s.finish();
    }
    // Leaves the book on its first sheet, whatever was appended after it.
    book.activate(book.sheet(0));
}

// Each type of eaters gets a caption row, its days and a subtotal. The cost of one child day in
// the subtotals and the grand total is taken from the report, as an average of the daily figures
// would ignore how many ate each day.
void PrintChildDays(excel::Workbook& book, const NutritionHeading& h, const ChildDaysReport& report) {
    ReportSheet s(firstSheet(book, QStringLiteral("Детодни")), h.institution, 4, false);
    s.setColumnWidths({16, 18, 20, 20});
    heading(s, h, true);
    const int top = s.row();
    s.headerCell(top, 1, top, 1, QStringLiteral("Дата"));
    s.headerCell(top, 2, top, 2, QStringLiteral("Количество питающихся (детодни)"));
    s.headerCell(top, 3, top, 3, QStringLiteral("Стоимость питания за день, руб."));
    s.headerCell(top, 4, top, 4, QStringLiteral("Стоимость одного детодня, руб."));
    s.setRow(top + 1);
    s.numberRow(top);
    for (const ChildDayBlock& b : report.types) {
        blockRow(s, QStringLiteral("Тип довольствующихся: ") + b.type.name);
        for (const ChildDay& d : b.days) {
            s.date(1, d.day);
            s.quantity(2, d.eaters, 0);
            s.money(3, d.cost);
            s.money(4, d.perEater);
            s.endRow();
        }
        s.text(1, QStringLiteral("Итого по типу"));
        s.quantity(2, b.childDays, 0);
        s.money(3, b.cost);
        s.money(4, b.perChildDay);
        s.endRow(true);
    }
    s.text(1, QStringLiteral("Всего"));
    s.quantity(2, report.childDays, 0);
    s.money(3, report.cost);
    s.money(4, report.perChildDay);
    s.endRow(true);
    headSignatures(s, h.institution);
    s.finish();
}

void PrintCostDeviation(excel::Workbook& book, const NutritionHeading& h, const std::vector<CostBlock>& blocks) {
    ReportSheet s(firstSheet(book, QStringLiteral("Себестоимость")), h.institution, 6, true);
    s.setColumnWidths({22, 14, 20, 20, 16, 14});
    heading(s, h, true);
    const int top = s.row();
    // The captions, the widths, the table width and the loop bound all assume six columns and have
    // to change together.
    const char* captions[] = {"Дата", "Количество питающихся", "Фактическая стоимость детодня, руб.",
                              "Плановая стоимость детодня, руб.", "Отклонение, руб.", "Отклонение, %"};
    for (int c = 0; c < 6; ++c) s.headerCell(top, c + 1, top, c + 1, QString::fromUtf8(captions[c]));
    s.setRow(top + 1);
    s.numberRow(top);
    // Fills columns 2 to 6 for a day and for the average alike. Column 1 and the end of the row
    // are left to the caller, since one row starts with a date and the other with a caption.
    auto costRow = [&s](const CostDay& d) {
        s.quantity(2, d.eaters, 0);
        s.money(3, d.actual);
        s.money(4, d.planned);
        s.money(5, d.deviation);
        optionalNumber(s, 6, d.percent);
    };
    for (const CostBlock& b : blocks) {
        blockRow(s, QStringLiteral("Тип довольствующихся: ") + b.type.name);
        for (const CostDay& d : b.days) {
            s.date(1, d.day);
            costRow(d);
            s.endRow();
        }
        s.text(1, QStringLiteral("Среднее за период"));
        costRow(b.average);
        s.endRow(true);
    }
    headSignatures(s, h.institution);
    s.finish();
}

void PrintRationControl(excel::Workbook& book, const NutritionHeading& h, const RationReport& report) {
    const int parts = int(report.parts.size());
    // Each part takes two columns, given and deviation. Three parts use columns 3 to 8, so the
    // period's pair stands in 9 and 10.
    const int periodColumn = 3 + 2 * parts, columns = periodColumn + 1;
    excel::Worksheet& sheet = firstSheet(book, QStringLiteral("Рацион"));
    ReportSheet s(sheet, h.institution, columns, true);
    s.setColumnWidths({30, 10});
    for (int c = 3; c <= columns; ++c) sheet.setColumnWidth(c, 11);
    // No currency line: the sheet holds grams and percents.
    heading(s, h, false);
    const int top = s.row();
    s.headerCell(top, 1, top + 1, 1, QStringLiteral("Группа продуктов"));
    s.headerCell(top, 2, top + 1, 2, QStringLiteral("Норма на 1 ребенка в день, г"));
    // Writes one upper caption over two lower ones; column is the left of the two, so part 1
    // starts at column 5.
    auto pair = [&](int column, const QString& caption) {
        s.headerCell(top, column, top, column + 1, caption);
        s.headerCell(top + 1, column, top + 1, column, QStringLiteral("Выдано на 1 ребенка в день, г"));
        s.headerCell(top + 1, column + 1, top + 1, column + 1, QStringLiteral("Отклонение от нормы, %"));
    };
    for (int p = 0; p < parts; ++p)
        pair(3 + 2 * p, QStringLiteral("Декада ") + shortPeriod(report.parts[size_t(p)].from, report.parts[size_t(p)].to));
    pair(periodColumn, QStringLiteral("В среднем за период"));
    sheet.setRowHeight(top + 1, 38);  // three lines of the wrapped captions
    s.setRow(top + 2);
    s.numberRow(top);
    for (const RationBlock& b : report.types) {
        blockRow(s, QStringLiteral("Тип довольствующихся: ") + b.type.name);
        s.text(1, QStringLiteral("Детодни"));
        // Child days go under the left column of each pair; the deviation column beside it stays
        // empty.
        for (int p = 0; p < parts; ++p) s.quantity(3 + 2 * p, b.childDaysPerPart[size_t(p)], 0);
        s.quantity(periodColumn, b.childDays, 0);
        s.endRow();
        for (const RationGroup& g : b.groups) {
            s.text(1, g.name);
            s.quantity(2, g.norm, kMoneyDecimals);
            // perPart and perPartDeviation follow the order of report.parts and need an entry for
            // each part. Part 1 fills columns 5 and 6.
            for (int p = 0; p < parts; ++p) {
                s.quantity(3 + 2 * p, g.perPart[size_t(p)], kMoneyDecimals);
                optionalNumber(s, 4 + 2 * p, g.perPartDeviation[size_t(p)]);
            }
            s.quantity(periodColumn, g.given, kMoneyDecimals);
            optionalNumber(s, periodColumn + 1, g.deviation);
            s.endRow();
        }
    }
    headSignatures(s, h.institution);
    s.finish();
}

void PrintChemistry(excel::Workbook& book, const NutritionHeading& h, const ChemistryReport& report) {
    const int n = int(report.nutrients.size());
    const int columns = 2 + n;
    excel::Worksheet& sheet = firstSheet(book, QStringLiteral("Химический состав"));
    ReportSheet s(sheet, h.institution, columns, true);
    s.setColumnWidths({22, 12});
    for (int c = 3; c <= columns; ++c) sheet.setColumnWidth(c, 12);
    heading(s, h, false);
    const int top = s.row();
    s.headerCell(top, 1, top + 1, 1, QStringLiteral("Дата"));
    s.headerCell(top, 2, top + 1, 2, QStringLiteral("Количество питающихся"));
    // With no nutrients the table ends at column 2, and a span from 3 to 2 would make no sense.
    if (n > 0) s.headerCell(top, 3, top, columns, QStringLiteral("На одного питающегося"));
    for (int k = 0; k < n; ++k) s.headerCell(top + 1, 3 + k, top + 1, 3 + k, report.nutrients[size_t(k)].name);
    s.setRow(top + 2);
    s.numberRow(top);
    // Stops at the shorter of the nutrient list and the row's own values, so a short row leaves
    // its last columns blank. The two lists are matched by position alone.
    auto values = [&s, n](const std::vector<double>& v) {
        for (int k = 0; k < n && k < int(v.size()); ++k) s.quantity(3 + k, v[size_t(k)], kMoneyDecimals);
    };
    auto optionals = [&s, n](const std::vector<std::optional<double>>& v) {
        for (int k = 0; k < n && k < int(v.size()); ++k) optionalNumber(s, 3 + k, v[size_t(k)]);
    };
    for (const ChemistryBlock& b : report.types) {
        blockRow(s, QStringLiteral("Тип довольствующихся: ") + b.type.name);
        for (const ChemistryDay& d : b.days) {
            s.date(1, d.day);
            s.quantity(2, d.eaters, 0);
            values(d.values);
            s.endRow();
        }
        s.text(1, QStringLiteral("В среднем за период"));
        s.quantity(2, b.average.eaters, 0);
        values(b.average.values);
        s.endRow(true);
        // Norm and fulfilment rows close each block. They leave the column of eaters blank, and a
        // nutrient without a norm or share gets an empty cell.
        s.text(1, QStringLiteral("Норма"));
        optionals(b.norms);
        s.endRow();
        s.text(1, QStringLiteral("Выполнение нормы, %"));
        optionals(b.share);
        s.endRow();
    }
    headSignatures(s, h.institution);
    s.finish();
}

}  // namespace reports
