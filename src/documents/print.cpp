#include "documents/print.h"

#include "database/access.h"
#include "documents/daymenuprint.h"
#include "platform/excel/printing.h"
#include "platform/excel/textwidth.h"
#include "platform/files/wholefile.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/amountwords.h"
#include "shell/utilities.h"
#include "shell/startupsettings.h"

#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <map>
#include <stdexcept>

namespace documents {

namespace {

constexpr int kLastColumn = 49;  // AW
constexpr int kNameColumn = 2, kCodeColumn = 14, kUnitColumn = 19, kDocumentQuantityColumn = 30, kQuantityColumn = 34,
              kReasonColumn = 34, kPriceColumn = 42, kSumColumn = 46;
constexpr double kLineHeight = 12;

// One number format and alignment for each kind of number throughout a form.
const QString kQuantityFormat = QStringLiteral("0.000");
const QString kMoneyFormat = QStringLiteral("0.00");

// What differs between the printed kinds.
struct PrintKind {
    int kind;
    const char* word;          // "Документ <word>" names the template and the file
    const char* questionWord;  // "Печатать документ <questionWord> в Excel?"
    int organisationRow;
    bool director;             // the director's name in row 3, column 30
    int numberRow;             // number in column 21, date in column 31
    int supplierRow;           // 0 for none; the supplier is appended to the caption in column 2
    int startRow;              // the row just above the first line row
    int sumColumn;             // the list column of a line's sum; 0 when the lines are read stored
    const char* ruleSql;       // line key → the product's rounding rule and code, for the document ?1
};

const PrintKind kPrintKinds[] = {
    {kReceiptKind, "Приход", "прихода", 10, true, 18, 20, 25, 7,
     "SELECT s.id, p.rule_okr, p.schif FROM storage AS s JOIN products AS p ON p.id = s.id_product WHERE s.id_receipt = ?1"},
    {kExpenseKind, "Расход", "расхода", 10, false, 18, 0, 25, 5,
     "SELECT ex.id, p.rule_okr, p.schif FROM expense AS ex JOIN storage AS s ON s.id = ex.id_storage "
     "JOIN products AS p ON p.id = s.id_product WHERE ex.id_expence_docum = ?1"},
    {kWriteOffKind, "Списание", "списания", 10, true, 18, 0, 33, 0, nullptr},
    {kOrderKind, "Заказ", "заказа", 5, false, 13, 15, 20, 5,
     "SELECT op.id, p.rule_okr, p.schif FROM order_point AS op JOIN products AS p ON p.id = op.id_product WHERE op.id_orders = ?1"},
};

const PrintKind* printKindOf(int kind) {
    for (const PrintKind& k : kPrintKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

QString printName(const PrintKind& k) { return QStringLiteral("Документ ") + QString::fromUtf8(k.word); }

// The merged areas of a line row: a receipt, an expense or an order, and a write-off.
const std::vector<std::pair<int, int>> kLineAreas = {{2, 13},  {14, 15}, {16, 18}, {19, 22}, {23, 25}, {26, 29},
                                                     {30, 33}, {34, 37}, {38, 41}, {42, 45}, {46, 49}};
const std::vector<std::pair<int, int>> kWriteOffAreas = {{2, 13},  {14, 15}, {16, 18}, {19, 22}, {23, 25},
                                                         {26, 29}, {30, 33}, {34, 41}, {42, 45}, {46, 49}};

// The decimals a product's quantity is printed with: its rounding rule less one; 3 for a rule of
// 0, none or a product not found.
int decimalsOf(const QVariant& rule) {
    if (rule.isNull()) return 3;
    const int d = int(dao::val(dao::valueText(rule))) - 1;
    return d < 0 ? 3 : d;
}

// A number shown in the editor's list: the decimal comma read as a point.
double listNumber(const QString& text) {
    QString t = text;
    return dao::val(t.replace(QLatin1Char(','), QLatin1Char('.')));
}

QString cellText(const LineRow& row, int column) { return column < row.cells.size() ? row.cells[column] : QString(); }

// One printed line row and the sums below the table.
struct Printing {
    excel::Application& app;
    const PrintKind& kind;
    int count = 0;  // line rows so far
    double totalQuantity = 0, totalSum = 0;
    QSet<QString> units{};  // the quantities are added only while they share their unit

    excel::Range cell(int row, int column) const { return app.Cells(row, column); }
    int lastRow() const { return kind.startRow + count; }

    // Inserts the next line row below the last one, merged by the layout, formatted for its
    // values: the name wraps within its area, and the row is as tall as the wrapped name.
    int beginRow(const QString& name, const std::vector<std::pair<int, int>>& areas) {
        ++count;
        const int row = lastRow();
        app.Cells(row, kNameColumn).Select();
        app.Selection().EntireRow().Insert();
        for (const auto& [first, last] : areas) {
            const excel::Range area = app.Range(cell(row, first), cell(row, last));
            area.Merge();
            area.setVerticalAlignment(excel::xlCenter);
            area.setHorizontalAlignment(excel::xlCenter);
            area.setWrapText(true);
        }
        const excel::Range nameCell = cell(row, kNameColumn);
        nameCell.setHorizontalAlignment(excel::xlLeft);
        nameCell.setValue(name);
        app.Rows(row).setRowHeight(kLineHeight * nameLines(name, nameCell));
        cell(row, kDocumentQuantityColumn).setNumberFormat(QStringLiteral("@"));
        return row;
    }

    // The lines the name takes in its merged area, the Part's length rule being the least.
    int nameLines(const QString& name, const excel::Range& nameCell) const {
        const int byLength = std::max(1, int(dao::roundHalfEven(name.size() / 25.0)));
        double width = 0;
        for (int c = 2; c <= 13; ++c) width += app.Columns(c).ColumnWidth();
        const double text = excel::textWidthInCharacters(name, nameCell.style().font);
        // Words wrap whole, so a line is taken as four fifths full.
        const int byWidth = width > 0 ? int(std::ceil(text / (width * 0.8))) : 1;
        return std::max(byLength, byWidth);
    }

    // The product's code, kept as typed ("007").
    void writeCode(int row, const QString& code) const {
        const excel::Range c = cell(row, kCodeColumn);
        c.setNumberFormat(QStringLiteral("@"));
        c.setValue(code);
    }
    void addLine(const QString& unit, double quantity, double sum) {
        units.insert(unit);
        totalQuantity += quantity;
        totalSum += sum;
    }

    void writeQuantity(int row, int column, double quantity) const {
        const excel::Range c = cell(row, column);
        c.setNumberFormat(kQuantityFormat);
        c.setHorizontalAlignment(excel::xlRight);
        c.setValue(quantity);
    }
    void writeMoney(int row, int column, double amount) const {
        const excel::Range c = cell(row, column);
        c.setNumberFormat(kMoneyFormat);
        c.setHorizontalAlignment(excel::xlRight);
        c.setValue(amount);
    }
};

// Consecutive lines of one product, unit and price make one row of a receipt, an expense or an
// order; its quantity is the sum of the lines' quantities, each rounded up to the product's
// decimals, and its sum the sum of the lines' sums as the list shows them.
void printListLines(dao::Database& db, Printing& p, long long id, const LineModel& rows) {
    std::map<long long, int> decimals;
    std::map<long long, QString> codes;
    for (dao::RecordsetPtr rs = db.openRecordset(QString::fromUtf8(p.kind.ruleSql), {id}); !rs->eof(); rs->moveNext()) {
        decimals[rs->value(0).toLongLong()] = decimalsOf(rs->value(1));
        codes[rs->value(0).toLongLong()] = dao::valueText(rs->value(2));
    }
    struct Group {
        QString name, unit, price, code;
        double quantity = 0, sum = 0;
    };
    std::optional<Group> group;
    const auto finish = [&] {
        if (!group) return;
        const int row = p.lastRow();
        p.writeQuantity(row, kQuantityColumn, group->quantity);
        p.cell(row, kUnitColumn).setValue(group->unit);
        p.writeMoney(row, kPriceColumn, listNumber(group->price));
        p.writeMoney(row, kSumColumn, group->sum);
        p.writeCode(row, group->code);
        p.addLine(group->unit, group->quantity, group->sum);
    };
    for (const LineRow& line : rows.rows) {
        const QString name = cellText(line, 1), unit = cellText(line, 3), price = cellText(line, 4);
        if (!group || group->name != name || group->unit != unit || group->price != price) {
            finish();
            group = Group{name, unit, price, codes[line.id]};
            p.beginRow(name, kLineAreas);
        }
        const auto known = decimals.find(line.id);
        group->quantity += shell::RoundUp(listNumber(cellText(line, 2)), known != decimals.end() ? known->second : 3);
        group->sum += listNumber(cellText(line, p.kind.sumColumn));
    }
    finish();
}

// A write-off's stored lines, one row per product, unit, batch price and reason, by name; a row's
// sum adds its lines' sums, each rounded, as the document's total does.
void printWriteOffLines(dao::Database& db, Printing& p, long long id) {
    dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT p.pname, e.ename, sum(sp.quantity) AS q, sp.why, s.cost, sum(round(s.cost * sp.quantity, ?2)) AS summ, "
                       "p.rule_okr, p.schif FROM spisanie_point AS sp JOIN storage AS s ON s.id = sp.id_storage "
                       "JOIN products AS p ON p.id = s.id_product JOIN ed_izmer AS e ON e.id = s.id_ed_izmer "
                       "WHERE sp.id_spisanie = ?1 GROUP BY p.id, p.pname, e.ename, s.cost, sp.why ORDER BY p.pname"),
        {id, shell::settings().RoundDigits});
    for (; !rs->eof(); rs->moveNext()) {
        const int row = p.beginRow(dao::valueText(rs->value(0)), kWriteOffAreas);
        const double quantity = shell::RoundUp(rs->value(2).toDouble(), decimalsOf(rs->value(6)));
        const double sum = dao::roundHalfEven(rs->value(5).toDouble(), shell::settings().RoundDigits);
        p.writeQuantity(row, kDocumentQuantityColumn, quantity);
        p.cell(row, kUnitColumn).setValue(dao::valueText(rs->value(1)));
        p.writeMoney(row, kPriceColumn, rs->value(4).toDouble());
        p.cell(row, kReasonColumn).setValue(dao::valueText(rs->value(3)));
        p.writeMoney(row, kSumColumn, sum);
        p.writeCode(row, dao::valueText(rs->value(7)));
        p.addLine(dao::valueText(rs->value(1)), quantity, sum);
    }
}

QString amountInWords(double amount) {
    try {
        return shell::AmountInWords(amount, true);
    } catch (const std::out_of_range&) {
        return {};  // no words for so large an amount: the figures stand alone
    }
}

void writeHeader(dao::Database& db, excel::Application& app, const PrintKind& k, const DocumentState& header) {
    dao::RecordsetPtr inf = db.openRecordset(QStringLiteral("SELECT naim, famdir, imdir, otchdir FROM inf"));
    if (!inf->eof()) {
        app.Cells(k.organisationRow, 2).setValue(dao::valueText(inf->value(0)).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        if (k.director)
            app.Cells(3, 30).setValue(shell::NameWithInitials(inf->value(1), inf->value(2), inf->value(3)));
    }
    const excel::Range number = app.Cells(k.numberRow, 21);
    number.setNumberFormat(QStringLiteral("@"));
    number.setValue(header.Fields.empty() ? QString() : header.Fields[0].text);
    if (header.Fields.size() > 1 && header.Fields[1].date.isValid()) app.Cells(k.numberRow, 31).setValue(header.Fields[1].date);
    if (k.supplierRow && header.Fields.size() > 2) {
        const excel::Range supplier = app.Cells(k.supplierRow, 2);
        supplier.setValue(supplier.Value().toString() + header.Fields[2].text);
    }
}

void writeTotals(dao::Database& db, Printing& p) {
    excel::Application& app = p.app;
    const int start = p.kind.startRow, n = p.count;
    if (n > 0) {
        app.Range(app.Cells(start + 1, 2), app.Cells(start + n, kLastColumn)).Select();
        excel::SetRangeBorders(app, false);
    }
    for (int row : {start + n + 1, start + n + 2}) {
        p.writeMoney(row, kSumColumn, p.totalSum);
        // Kilograms and litres do not add up: the total quantity stands only for one unit.
        if (p.units.size() <= 1) p.writeQuantity(row, kQuantityColumn, p.totalQuantity);
    }
    if (p.kind.kind == kWriteOffKind) {
        const QString currency = dao::valueText(db.scalar(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1")));
        app.Cells(start + n + 5, 18).setValue(dao::valueText(p.totalSum) + QLatin1Char(' ') + currency);
        app.Cells(start + n + 5, 29).setValue(amountInWords(p.totalSum));
    } else {
        app.Cells(start + n + 9, 7).setValue(amountInWords(p.totalSum));
    }
}

}  // namespace

bool documentTemplateReady(const QString& name) {
    if (QFileInfo::exists(excel::templatePath(name))) return true;
    return ui::msgBox(QStringLiteral("Шаблон документа не найден! Он должен находиться в файле \"") + name +
                          QStringLiteral(".xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?"),
                      ui::YesNo | ui::Exclamation | ui::DefaultButton2, ui::appTitle()) == ui::Yes;
}

QString saveDocumentPrintout(excel::Workbook& book, const QString& baseName) {
    const QString path = excel::saveDocument(book, baseName);
    if (path.isEmpty()) {
        ui::msgBox(files::WithReason(QStringLiteral("Печатная форма документа выполнена, но не сохранена в файле."), book.saveError()),
                   ui::OkOnly | ui::Information, ui::appTitle());
        ui::setStatusText(QStringLiteral("Печатная форма документа выполнена, но не сохранена."));
        return {};
    }
    ui::msgBox(QStringLiteral("Печатная форма документа выполнена и сохранена в файле \"") + QFileInfo(path).fileName() +
                   QStringLiteral("\"."),
               ui::OkOnly | ui::Information, ui::appTitle());
    ui::setStatusText(QStringLiteral("Печатная форма документа выполнена."));
    excel::showDocument(path);
    return path;
}

namespace {

// The room a file name keeps for " (n)" and ".xlsx".
constexpr int kFileNameBytes = 255, kSuffixBytes = 12;

}  // namespace

QString printoutBaseName(const QString& printName, const QString& number, const QDate& date) {
    QString n = number;
    n.replace(QLatin1Char('/'), QLatin1Char(' '));
    QString base = printName + QStringLiteral(" №") + n + QStringLiteral(" от ") + date.toString(QStringLiteral("dd.MM.yyyy"));
    shell::CleanText(base);
    while (base.toUtf8().size() > kFileNameBytes - kSuffixBytes) base.chop(1);
    if (!base.isEmpty() && base.back().isHighSurrogate()) base.chop(1);
    return base;
}

void fillDocumentPrintout(dao::Database& db, excel::Application& app, int kind, long long id,
                          const DocumentState& header, const LineModel& rows) {
    const PrintKind* k = printKindOf(kind);
    if (!k) return;
    writeHeader(db, app, *k, header);
    if (excel::Worksheet* sheet = app.ActiveSheet()) excel::nameCurrency(*sheet, shell::CurrencyShortName());
    Printing p{app, *k};
    if (kind == kWriteOffKind) printWriteOffLines(db, p, id);
    else printListLines(db, p, id, rows);
    writeTotals(db, p);
    app.Cells(1, 1).Select();
}

namespace {

// A document without lines is not printed; the user is told so before any question.
bool refusedAsEmpty(const LineModel& rows) {
    if (!rows.rows.empty()) return false;
    ui::msgBox(QString::fromUtf8(kEmptyDocumentPrintText), ui::OkOnly | ui::Exclamation, ui::appTitle());
    return true;
}

}  // namespace

QString printDayMenuAsked(dao::Database& db, long long dayMenuId, const LineModel& rows) {
    if (refusedAsEmpty(rows)) return {};
    if (ui::msgBox(QString::fromUtf8(kDayMenuPrintQuestion), ui::YesNo | ui::Question, ui::appTitle()) != ui::Yes) return {};
    return printDayMenu(db, dayMenuId, true);
}

QString printDocument(dao::Database& db, int kind, long long id, const DocumentState& header, const LineModel& rows) {
    if (refusedAsEmpty(rows)) return {};
    if (kind == kDayMenuKind) {
        const int answer = ui::msgBox(
            QStringLiteral("Печатать меню для родителей в Excel? \"Да\" - меню для родителей с калькуляцией, \"Нет\" - меню "
                           "для родителей без калькуляции, \"Отмена\" - не печатать."),
            ui::YesNoCancel | ui::Question, ui::appTitle());
        if (answer != ui::Yes && answer != ui::No) return {};
        return printDayMenu(db, id, answer == ui::Yes);
    }
    const PrintKind* k = printKindOf(kind);
    if (!k) return {};
    if (ui::msgBox(QStringLiteral("Печатать документ ") + QString::fromUtf8(k->questionWord) + QStringLiteral(" в Excel?"),
                   ui::YesNo | ui::Question, ui::appTitle()) != ui::Yes)
        return {};
    const QString name = printName(*k);
    if (!documentTemplateReady(name)) return {};
    try {
        excel::Application app;
        excel::Workbook& book = app.addWorkbook(excel::templatePath(name));
        fillDocumentPrintout(db, app, kind, id, header, rows);
        const QString number = header.Fields.empty() ? QString() : header.Fields[0].text;
        const QDate date = header.Fields.size() > 1 ? header.Fields[1].date : QDate();
        return saveDocumentPrintout(book, printoutBaseName(name, number, date));
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Information, ui::appTitle());
        return {};
    }
}

}  // namespace documents
