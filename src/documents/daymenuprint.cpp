/*
 * Turns the stored lines of one day menu into an Excel sheet and saves it. printDayMenu loads the
 * document and its lines, tableOf folds the rows into one entry per dish line, keyed inside by
 * type of eaters, and DayMenuSheet writes that table from top to bottom: title, heading, groups
 * with their dishes, and a total when costs are wanted. The sheet writer keeps a reference to the
 * table, so the table must outlive it. A database failure ends in a message and an empty result.
 */
#include "documents/daymenuprint.h"

#include "calc/costs.h"
#include "documents/layouts.h"
#include "documents/lines.h"
#include "documents/open.h"
#include "documents/print.h"
#include "platform/excel/printing.h"
#include "platform/ui/messages.h"
#include "recordeditor/save.h"
#include "shell/startupsettings.h"

#include <algorithm>
#include <map>

namespace documents {

namespace {

// Row 2 stays empty under the title. The heading takes rows 3 and 4, so the first group lands on
// row 5.
constexpr int kTitleRow = 1, kTypeRow = 3, kCaptionRow = 4, kFirstRow = 5;

// One dish line of the day menu with its output and portion cost per type of eaters.
struct DishRow {
    long long line = 0;
    QString group, name;
    // Both maps are keyed by the type of eaters. A missing key means that the dish line has no row
    // for that type, and its cell on the sheet stays blank.
    std::map<long long, QString> outputs;
    std::map<long long, QString> costs;
};

struct DayMenuTable {
    std::vector<std::pair<long long, QString>> types;  // by key
    std::vector<DishRow> dishes;                       // in the order of the editor's list
};

// Gives -1 for a field the list does not have. cell turns that into an empty text, so an absent
// column needs no branch of its own.
int columnOf(const DocumentState& state, const char* field) { return int(state.ColumnFields.indexOf(QString::fromUtf8(field))); }

QString cell(const LineRow& row, int column) { return column >= 0 && column < row.cells.size() ? row.cells[column] : QString(); }

// The editor's rows (one per dish line and type of eaters) gathered into one row per dish line.
DayMenuTable tableOf(const DocumentState& state, const LineModel& lines) {
    const int type = columnOf(state, "te.id"), typeName = columnOf(state, "shname"), dish = columnOf(state, "ccname"),
              output = columnOf(state, "out"), cost = columnOf(state, "sum"), line = columnOf(state, "dmp.id");
    // The larger index picks whichever of the two grouping columns the list has: with tname absent
    // and ename at 2, max(-1, 2) gives 2.
    const int group = std::max(columnOf(state, "tname"), columnOf(state, "ename"));
    DayMenuTable table;
    std::map<long long, QString> types;
    for (const LineRow& row : lines.rows) {
        const long long typeId = cell(row, type).toLongLong(), lineId = cell(row, line).toLongLong();
        // emplace keeps the first name met for a type. The map's order by key fixes the order of
        // the sheet's columns, whatever the order of the rows.
        types.emplace(typeId, cell(row, typeName));
        auto d = std::find_if(table.dishes.begin(), table.dishes.end(), [&](const DishRow& r) { return r.line == lineId; });
        if (d == table.dishes.end()) {
            table.dishes.push_back({lineId, cell(row, group), cell(row, dish), {}, {}});
            // push_back may move the vector's storage, so the iterator is taken anew before it is
            // written through.
            d = table.dishes.end() - 1;
        }
        d->outputs[typeId] = cell(row, output);
        d->costs[typeId] = cell(row, cost);
    }
    table.types.assign(types.begin(), types.end());
    return table;
}

double number(const QString& text) {
    // Works on a copy so that the comma can be replaced: "12,50" reaches dao::val as "12.50".
    QString t = text;
    return dao::val(t.replace(QLatin1Char(','), QLatin1Char('.')));
}

class DayMenuSheet {
public:
    DayMenuSheet(excel::Application& app, const DayMenuTable& table, bool withCost, QString currency)
        : app_(app), table_(table), withCost_(withCost), currency_(std::move(currency)) {}

    void fill(const QString& title, const QString& groupCaption) {
        const excel::Range t = app_.Range(app_.Cells(kTitleRow, 1), app_.Cells(kTitleRow, lastColumn()));
        t.Merge();
        t.setValue(title);
        t.setHorizontalAlignment(excel::xlCenter);
        writeHeading(groupCaption);
        int row = kFirstRow;
        QString group;
        bool first = true;
        for (const DishRow& d : table_.dishes) {
            // Without first, a menu whose leading dishes have an empty group would get no heading
            // row, because the empty text equals the initial group. A group that returns after
            // another one is headed again, so the dishes must arrive ordered by group.
            if (first || d.group != group) writeGroup(row++, d.group);
            first = false;
            group = d.group;
            writeDish(row++, d);
        }
        if (withCost_) writeTotal(row++);
        // row is one past the last row written. One group with two dishes and a total fills rows 5
        // to 8, row is then 9, and the borders cover rows 3 to 8.
        excel::SetRangeBorders(app_.Range(app_.Cells(kTypeRow, 1), app_.Cells(row - 1, lastColumn())));
        app_.Cells(1, 1).Select();
    }

private:
    int perType() const { return withCost_ ? 2 : 1; }
    // With costs, three types take 1 + 3 * 2 = 7 columns. The third type (index 2) has its output
    // in column 2 + 2 * 2 = 6 and its cost in column 7. The heading, the dishes and the total
    // share this arithmetic.
    int lastColumn() const { return 1 + int(table_.types.size()) * perType(); }
    int outputColumn(size_t type) const { return 2 + int(type) * perType(); }

    void writeHeading(const QString& groupCaption) {
        const excel::Range dish = app_.Range(app_.Cells(kTypeRow, 1), app_.Cells(kCaptionRow, 1));
        dish.Merge();
        dish.setValue(QStringLiteral("Блюдо (") + groupCaption + QLatin1Char(')'));
        for (size_t i = 0; i < table_.types.size(); ++i) {
            const int c = outputColumn(i);
            const excel::Range type = app_.Range(app_.Cells(kTypeRow, c), app_.Cells(kTypeRow, c + perType() - 1));
            type.Merge();
            type.setValue(table_.types[i].second);
            app_.Cells(kCaptionRow, c).setValue(QStringLiteral("Выход, г"));
            if (withCost_) app_.Cells(kCaptionRow, c + 1).setValue(QStringLiteral("Цена порции, ") + currency_);
        }
        const excel::Range heading = app_.Range(app_.Cells(kTypeRow, 1), app_.Cells(kCaptionRow, lastColumn()));
        heading.setHorizontalAlignment(excel::xlCenter);
        heading.setVerticalAlignment(excel::xlCenter);
        heading.setWrapText(true);
        heading.Font().setBold(true);
    }

    void writeGroup(int row, const QString& group) {
        const excel::Range r = app_.Range(app_.Cells(row, 1), app_.Cells(row, lastColumn()));
        r.Merge();
        r.setValue(group);
        r.Font().setBold(true);
        r.Font().setItalic(true);
    }

    void writeDish(int row, const DishRow& d) {
        app_.Cells(row, 1).setValue(d.name);
        app_.Cells(row, 1).setWrapText(true);
        for (size_t i = 0; i < table_.types.size(); ++i) {
            const long long type = table_.types[i].first;
            const auto output = d.outputs.find(type);
            const excel::Range out = app_.Cells(row, outputColumn(i));
            out.setNumberFormat(QStringLiteral("@"));  // "150/10" stays as the card gives it
            out.setHorizontalAlignment(excel::xlCenter);
            if (output != d.outputs.end()) out.setValue(output->second);
            if (!withCost_) continue;
            const auto cost = d.costs.find(type);
            const excel::Range c = app_.Cells(row, outputColumn(i) + 1);
            c.setNumberFormat(QStringLiteral("0.00"));
            c.setHorizontalAlignment(excel::xlRight);
            // An empty cost leaves the cell blank, so that a dish without a cost is not shown with
            // a number.
            if (cost != d.costs.end() && !cost->second.isEmpty()) c.setValue(number(cost->second));
        }
    }

    // The cost of the day for one eater of each type.
    void writeTotal(int row) {
        app_.Cells(row, 1).setValue(QStringLiteral("Итого за день"));
        app_.Cells(row, 1).Font().setBold(true);
        for (size_t i = 0; i < table_.types.size(); ++i) {
            // A dish without a row for this type adds no portion. The unrounded texts' numbers go
            // to the shared costing function together with the program's rounding setting.
            std::vector<double> portions;
            for (const DishRow& d : table_.dishes) {
                const auto cost = d.costs.find(table_.types[i].first);
                if (cost != d.costs.end()) portions.push_back(number(cost->second));
            }
            const excel::Range c = app_.Cells(row, outputColumn(i) + 1);
            c.setNumberFormat(QStringLiteral("0.00"));
            c.setHorizontalAlignment(excel::xlRight);
            c.Font().setBold(true);
            c.setValue(calc::DayCostPerEater(portions, shell::settings().RoundDigits));
        }
    }

    excel::Application& app_;
    const DayMenuTable& table_;
    bool withCost_;
    QString currency_;
};

}  // namespace

QString printDayMenu(dao::Database& db, long long dayMenuId, bool withCost) {
    const QString name = QString::fromUtf8(kDayMenuPrintName);
    try {
        // A state of its own: an open editor of another day menu keeps its own.
        DocumentState state = OpenDocument(db, kDayMenuKind, dayMenuId);
        const LineModel lines = LoadLines(db, state);
        if (lines.rows.empty()) {
            ui::msgBox(QString::fromUtf8(kEmptyDocumentPrintText), ui::OkOnly | ui::Exclamation, ui::appTitle());
            return {};
        }
        // The template is checked before excel::Application is created, so a refusal starts no
        // Excel.
        if (!documentTemplateReady(name)) return {};
        // Field 0 of a day menu is its number and field 1 its date. Both go into the title and
        // into the file name.
        const QString number = state.Fields.empty() ? QString() : state.Fields[0].text;
        const QDate date = state.Fields.size() > 1 ? state.Fields[1].date : QDate();
        excel::Application app;
        excel::Workbook& book = app.addWorkbook(excel::templatePath(name));
        const QString currency = dao::valueText(db.scalar(QStringLiteral("SELECT shnamev FROM valuta WHERE status = -1")));
        const QString groupCaption = groupsByCategory(state.DayMenuTypeStatus) ? QStringLiteral("категория блюда")
                                                                         : QStringLiteral("прием пищи");
        const DayMenuTable table = tableOf(state, lines);
        DayMenuSheet(app, table, withCost, currency)
            .fill(QStringLiteral("Меню на день №%1 от %2").arg(number, date.toString(QStringLiteral("dd.MM.yyyy"))), groupCaption);
        return saveDocumentPrintout(book, printoutBaseName(name, number, date));
    } catch (const dao::DaoError& e) {
        ui::msgBox(e.description(), ui::OkOnly | ui::Information, ui::appTitle());
        return {};
    }
}

}  // namespace documents
