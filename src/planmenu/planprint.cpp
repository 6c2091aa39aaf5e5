/*
 * Produces the printed plan-menu as an Excel workbook, from the checks before printing to the
 * saved file. ПланМенюПоШаблону checks that there is something to print, asks for the cost date,
 * has BuildPlanPrintout gather the data, and passes the result to WritePlanPrintout. That function
 * makes one sheet per PlanSheet and drives a SheetWriter through it from top to bottom. The
 * writer's row counter links its steps, so they must run in the order header, days, finishTable,
 * products, closeSheet.
 */
#include "planmenu/planprint.h"

#include "calc/common.h"
#include "platform/dao/dao.h"
#include "platform/excel/constants.h"
#include "platform/excel/printing.h"
#include "platform/excel/workbook.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "printouts/listprint.h"
#include "shell/frminput.h"
#include "shell/startupsettings.h"

#include <QGroupBox>

namespace planmenu {

namespace {

using excel::Range;

const QString kProgress = QStringLiteral("Идет создание печатной формы Плана-меню...");

void refuse(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Exclamation, ui::appTitle()); }

// The columns of the table: 1 number, 2 name, 3 and 4 brutto and netto, 5 outputs, 6 to 9
// protein, fat, carbohydrates and calories, then one per vitamin, then the cost.
constexpr int kFirstVitamin = 10;
// The number formats of the table: grams, nutrients of a portion (2 decimals) and vitamins or an
// ingredient's nutrients (3).
const QString kGramFormat = QStringLiteral("0.00");
const QString kNutrientFormat = QStringLiteral("0.00");
const QString kVitaminFormat = QStringLiteral("0.000");

// Fills one sheet. Cells are addressed through the application and not through a sheet object, so
// the sheet being filled has to stay the active one for the writer's whole life. A new writer is
// needed for each sheet, because the row counter is never reset.
class SheetWriter {
public:
    // L_ is the last vitamin column. With 3 vitamins it is 10 - 1 + 3 = 12 and the cost goes to
    // column 13; with none it is 9, and the cost directly follows the calories in column 10.
    SheetWriter(excel::Application& app, int vitamins, bool withIngredients)
        : app_(app), L_(kFirstVitamin - 1 + vitamins), withIngredients_(withIngredients) {}

    int costColumn() const { return L_ + 1; }

    void header(const QString& title, const QStringList& vitamins, excel::Worksheet* templateSheet) {
        excel::Worksheet* sheet = app_.ActiveSheet();
        // The heading rows 1 to 5 come from the template sheet; without one they hold just what is
        // written below.
        if (templateSheet) excel::copyTemplateRows(*templateSheet, 1, 5, *sheet, 1);
        // These two widths are also the lower limits that fitLeadingColumns keeps later.
        app_.Columns(1).setColumnWidth(14);
        app_.Columns(2).setColumnWidth(41);
        for (int i = 0; i < vitamins.size(); ++i) {
            const Range cell = app_.Cells(5, kFirstVitamin + i);
            printouts::writeTextCell(cell, vitamins[i]);
            cell.Font().setBold(true);
            cell.setHorizontalAlignment(excel::xlCenter);
            cell.setVerticalAlignment(excel::xlCenter);
        }
        // Without vitamins L_ is 9, left of the first vitamin column, and there is nothing to
        // merge.
        if (L_ >= kFirstVitamin) {
            const Range top = app_.Range(app_.Cells(4, kFirstVitamin), app_.Cells(4, L_));
            top.Merge();
            top.setHorizontalAlignment(excel::xlCenter);
        }
        // The cost heading spans rows 4 and 5, as it has no names beneath it like the vitamins do.
        const Range cost = app_.Range(app_.Cells(4, costColumn()), app_.Cells(5, costColumn()));
        cost.Merge();
        app_.Cells(4, costColumn()).setValue(QStringLiteral("Стоимость"));
        cost.setHorizontalAlignment(excel::xlCenter);
        cost.setVerticalAlignment(excel::xlCenter);
        app_.Columns(costColumn()).setColumnWidth(14);
        app_.Cells(4, costColumn()).Font().setBold(true);
        app_.Cells(2, 1).setValue(title);
    }

    // Writes a title row, the dishes and a total, and leaves the counter on the first free row.
    // Example with ingredients: the first day's title is in row 6, a dish with two ingredients
    // takes rows 7 to 9, a dish without any takes row 10 and leaves row 11 blank, and the total
    // lands in row 12.
    void day(const PlanDay& day) {
        ui::setStatusText(kProgress + u' ' + day.name);
        const Range title = app_.Range(app_.Cells(row(), 1), app_.Cells(row(), costColumn()));
        title.Merge();
        app_.Cells(row(), 1).setValue(day.name.toUpper());
        title.setHorizontalAlignment(excel::xlCenter);
        ++counter_;
        // One slot per vitamin column: with 3 vitamins, 12 - 10 + 1 = 3.
        Totals totals(L_ - kFirstVitamin + 1);
        for (const PlanDish& d : day.dishes) {
            dish(d);
            totals.add(d);
            // Without ingredients dish() has already moved to the next free row. With them the
            // counter rests on the last ingredient, so one more step is needed after
            // ingredients().
            if (!withIngredients_) continue;
            ingredients(d);
            ++counter_;
        }
        total(totals);
    }

    // The frame of the dish table; the counter then stands on its last row.
    void finishTable() {
        // total() left the counter one row past the table. If no day was written, it drops from 1
        // to 0 and there is no table to frame.
        --counter_;
        if (counter_ <= 0) return;
        const Range table = app_.Range(app_.Cells(5, 1), app_.Cells(row(), costColumn()));
        // SetRangeBorders is given the application but no range, so the table has to be selected
        // first.
        table.Select();
        app_.Range(app_.Cells(5, 1), app_.Cells(row(), kFirstVitamin)).setWrapText(true);
        // Fitting comes after wrapping is switched on and all the rows are filled, because it
        // measures the finished cells.
        fitLeadingColumns();
        excel::SetRangeBorders(app_, false);
    }

    // Writes the list of products below the dish table, with one blank row between them. This
    // relies on finishTable having put the counter on the table's last row: if that is row 12, the
    // heading goes to row 14 and the first product to row 15.
    void products(const QString& shname, const std::vector<PlanProduct>& products) {
        const int H = row() + 2;
        const Range heading = app_.Rows(H);
        heading.Font().setBold(true);
        // The null entry marks column 2, whose heading is composed with the name of the eaters'
        // category.
        const char16_t* titles[] = {u"№ п/п", nullptr, u"Ед.изм.", u"Брутто за весь период", u"Нетто за весь период"};
        for (int c = 1; c <= 5; ++c)
            app_.Cells(H, c).setValue(titles[c - 1] ? QString::fromUtf16(titles[c - 1])
                                                    : QStringLiteral("Выборка продуктов по меню для категории \"") +
                                                          shname + u'"');
        heading.setRowHeight(43.5);
        heading.setWrapText(true);
        heading.setVerticalAlignment(excel::xlCenter);
        heading.setHorizontalAlignment(excel::xlCenter);
        int r = H;
        for (const PlanProduct& p : products) {
            ++r;
            // Numbering restarts at 1 under the heading, since r - H is 1 for the first product.
            app_.Cells(r, 1).setValue(r - H);
            app_.Cells(r, 2).setWrapText(true);
            app_.Cells(r, 2).setValue(p.name);
            app_.Cells(r, 3).setWrapText(true);
            app_.Cells(r, 3).setValue(p.unit);
            putNumber(app_.Cells(r, 4), p.brutto, kVitaminFormat);
            putNumber(app_.Cells(r, 5), p.netto, kVitaminFormat);
        }
        // With no products r still equals H, and the frame encloses the heading alone.
        printouts::frameBlock(app_, H, 1, r, 5);
    }

    // Finishes the heading rows and narrows columns 3 to 5. It does not use the row counter, but
    // it must precede the next sheet, while this one is still active.
    void closeSheet() {
        const Range head = app_.Range(app_.Cells(4, 1), app_.Cells(5, kFirstVitamin));
        head.setVerticalAlignment(excel::xlCenter);
        head.setHorizontalAlignment(excel::xlCenter);
        printouts::frameBlock(app_, 4, 1, 5, costColumn());
        app_.Columns(3, 5).setColumnWidth(8);
    }

private:
    // The day's sums of the dishes that have an output for the sheet's type of eaters.
    struct Totals {
        explicit Totals(int vitamins) : vitamins(std::max(vitamins, 0), 0.0) {}
        double protein = 0, fat = 0, carbohyd = 0, calories = 0, cost = 0;
        std::vector<double> vitamins;
        bool anyVitamin = false;
        // The cost is added before the output check, so a dish without an output still counts in
        // the day's cost but adds nothing to the nutrients or vitamins.
        void add(const PlanDish& d) {
            cost += d.cost;
            if (!d.hasOutput) return;
            protein += d.protein;
            fat += d.fat;
            carbohyd += d.carbohyd;
            calories += d.calories;
            // Bounded by both sizes: a dish with fewer vitamin values than the sheet has columns
            // adds just those it has.
            for (size_t i = 0; i < vitamins.size() && i < d.vitamins.size(); ++i) vitamins[i] += d.vitamins[i];
            // Set by a dish with an output even if its vitamin values are all zero; it decides
            // whether total() fills the vitamin cells or leaves them blank.
            anyVitamin = true;
        }
    };

    // The counter starts at 1, which is row 6, the first one under the five heading rows.
    int row() const { return 5 + counter_; }

    // Builds the cost format from the setting: 2 digits give "0.00", and 0 or fewer give "0"
    // without a decimal point.
    static QString moneyFormat() {
        return shell::settings().RoundDigits > 0 ? QStringLiteral("0.") + QString(shell::settings().RoundDigits, QLatin1Char('0')) : QStringLiteral("0");
    }
    static void putNumber(const Range& cell, double value, const QString& format) {
        cell.setNumberFormat(format);
        cell.setValue(value);
    }
    // The number format of columns first..last of row r, for the values written there.
    void numbers(int r, int first, int last, const QString& format) const {
        // An empty span is skipped. Without vitamins the call comes with first 10 and last 9, and
        // column 9 must keep its nutrient format.
        if (last >= first) app_.Range(app_.Cells(r, first), app_.Cells(r, last)).setNumberFormat(format);
    }

    // Writes one dish row and moves the counter on. The row number is taken first, so the cells
    // written after the increment still belong to this dish.
    void dish(const PlanDish& d) {
        const int r = row();
        const Range number = app_.Cells(r, 1);
        number.setWrapText(true);
        printouts::writeTextCell(number, d.number);
        number.setHorizontalAlignment(excel::xlLeft);
        app_.Cells(r, 2).setWrapText(true);
        app_.Cells(r, 2).setValue(d.name);
        if (withIngredients_) app_.Range(number, app_.Cells(r, 2)).Font().setBold(true);
        ++counter_;
        if (d.hasOutput) {
            // A single positive output is stored as a number; other outputs go in as text, exactly
            // as they were composed.
            if (d.singleOutput && d.output1 > 0) app_.Cells(r, 5).setValue(d.output1);
            else printouts::writeTextCell(app_.Cells(r, 5), d.outputs);
            const double values[] = {d.protein, d.fat, d.carbohyd, d.calories};
            for (int i = 0; i < 4; ++i) app_.Cells(r, 6 + i).setValue(values[i]);
            // Value i belongs under vitamin name i of the heading. The vector must not be longer
            // than the list of names, or it would run into the cost column.
            for (size_t i = 0; i < d.vitamins.size(); ++i) app_.Cells(r, kFirstVitamin + int(i)).setValue(d.vitamins[i]);
        }
        if (withIngredients_) app_.Range(app_.Cells(r, 5), app_.Cells(r, costColumn())).Font().setBold(true);
        app_.Range(app_.Cells(r, 5), app_.Cells(r, costColumn())).setHorizontalAlignment(excel::xlCenter);
        // The formats are applied whether or not the dish has an output, so blank nutrient cells
        // carry them too. The cost is written in either case.
        numbers(r, 6, 9, kNutrientFormat);
        numbers(r, kFirstVitamin, L_, kVitaminFormat);
        putNumber(app_.Cells(r, costColumn()), d.cost, moneyFormat());
    }

    // The ingredient rows from the current row on; the counter stays on the last of them (on the
    // current row when there is none).
    void ingredients(const PlanDish& d) {
        bool first = true;
        for (const PlanIngredient& g : d.ingredients) {
            // The step comes before each row except the first, which is what leaves the counter on
            // the last ingredient and not after it.
            if (!first) ++counter_;
            first = false;
            const int r = row();
            app_.Cells(r, 2).setWrapText(true);
            app_.Cells(r, 2).setValue(g.name);
            // A nested dish gets no brutto, and its cell in column 3 stays blank.
            if (!g.nested) putNumber(app_.Cells(r, 3), g.brutto, kGramFormat);
            putNumber(app_.Cells(r, 4), g.netto, kGramFormat);
            // A nested dish's cost keeps one decimal more than money.
            putNumber(app_.Cells(r, costColumn()), g.cost, g.nested ? moneyFormat() + u'#' : moneyFormat());
            const double values[] = {g.protein, g.fat, g.carbohyd, g.calories};
            for (int i = 0; i < 4; ++i) putNumber(app_.Cells(r, 6 + i), values[i], kVitaminFormat);
            for (size_t i = 0; i < g.vitamins.size(); ++i) putNumber(app_.Cells(r, kFirstVitamin + int(i)), g.vitamins[i], kVitaminFormat);
            app_.Range(app_.Cells(r, 3), app_.Cells(r, std::max(L_, 9))).setHorizontalAlignment(excel::xlCenter);
        }
    }

    // The day's total row; the sums are rounded once, to the decimals their parts have.
    void total(const Totals& t) {
        const int r = row();
        const Range label = app_.Cells(r, 2);
        label.Font().setBold(true);
        label.Font().setUnderline(excel::xlUnderlineStyleSingle);
        label.setValue(QStringLiteral("Всего"));
        const double values[] = {t.protein, t.fat, t.carbohyd, t.calories};
        // The four nutrient sums are written even when no dish had an output, and then show zeros,
        // unlike the vitamins below.
        for (int i = 0; i < 4; ++i) putNumber(app_.Cells(r, 6 + i), dao::roundHalfEven(values[i], 2), kNutrientFormat);
        putNumber(app_.Cells(r, costColumn()), dao::roundHalfEven(t.cost, shell::settings().RoundDigits), moneyFormat());
        const Range sums = app_.Range(app_.Cells(r, 6), app_.Cells(r, costColumn()));
        sums.setHorizontalAlignment(excel::xlCenter);
        sums.Font().setBold(true);
        if (t.anyVitamin)
            for (size_t i = 0; i < t.vitamins.size(); ++i)
                putNumber(app_.Cells(r, kFirstVitamin + int(i)), dao::roundHalfEven(t.vitamins[i], 3), kVitaminFormat);
        ++counter_;
    }

    // Columns A and B fitted to the table's own cells, never narrower than the sheet made them:
    // the title in A2 stays out of the measure.
    void fitLeadingColumns() {
        // The present widths are read before AutoFit changes them, and a column that came out
        // narrower is set back. With widths of 14 and 41, a fit of 10 and 55 ends as 14 and 55.
        const double a = app_.Columns(1).ColumnWidth(), b = app_.Columns(2).ColumnWidth();
        app_.Range(app_.Cells(6, 1), app_.Cells(row(), 2)).AutoFit();
        if (app_.Columns(1).ColumnWidth() < a) app_.Columns(1).setColumnWidth(a);
        if (app_.Columns(2).ColumnWidth() < b) app_.Columns(2).setColumnWidth(b);
    }

    excel::Application& app_;
    int L_;
    bool withIngredients_;
    int counter_ = 1;
};

// The cost date through the day dialog, the last one chosen offered; none when cancelled.
std::optional<QDate> askCostDate() {
    // The date is stored as ISO text. A missing or unreadable setting gives an invalid date, and
    // today is offered in its place.
    const QDate stored = QDate::fromString(settings::GetSetting(QStringLiteral("User"), QStringLiteral("ddat1")), Qt::ISODate);
    shell::InputRequest request;
    request.mode = shell::InputDay;
    request.caption = QStringLiteral("План-меню");
    request.okCaption = QStringLiteral("Печать");
    request.preset.reportDate = stored.isValid() ? stored : calc::today();
    request.prepare = [](shell::frmInput& f) {
        f.Frame3->setTitle(QStringLiteral("Выберите дату, на которую рассчитывать стоимость:"));
        return true;
    };
    const shell::InputResult chosen = shell::RunInputDialog(request);
    // An empty result means cancelled, and the caller then stops without a message.
    if (!chosen.answered) return std::nullopt;
    return chosen.reportDate;
}

// Dishes are found through their days, because plan_menu rows refer to a day and the day refers to
// the menu type.
bool hasDishes(dao::Database& db, long long menuTypeId) {
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day "
                                    "WHERE d.id_type_menu = ?1)"),
                     {menuTypeId})
               .toInt() != 0;
}

// Just the rows of type_eating with status -1 count here.
bool hasEaterTypes(dao::Database& db, long long menuTypeId) {
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM type_eating WHERE status = -1 AND id_type_menu = ?1)"),
                     {menuTypeId})
               .toInt() != 0;
}

// The title without ":" and double quotes, with room for " (n)" and ".xlsx" within the 255 bytes
// of a file name; the saving cleans it further.
QString fileBase(const QString& title) {
    // The limit is in UTF-8 bytes, not characters: a Cyrillic letter takes two, so a purely
    // Cyrillic title is cut to 120 letters. The 15 bytes left over hold the 5 of ".xlsx" and a
    // number suffix.
    QString base = title;
    base.remove(u':').remove(u'"');
    while (base.toUtf8().size() > 240) base.chop(1);
    return base;
}

}  // namespace

// Turns a category name into a sheet name that Excel accepts and that is not yet in use. Excel
// forbids square brackets in it and an apostrophe at either end, so these go as well. An empty
// result means nothing usable was left, and the caller then keeps the name the new sheet already
// has.
QString PlanSheetName(const QString& shname, const QStringList& taken) {
    QString name = shname;
    excel::CleanFileName(name, QString());
    name.remove(u'[').remove(u']');
    while (name.startsWith(u'\'')) name.remove(0, 1);
    while (name.endsWith(u'\'')) name.chop(1);
    name = excel::SheetName(name);
    if (name.trimmed().isEmpty()) return {};
    // Excel treats sheet names that differ just in case as equal, so the comparison ignores case.
    const auto isTaken = [&](const QString& n) { return taken.contains(n, Qt::CaseInsensitive); };
    if (!isTaken(name)) return name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The stem is shortened so that stem and suffix fit Excel's 31 characters: " (2)" leaves
        // 27, " (10)" leaves 26. The search ends because the list of taken names is finite.
        QString stem = name.left(31 - suffix.size());
        while (stem.endsWith(u'\'')) stem.chop(1);
        if (!isTaken(stem + suffix)) return stem + suffix;
    }
}

// Builds the workbook from the template, one sheet per category of eaters, and leaves it open in
// the application for the caller to save.
void WritePlanPrintout(excel::Application& app, const PlanPrintout& printout, bool withIngredients) {
    excel::Workbook& book = app.addWorkbook(excel::templatePath(QString::fromUtf8(kPlanMenuTemplate)));
    excel::Worksheet* templateSheet = book.Worksheets(QString::fromUtf8(kPlanMenuTemplateSheet));
    for (const PlanSheet& s : printout.sheets) {
        excel::Worksheet& sheet = book.addSheet();
        // The new sheet's own default name is left out of the taken names, otherwise it could
        // force a needless number suffix.
        QStringList taken;
        for (int i = 0; i < book.sheetCount(); ++i)
            if (book.sheet(i) != &sheet) taken << book.sheet(i)->Name();
        if (const QString name = PlanSheetName(s.shname, taken); !name.isEmpty()) sheet.setName(name);
        SheetWriter writer(app, int(printout.vitamins.size()), withIngredients);
        writer.header(printout.title, printout.vitamins, templateSheet);
        for (const PlanDay& d : s.days) writer.day(d);
        writer.finishTable();
        if (withIngredients) writer.products(s.shname, s.products);
        writer.closeSheet();
    }
    // The template sheet goes last, because each header() call copies its rows. Excel asks for
    // confirmation when a sheet is deleted, and switching the alerts off avoids that question.
    app.DisplayAlerts = false;
    if (templateSheet) book.deleteSheet(templateSheet);
    app.Cells(1, 1).Select();
}

// Runs the whole printout and returns what savePrintout reports. An empty string comes back after
// a refusal, a cancelled date or a caught exception. An empty chosenDays means the whole menu.
QString ПланМенюПоШаблону(dao::Database& db, long long menuTypeId, const std::vector<long long>& chosenDays,
                           bool withIngredients) {
    try {
        PlanPrintRequest request;
        request.menuTypeId = menuTypeId;
        request.withIngredients = withIngredients;
        if (!chosenDays.empty()) {
            // Chosen days without dishes are dropped. If none remain the printout must be refused
            // here, since an empty list in the request would no longer tell "nothing left" from
            // "no choice made".
            request.chosenDays = DaysWithDishes(db, chosenDays);
            if (request.chosenDays.empty()) {
                refuse(QStringLiteral("В выбранных днях для печати нет данных. Печать невозможна. Сначала заполните план-меню."));
                return {};
            }
        } else if (!hasDishes(db, menuTypeId)) {
            refuse(QStringLiteral("В данном план-меню нет данных. Печать невозможна. Сначала заполните план-меню."));
            return {};
        }
        // The date is asked for after the check for dishes, so the user is not questioned about a
        // menu that has nothing to print.
        const std::optional<QDate> costDate = askCostDate();
        if (!costDate) return {};
        ui::setStatusText(kProgress);
        if (!hasEaterTypes(db, menuTypeId)) {
            refuse(QStringLiteral("Не найдены типы довольствующихся для выбранного плана-меню!"));
            return {};
        }
        request.costDate = *costDate;
        request.today = calc::today();
        request.roundDigits = shell::settings().RoundDigits;
        // All the data is gathered before the date is saved and the workbook is created, so an
        // exception here leaves the stored date as it was.
        const PlanPrintout printout = BuildPlanPrintout(db, request);
        // The date is kept only for a printout that went ahead.
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ddat1"), costDate->toString(Qt::ISODate));
        excel::Application app;
        WritePlanPrintout(app, printout, withIngredients);
        return printouts::savePrintout(*app.ActiveWorkbook(), fileBase(printout.title), QStringLiteral("плана-меню "));
    } catch (const std::exception& e) {
        calc::ReportCalcError(e);
        return {};
    }
}

}  // namespace planmenu
