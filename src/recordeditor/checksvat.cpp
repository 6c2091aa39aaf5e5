// The sums of a receipt line, stock batch or order line: quantity times price, and with VAT.

#include "calc/common.h"
#include "database/access.h"
#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"

#include <QLineEdit>

namespace recordeditor {

namespace {

// A number as a box shows it: rounded to 2 decimals, the decimal comma, no trailing zeros.
QString sumText(double v) { return calc::numberText(dao::roundHalfEven(v, 2)); }

double boxNumber(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return dao::val(text);
}

void setBox(frmSD1& form, int field, const QString& text) {
    if (QLineEdit* e = form.text(field); e && !text.isEmpty()) e->setText(text);
}

}  // namespace

VatSums computeVatSums(const QString& quantity, const QString& price, bool vatOn, double productRate, double defaultRate) {
    const double p = boxNumber(price);
    if (p == 0) return {QString(), QStringLiteral("0")};
    VatSums sums;
    const double s = dao::roundHalfEven(boxNumber(quantity) * p, 2);
    sums.sum = sumText(s);
    if (!vatOn) return sums;
    const double rate = productRate != 0 ? productRate : defaultRate;
    sums.sumWithVat = sumText(s * rate / 100 + s);
    return sums;
}

void CalcVatSums(frmSD1& form, int) {
    const int code = form.EditorListCode;
    if (code != shell::ListCodeReceipt && code != shell::ListCodeStorage && code != shell::ListCodeOrders) return;
    const bool vatOn = dao::val(database::GetFieldValue(QStringLiteral("SELECT NDS FROM INF"), QStringLiteral("NDS")).toString()) != 0;
    const double defaultRate =
        calc::num(database::GetFieldValue(QStringLiteral("SELECT NDS_PR FROM INF"), QStringLiteral("NDS_PR")));
    const double productRate = calc::num(database::GetFieldValue(QStringLiteral("SELECT P_NDS FROM products WHERE id = ?1"),
                                                                 QStringLiteral("P_NDS"), {form.chosenId(0)}));
    const VatSums sums = computeVatSums(form.fieldText(2), form.fieldText(3), vatOn, productRate, defaultRate);
    setBox(form, 4, sums.sum);
    // The order line has no box of the sum with VAT: its field 5 is the warehouse list.
    if (code != shell::ListCodeOrders) setBox(form, 5, sums.sumWithVat);
}

}  // namespace recordeditor
