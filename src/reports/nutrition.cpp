// The nutrition reports started from the menus and tool bars: the parameter dialog, the
// computation, the printed workbook and its saving.

#include "reports/families.h"
#include "reports/nutritionreports.h"
#include "reports/reportsheet.h"

#include "calc/common.h"
#include "database/access.h"
#include "shell/frminput.h"
#include "shell/startupsettings.h"

#include <algorithm>

namespace reports {

namespace {

using K = NutritionKind;

// The last value of an entry decides whether the dialog offers a store and whether the heading
// names it. The first entry is also what NutritionReportInfoOf falls back on, so changing the
// order changes that fallback.
constexpr NutritionReportInfo kReports[] = {
    {K::CumulativeExpense, "Накопительная ведомость расхода продуктов", true},
    {K::CumulativeReceipt, "Накопительная ведомость прихода продуктов", true},
    {K::RunningExpense, "Накопительная ведомость расхода продуктов нарастающим итогом", true},
    {K::RunningReceipt, "Накопительная ведомость прихода продуктов нарастающим итогом", true},
    {K::OkudExpense, "Накопительная ведомость расхода (ОКУД 0504038)", true},
    {K::OkudReceipt, "Накопительная ведомость прихода (ОКУД 0504037)", true},
    {K::ChildDays, "Отчет по детодням", false},
    {K::CostDeviation, "Анализ отклонения фактической себестоимости детодня от плана", false},
    {K::RationBrutto, "Ведомость контроля за рационом питания (брутто)", false},
    {K::RationNetto, "Ведомость контроля за рационом питания (нетто)", false},
    {K::ChemistryNetto, "Отчет о химическом составе (нетто)", false},
    {K::ChemistryBrutto, "Отчет о химическом составе (брутто)", false},
};

// A menu command and its argument (none: any) give the report.
struct Route {
    shell::Report report;
    std::optional<bool> argument;
    NutritionKind kind;
};

// The first matching row wins, so a row with an argument must stand before the row of the same
// command that takes any. Cumulative with false gives the receipt statement; with true or no
// argument it passes the first row and gives the expense statement. In the opposite order the
// receipt row would not be reached.
const Route kRoutes[] = {
    {shell::Report::Cumulative, false, K::CumulativeReceipt},
    {shell::Report::Cumulative, std::nullopt, K::CumulativeExpense},
    {shell::Report::CumulativeRunning, false, K::RunningReceipt},
    {shell::Report::CumulativeRunning, std::nullopt, K::RunningExpense},
    {shell::Report::ExpenseOkud, std::nullopt, K::OkudExpense},
    {shell::Report::ReceiptOkud, std::nullopt, K::OkudReceipt},
    {shell::Report::ChildDays, std::nullopt, K::ChildDays},
    {shell::Report::CostDeviation, std::nullopt, K::CostDeviation},
    {shell::Report::RationControl, false, K::RationNetto},
    {shell::Report::RationControl, std::nullopt, K::RationBrutto},
    {shell::Report::ChemistryNetto, std::nullopt, K::ChemistryNetto},
    {shell::Report::ChemistryBrutto, std::nullopt, K::ChemistryBrutto},
};

// The store's name is looked up only for statements kept per store; the other headings carry an
// empty one.
NutritionHeading headingOf(dao::Database& db, NutritionKind kind, const NutritionPeriod& period, const Institution& institution) {
    const NutritionReportInfo& info = NutritionReportInfoOf(kind);
    return {institution, QString::fromUtf8(info.title), info.perStore ? StoreName(db, period.storeId) : QString(), period};
}

// Serves the six cumulative kinds, which share one computation and differ in flow and printed
// form. A kind not listed as expense is treated as receipt, so a new expense kind must be added to
// the test below.
bool makeCumulative(excel::Workbook& book, dao::Database& db, NutritionKind kind, const NutritionPeriod& period,
                    const Institution& institution, int roundDigits) {
    const bool expense = kind == K::CumulativeExpense || kind == K::RunningExpense || kind == K::OkudExpense;
    const Flow flow = expense ? Flow::Expense : Flow::Receipt;
    const CumulativeStatement st = Cumulative(db, period, flow, roundDigits);
    // Leaves before a heading is made or a sheet printed, so the workbook stays untouched when
    // there is nothing to show.
    if (st.rows.empty()) return false;
    const NutritionHeading h = headingOf(db, kind, period, institution);
    if (kind == K::OkudExpense || kind == K::OkudReceipt) PrintCumulativeOkud(book, h, st, flow);
    else PrintCumulative(book, h, st, kind == K::RunningExpense || kind == K::RunningReceipt);
    return true;
}

// Asks for the period (and the store); none when the user cancels.
std::optional<NutritionPeriod> askPeriod(dao::Database& db, const NutritionReportInfo& info) {
    shell::InputRequest request;
    request.caption = QString::fromUtf8(info.title);
    request.okCaption = QStringLiteral("Печать");
    request.preset = ThisMonthUpToToday();
    // A reference into the request, which stays valid because only the end date is changed below.
    const QDate& first = request.preset.reportDate;
    // Monthly statements cover the month; the other reports cover at least ten working days, and
    // today's documents too once the tenth working day is past.
    if (info.perStore) {
        request.mode = shell::InputPeriod;
        // The number of days in the month doubles as its last day: a February of 28 days ends on
        // the 28th.
        request.preset.reportDate2 = QDate(first.year(), first.month(), first.daysInMonth());
        request.choices.push_back({QStringLiteral("Склад:"), StoreChoices(db, true), 0});
    } else {
        request.mode = shell::InputTenDayPeriod;
        // The later date wins: with the tenth working day on the 14th, a preset end on the 5th
        // moves to the 14th, while one on the 20th stays.
        request.preset.reportDate2 = std::max(shell::TenthWorkingDay(first, shell::FiveDayWeek()), request.preset.reportDate2);
    }
    const shell::InputResult answer = shell::RunInputDialog(request);
    if (!answer.answered) return std::nullopt;
    NutritionPeriod period{answer.reportDate, answer.reportDate2};
    // A negative id from the choice is stored as 0. Reports without a store choice keep the
    // default store id of the period.
    if (info.perStore && !answer.choiceIds.empty()) period.storeId = std::max(0LL, answer.choiceIds.front());
    return period;
}

}  // namespace

// A row without an argument accepts whatever the command passes; a row with one needs an equal
// value, so a missing argument does not match false. RationControl without an argument therefore
// gives the brutto report. A command with no row gives an empty result, which RunNutritionReport
// takes as nothing to do.
std::optional<NutritionReportInfo> NutritionReportOf(shell::Report report, std::optional<bool> argument) {
    for (const Route& r : kRoutes)
        if (r.report == report && (!r.argument || r.argument == argument)) return NutritionReportInfoOf(r.kind);
    return std::nullopt;
}

// The reference points into the constant table and stays valid for the whole run. A kind without
// an entry gets the first one instead of an error.
const NutritionReportInfo& NutritionReportInfoOf(NutritionKind kind) {
    for (const NutritionReportInfo& info : kReports)
        if (info.kind == kind) return info;
    return kReports[0];
}

// Computes first and prints only when there is something to show; false means that no sheet was
// printed. The ration and chemistry reports take no rounding digits, and the kinds without a case
// of their own go to makeCumulative.
bool MakeNutritionReport(excel::Workbook& book, dao::Database& db, NutritionKind kind, const NutritionPeriod& period,
                         const Institution& institution, int roundDigits) {
    switch (kind) {
    case K::ChildDays: {
        const ChildDaysReport report = ChildDays(db, period, roundDigits);
        if (report.types.empty()) return false;
        PrintChildDays(book, headingOf(db, kind, period, institution), report);
        return true;
    }
    case K::CostDeviation: {
        const std::vector<CostBlock> blocks = CostDeviation(db, period, roundDigits);
        if (blocks.empty()) return false;
        PrintCostDeviation(book, headingOf(db, kind, period, institution), blocks);
        return true;
    }
    case K::RationBrutto:
    case K::RationNetto: {
        // One computation serves both kinds; the flag is true for brutto and false for netto.
        const RationReport report = RationControl(db, period, kind == K::RationBrutto);
        if (report.types.empty()) return false;
        PrintRationControl(book, headingOf(db, kind, period, institution), report);
        return true;
    }
    case K::ChemistryNetto:
    case K::ChemistryBrutto: {
        const ChemistryReport report = Chemistry(db, period, kind == K::ChemistryBrutto);
        if (report.types.empty()) return false;
        PrintChemistry(book, headingOf(db, kind, period, institution), report);
        return true;
    }
    default: return makeCumulative(book, db, kind, period, institution, roundDigits);
    }
}

void RunNutritionReport(shell::Report report, std::optional<bool> argument) {
    const std::optional<NutritionReportInfo> info = NutritionReportOf(report, argument);
    // Without a route for the command, or without an open database, the command ends silently
    // before any dialog.
    if (!info || !database::Db) return;
    dao::Database& db = *database::Db;
    const std::optional<NutritionPeriod> period = askPeriod(db, *info);
    if (!period) return;
    const QString title = QString::fromUtf8(info->title);
    ShowReportProgress(title);
    // The workbook is local, so an empty result or a calculation error drops it without saving a
    // file.
    excel::Workbook book;
    // The try covers reading, computing and printing. A CalcError is reported and ends the
    // command; other exceptions pass on to the caller.
    try {
        if (!MakeNutritionReport(book, db, info->kind, *period, ReadInstitution(db), shell::settings().RoundDigits)) {
            ShowEmptyResult(title);
            return;
        }
    } catch (const calc::CalcError& e) {
        // A plan-menu dish inside itself: the engine's own message.
        calc::ReportCalcError(e);
        return;
    }
    // Saved under the last day of the period, not the day of printing.
    SaveReport(book, title, period->to);
}

}  // namespace reports
