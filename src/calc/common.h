#pragma once
// What every calculation shares: the error a user sees, today's date, the settings row switch,
// and the small helpers for id lists and numbers shown as text.

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>

namespace calc {

// A calculation that cannot give a true result (a dish inside itself, a unit without its
// coefficient, a recipe past the size limit). Its text is shown to the user as it is; a cost
// that failed is never passed off as 0.
class CalcError : public std::runtime_error {
public:
    explicit CalcError(const QString& text);
    QString text() const { return text_; }

private:
    QString text_;
};

// Shows a failure in a message box (exclamation icon). Database errors show their number.
void ReportCalcError(const std::exception& e);
QString errorText(const std::exception& e);

// Today's date: the system clock, or the date a test sets.
QDate today();
void setClock(std::function<QDate()> clock);  // an empty function restores the system clock

// Ids as one bound value: "[1,2,3]", read in SQL by "in (select value from json_each(?n))".
using IdSet = std::set<qint64>;
QString idList(const IdSet& ids);

// The settings row switch "seasonal losses in use".
bool SeasonalityOn(dao::Database& db);

// A number as the program shows it by default: no fixed decimals, the decimal comma.
QString numberText(double v);

// A stored number, Null and unreadable text counting as 0.
double num(const QVariant& v);
std::optional<double> optNum(const QVariant& v);

// How the costs of a day menu's dishes are priced, by its stored price mode (filtr): with warehouse
// accounting 0 the last delivery, 1 planned product prices, 2 planned card prices; without it 0
// planned product prices, 1 planned card prices. None for a number that names no mode.
enum class PriceMode { LastDelivery, PlannedProducts, PlannedCard };
std::optional<PriceMode> priceModeOf(bool warehouse, int datum);

// The decimals of a product's rounding rule: rule r gives r - 1 (1 whole, 2 tenths, 3 hundredths,
// 4 thousandths); 0, a negative rule or none gives 3.
int roundingDecimals(const QVariant& ruleOkr);

// The one rule for rounding up to a whole number: the whole part, cut towards zero, plus 1 when a
// fraction is cut off. A fraction below the 9th decimal is the noise of a double's arithmetic
// (3.0000000000000004 after a division or a nested card), not a fraction: it is no unit more.
double roundUpWhole(double value);

// A quantity of a product's unit rounded by its rounding rule r for a need that must not vanish:
// no rule (or 0) keeps 4 decimals; otherwise r - 1 decimals (rule 1 rounds a fraction up to the
// next whole unit), but a quantity that would round to 0 keeps the first of r .. r + 3 decimals
// that leaves it above 0, else r + 4. So rule 1 turns 1.2 into 2 yet keeps 0.3 as 0.3.
double roundByRule(double quantity, const QVariant& ruleOkr);

// Grams per unit of measure of a product. A missing or zero coefficient makes every quantity in
// that unit meaningless, so it stops the calculation with a message naming the product.
double gramsPerUnit(const std::optional<double>& koef, const QString& productName);
// The stop of gramsPerUnit, for a caller that learns of the missing coefficient another way.
[[noreturn]] void throwUnknownUnit(const QString& productName);

}  // namespace calc
