#pragma once
// The checks of the record editor's OK command: the generic pass over the layout, the rules of
// single list codes and the extra checks, plus the containment test of nested dishes, the clash
// of seasonal periods and the sums with VAT of a stock line. Every value reaches SQL bound.

#include "recordeditor/save.h"

#include <QString>

#include <functional>
#include <vector>

namespace recordeditor {

// --- reading the dialog ---

// The number in a field as the checks read it: commaPointNumber of the field's text.
double fieldNumber(const frmSD1& form, int field);
// The text of a field with a double quote on each side, as the messages show it.
QString quoted(const QString& text);

// --- the generic pass over the layout ---

// Required, numeric and unique fields, and the duplicate lists of replacements and portion masses.
StepResult checkLayout(SaveRun& run);

// --- rules of single codes ---

StepResult checkUnitCoefficient(SaveRun& run);   // 30
StepResult checkReplacementSelf(SaveRun& run);   // 15
StepResult checkPrintChoice(SaveRun& run);       // 58
StepResult checkPlannedDayName(SaveRun& run);    // 31
StepResult checkOutputDuplicate(SaveRun& run);   // 5
StepResult checkNestedDish(SaveRun& run);        // 4
StepResult checkVitaminDuplicate(SaveRun& run);  // 14
StepResult checkEaterAllowance(SaveRun& run);    // 22
StepResult checkSeasonPeriod(SaveRun& run);      // 57

// --- extra checks, run by the prelude ---

// One extra check of a list code: true lets the run go on.
using ExtraCheck = std::function<bool(SaveRun&)>;
struct ExtraCheckRow {
    int code;
    ExtraCheck check;
};
// The extra checks in the order they run; a row with code -1 runs for every code.
const std::vector<ExtraCheckRow>& extraChecks();
// Runs the extra checks of the run's code; false after a refusal. A technological card (current
// list code 32) is then saved under the rules of code 2.
bool ValidateExtra(SaveRun& run, const std::vector<ExtraCheckRow>& checks = extraChecks());

// --- seasonal periods ---

// A period of the year from a start day and month to an end day and month (months 0..11). A
// period whose end comes before its start runs over the new year.
struct SeasonPeriod {
    int startDay = 1, startMonth = 0, endDay = 31, endMonth = 11;
};
// Whether two periods share a day.
bool seasonPeriodsClash(const SeasonPeriod& a, const SeasonPeriod& b);

// --- sums with VAT ---

struct VatSums {
    QString sum;         // the new text of the sum box; empty when it keeps its text
    QString sumWithVat;  // the new text of the sum-with-VAT box; empty when it keeps its text
};
// The sums of a line: quantity and price as typed, whether VAT is kept, the product's own rate
// (0 for none) and the institution's default rate.
VatSums computeVatSums(const QString& quantity, const QString& price, bool vatOn, double productRate,
                       double defaultRate);
// Recomputes the sum boxes of a receipt line, stock batch or order line (codes 24, 19, 28) after
// field index changed.
void CalcVatSums(frmSD1& form, int index);

}  // namespace recordeditor
