/*
 * Text, rounding and row-height helpers that keep no state, plus two that look through the loaded
 * windows. The window helpers differ only in the test they pass to a shared search, which brings
 * forward and reloads the first match and does nothing without one.
 */
#include "shell/utilities.h"

#include "calc/common.h"
#include "platform/dao/dao.h"
#include "shell/childwindow.h"
#include "shell/listcodes.h"

#include <QWidget>

#include <cmath>

namespace shell {

namespace {

// An empty part that is not Null still gives a lone point.
QString initial(const QVariant& part) { return part.toString().left(1).toUpper() + QLatin1Char('.'); }

// Fractional digits go half to even, so 2.5 gives 2; a value that does not convert gives 0, which
// makes RoundUp round to a whole number.
int wholeDigits(const QVariant& digits) {
    if (digits.typeId() == QMetaType::QString) return int(dao::roundHalfEven(dao::val(digits.toString())));
    bool ok = false;
    const double d = digits.toDouble(&ok);
    return ok ? int(dao::roundHalfEven(d)) : 0;
}

// The first loaded window that accepts, brought forward and reloaded.
template <typename Accepts>
void activateFirst(Accepts accepts) {
    for (ChildWindow* window : LoadedWindows()) {
        if (!accepts(window)) continue;
        bringForward(window);
        window->widget()->repaint();
        window->Form_Activate();
        // Stopping here leaves further matches alone and never touches the list again after the
        // reload.
        return;
    }
}

}  // namespace

QString CleanText(QString& text) {
    for (const QChar c : QStringLiteral("*|\\:\"<>?/")) text.replace(c, QLatin1Char(' '));
    return text;
}

long long ArrayUpper(const QVariant& array) {
    if (array.typeId() == QMetaType::QVariantList || array.typeId() == QMetaType::QStringList)
        return static_cast<long long>(array.toList().size()) - 1;
    return -1;
}

double RoundUp(double value, const QVariant& digits) {
    const int n = wholeDigits(digits);
    if (n < 0) return 0;
    if (n == 0) return calc::roundUpWhole(value);
    // With digits 2, 0.0004 gives 0 at two and three decimals, then 0.0004 at four, so a small
    // quantity does not vanish.
    for (int extra = 0; extra < 5; ++extra) {
        const double r = dao::roundHalfEven(value, n + extra);
        if (r != 0) return r;
    }
    return dao::roundHalfEven(value, n + 5);
}

double WrapRowHeight(const QString& text, double minimum) {
    if (text.isEmpty()) return 1;
    double h = text.size() / 100.0 * 12.9 + 1;
    if (h < minimum) h = minimum;
    const auto lineFeeds = text.count(QLatin1Char('\n'));
    // The first line feed adds nothing: 200 characters with two line feeds give 26.8 + 13.9 =
    // 40.7, if minimum is lower.
    if (lineFeeds > 0) h += (lineFeeds - 1) * 13.9;
    return h;
}

void ActivateDishesWindow() {
    activateFirst([](ChildWindow* w) { return windowCaption(w) == QStringLiteral("Блюда"); });
}

void ActivateListWindow() {
    activateFirst([](ChildWindow* w) { return w->kind() == WindowKind::ListWindow; });
}

QString NameWithInitials(const QVariant& surname, const QVariant& given, const QVariant& patronymic) {
    if (surname.isNull()) return {};
    QString name = surname.toString() + QLatin1Char(' ');
    if (given.isNull()) return name;
    name += initial(given);
    if (!patronymic.isNull()) name += initial(patronymic);
    return name;
}

void NoOperation() {}

}  // namespace shell
