#include "recordeditor/numberentry.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/ui/messages.h"
#include "recordeditor/checks.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/gridcells.h"
#include "shell/listcodes.h"
#include "shell/utilities.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace recordeditor {

// --- readers ---

double leadingNumber(const QString& text) { return dao::val(text); }

double commaPointNumber(const QString& text) { return dao::val(QString(text).replace(QLatin1Char(','), QLatin1Char('.'))); }

std::optional<double> wholeTextNumber(const QString& text) {
    bool ok = false;
    const double v = dao::parseNumber(text, &ok);
    if (!ok) return std::nullopt;
    return v;
}

// --- the grid cell ---

std::optional<long long> lineEaters(const CellLine& line) {
    if (line.kol == 0) return std::nullopt;
    const long long eaters = qint64(dao::roundHalfEven(line.koef * line.kolv / line.kol));
    if (eaters == 0) return std::nullopt;
    return eaters;
}

namespace {

// The other quantity of one line for the value x of the field left: grams for one eater become
// the quantity for all eaters in the unit, and back.
std::optional<double> convertLine(const CellLine& line, int fieldLeft, double x) {
    const std::optional<long long> eaters = lineEaters(line);
    if (!eaters || line.koef == 0) return std::nullopt;
    const double value = fieldLeft == 0 ? x / line.koef * double(*eaters) : x * line.koef / double(*eaters);
    return shell::RoundUp(value, calc::roundingDecimals(line.ruleOkr));
}

}  // namespace

std::optional<double> recalcOneType(const CellLine& line, int fieldLeft, double x) { return convertLine(line, fieldLeft, x); }

double recalcByShares(const std::vector<CellLine>& lines, const std::vector<double>& shares, int fieldLeft, double x) {
    double sum = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double share = k < shares.size() ? shares[k] : 0.0;
        sum += convertLine(lines[k], fieldLeft, x * share / 100).value_or(0.0);
    }
    return sum;
}

std::vector<double> cellShares(const std::vector<double>& amounts, double total) {
    std::vector<double> shares;
    for (double a : amounts)
        shares.push_back(dao::roundHalfEven(total != 0 ? a * 100 / total : 100.0 / double(amounts.size()), 5));
    return shares;
}

std::vector<CellLine> readCellLines(const GridCell& handedCell, bool oneType) {
    // The cell's lines by the one rule of the grid, in the order of their key, the same order
    // every time: the shares kept on activation are matched to the lines by place.
    GridCell cell = handedCell;
    if (!oneType) cell.eaterTypeId = 0;
    const RowQuery where = productCellCondition(cell);
    const QString sql = QStringLiteral(
                            "SELECT m.kol, m.kolv, e.koef, p.rule_okr FROM menutr_point1 AS m, products AS p, ed_izmer AS e "
                            "WHERE %1 AND p.id = m.id_product AND e.id = p.id_ed_izmer ORDER BY m.IDMP1")
                            .arg(where.sql);
    // A query that fails throws: the field event's guard says what failed, where an empty list
    // would say that the requirement has no line of this product.
    std::vector<CellLine> lines;
    for (dao::RecordsetPtr rs = database::Db->openRecordset(sql, where.params); !rs->eof(); rs->moveNext())
        lines.push_back({calc::num(rs->value(0)), calc::num(rs->value(1)), calc::num(rs->value(2)),
                         int(calc::num(rs->value(3)))});
    return lines;
}

void keepCellShares(frmSD1& editor) {
    std::vector<double> kol, kolv;
    for (const CellLine& line : readCellLines(editor.request.grid, false)) {
        kol.push_back(line.kol);
        kolv.push_back(line.kolv);
    }
    editor.LineKolShares = cellShares(kol, commaPointNumber(editor.fieldText(0)));
    editor.LineKolvShares = cellShares(kolv, commaPointNumber(editor.fieldText(1)));
}

namespace {

bool isStockLine(int code) { return code == shell::ListCodeStorage || code == shell::ListCodeReceipt || code == shell::ListCodeOrders; }

QString withDecimalComma(QString text) { return text.replace(QLatin1Char('.'), QLatin1Char(',')); }

// Puts the focus back into a refused field. Moving it there makes the field that had just got the
// focus lose it again; that leaving is the program's own move and is not checked, so two refused
// fields never hand the focus back and forth.
void returnFocus(frmSD1& editor, QLineEdit* e) {
    editor.returningFocus = true;
    e->setFocus(Qt::OtherFocusReason);
    editor.returningFocus = false;
}

bool refuseWholeNumber(frmSD1& editor, int index) {
    ui::msgBox(kWholeNumberMessage, ui::OkOnly | ui::Exclamation, ui::appTitle());
    QLineEdit* e = editor.text(index);
    returnFocus(editor, e);
    e->setCursorPosition(0);
    return false;
}

bool refuseDecimal(frmSD1& editor, int index) {
    ui::msgBox(kDecimalMessage, ui::OkOnly | ui::Exclamation, ui::appTitle());
    QLineEdit* e = editor.text(index);
    e->setText(withDecimalComma(e->text()));
    returnFocus(editor, e);
    e->selectAll();
    if (isStockLine(editor.EditorListCode))
        if (QLineEdit* sum = editor.text(4)) sum->setText(QStringLiteral("0"));
    return false;
}

QString labelText(const frmSD1& editor, int i) {
    return i < int(editor.labels.size()) && editor.labels[i] ? editor.labels[i]->text() : editor.layout[i].caption;
}

// The OK command follows when the user left the field by clicking OK.
void okWhenFocused(frmSD1& editor) {
    if (QApplication::focusWidget() == editor.Ok) editor.Ok_Click();
}

// The grid cell: the other quantity follows the one just left.
void recalcGridCell(frmSD1& editor, int index) {
    const int other = index == 0 ? 1 : 0;
    const double x = commaPointNumber(editor.fieldText(index));
    const bool oneType = editor.request.grid.eaterTypeId != 0;
    if (oneType && x == 0) return;
    const std::vector<CellLine> lines = readCellLines(editor.request.grid, oneType);
    std::optional<double> result;
    if (oneType) {
        if (!lines.empty()) result = recalcOneType(lines.front(), index, x);
        if (!result) {
            ui::msgBox(QStringLiteral("Пересчитать количество невозможно: в требовании нет строки этого продукта "
                                      "с количеством довольствующихся."),
                       ui::OkOnly | ui::Exclamation, ui::appTitle());
            return;
        }
    }
    const int answer = ui::msgBox(QStringLiteral("Пересчитать данные поля \"%1\"?").arg(labelText(editor, other)),
                                  ui::YesNo | ui::Question, ui::appTitle());
    if (answer == ui::Yes) {
        if (!oneType) result = recalcByShares(lines, index == 0 ? editor.LineKolShares : editor.LineKolvShares, index, x);
        if (QLineEdit* e = editor.text(other)) e->setText(calc::numberText(*result));
    }
    okWhenFocused(editor);
}

// Field 5 of the vitamin journal: the number of eaters times the amount of vitamin.
void vitaminTotal(frmSD1& editor) {
    const double total = commaPointNumber(editor.fieldText(3)) * commaPointNumber(editor.fieldText(4));
    if (QLineEdit* e = editor.text(5)) e->setText(calc::numberText(dao::roundHalfEven(total, 3)));
}

}  // namespace

bool Text1_LostFocus(frmSD1& editor, int index) {
    QLineEdit* e = editor.text(index);
    if (!e) return true;
    const FieldSpec& f = editor.layout[index];
    const int code = editor.EditorListCode;
    if (f.numType == DecimalNumber && commaPointNumber(e->text()) < 0)
        ui::msgBox(kNegativeValueMessage, ui::OkOnly | ui::Information, ui::appTitle());
    if (f.numType == DecimalNumber && e->text().contains(QLatin1Char('.'))) e->setText(withDecimalComma(e->text()));
    const bool number = f.numType == WholeNumber || f.numType == DecimalNumber;
    if (number && e->text().trimmed().isEmpty() && f.required == Optional) e->setText(QStringLiteral("0"));
    if (f.numType == WholeNumber && commaPointNumber(e->text()) == 0) {
        const std::optional<double> v = wholeTextNumber(e->text());
        if (!v || *v != 0) return refuseWholeNumber(editor, index);
    }
    if (f.numType == DecimalNumber && !wholeTextNumber(e->text())) return refuseDecimal(editor, index);
    if (code == shell::ListCodeVitaminReport && (index == 3 || index == 4)) vitaminTotal(editor);
    if (code == shell::ListCodeMenuReqProductCell && editor.windowTitle().contains(QLatin1Char('*'))) {
        recalcGridCell(editor, index);
        return true;
    }
    if (isStockLine(code) && (index == 2 || index == 3)) CalcVatSums(editor, index);
    return true;
}

}  // namespace recordeditor
