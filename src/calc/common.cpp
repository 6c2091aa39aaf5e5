/*
 * Turns stored values into numbers, rounds quantities, writes numbers as text, and puts failures
 * into words for the user. The number helpers build on optNum, which separates a missing or
 * unreadable value from a real 0; num gives that distinction up. The clock is the one piece of
 * shared state: setClock replaces it for every later call of today.
 */
#include "calc/common.h"

#include "platform/ui/messages.h"
#include "stock/balance.h"
#include "stock/prices.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace calc {

// The QString is kept beside the base class's UTF-8 copy so that text() returns it without
// conversion.
CalcError::CalcError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

QString errorText(const std::exception& e) {
    if (const auto* c = dynamic_cast<const CalcError*>(&e)) return c->text();
    if (const auto* d = dynamic_cast<const dao::DaoError*>(&e))
        return QStringLiteral("Ошибка базы данных: %1 %2").arg(d->number()).arg(d->description());
    return QString::fromStdString(e.what());
}

void ReportCalcError(const std::exception& e) { ui::msgBox(errorText(e), ui::OkOnly | ui::Exclamation); }

// A local static is built on first use, so the clock works even when called during static
// initialisation.
static std::function<QDate()>& clockFunction() {
    static std::function<QDate()> clock;
    return clock;
}

QDate today() {
    const auto& clock = clockFunction();
    return clock ? clock() : QDate::currentDate();
}

void setClock(std::function<QDate()> clock) { clockFunction() = std::move(clock); }

QString idList(const IdSet& ids) { return stock::idList(ids); }

bool SeasonalityOn(dao::Database& db) {
    return num(db.scalar(QStringLiteral("SELECT Sezonnost FROM INF ORDER BY IDLU LIMIT 1"))) != 0;
}

std::optional<PriceMode> priceModeOf(bool warehouse, int datum) {
    struct Mode {
        bool warehouse;
        int datum;
        PriceMode mode;
    };
    static const Mode modes[] = {
        {true, 0, PriceMode::LastDelivery}, {true, 1, PriceMode::PlannedProducts}, {true, 2, PriceMode::PlannedCard},
        {false, 0, PriceMode::PlannedProducts}, {false, 1, PriceMode::PlannedCard},
    };
    for (const Mode& m : modes)
        if (m.warehouse == warehouse && m.datum == datum) return m.mode;
    // Reached for pairs outside the table, such as datum 2 without warehouse accounting.
    return std::nullopt;
}

int roundingDecimals(const QVariant& ruleOkr) {
    const std::optional<double> rule = optNum(ruleOkr);
    if (!rule || *rule <= 0) return 3;
    return int(*rule) - 1;
}

double roundUpWhole(double value) {
    // Clears the noise first, so 3.0000000000000004 stays 3 while 1.2 becomes 2. A negative -1.5
    // is cut to -1 and ends as 0.
    const double x = dao::roundHalfEven(value, 9);
    const double whole = std::trunc(x);
    return whole != x ? whole + 1 : whole;
}

double roundByRule(double quantity, const QVariant& ruleOkr) {
    const std::optional<double> rule = optNum(ruleOkr);
    if (!rule || int(*rule) <= 0) return dao::roundHalfEven(quantity, 4);
    const int r = int(*rule);
    // Rule 1 turns 0.7 into 1 here. With rule 3, 0.004 is 0 at two decimals, so the loop below
    // tries three and returns 0.004.
    if (dao::roundHalfEven(quantity, r - 1) != 0) {
        return r != 1 ? dao::roundHalfEven(quantity, r - 1) : roundUpWhole(quantity);
    }
    for (int extra = 0; extra < 4; ++extra)
        if (const double v = dao::roundHalfEven(quantity, r + extra); v != 0) return v;
    return dao::roundHalfEven(quantity, r + 4);
}

QString numberText(double v) {
    QString text = dao::valueText(v);
    if (!text.contains(QLatin1Char('e'))) return text;
    // A figure of many leading or trailing zeros comes in exponent form ("2e-05"), which a reader
    // of a need in кг does not read: it is written out, to the same 15 significant digits.
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    // For 2e-05 the magnitude is -5, giving 19 decimals; trimming the zeros leaves "0,00002".
    text = QString::number(v, 'f', std::max(0, 14 - magnitude));
    // Without a point the trailing zeros belong to a whole number and must stay.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> optNum(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) return d;
    const double p = dao::parseNumber(v.toString(), &ok);
    return ok ? std::optional<double>(p) : std::nullopt;
}

double num(const QVariant& v) { return optNum(v).value_or(0.0); }

void throwUnknownUnit(const QString& productName) {
    throw CalcError(stock::unknownUnitText(productName));
}

double gramsPerUnit(const std::optional<double>& koef, const QString& productName) {
    if (!koef || *koef == 0) throwUnknownUnit(productName);
    return *koef;
}

}  // namespace calc
