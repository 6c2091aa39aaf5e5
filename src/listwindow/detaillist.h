#pragma once
// The detail list of a list window: the children of the selected master row (the norm by meal,
// the vitamins or the substitutes of a product, the recipe lines or the outputs of a dish, the
// dishes of a planned day, the batches of a product in a warehouse). The rows are computed by
// window-free functions over the database into a row model; thin functions draw them into the
// window's detail list, highlight the master row they belong to and keep the user's sort.

#include "calc/recipeorder.h"
#include "listwindow/layout.h"
#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

#include <optional>
#include <tuple>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace listwindow {

class frmSprav;

// How a cell is coloured.
enum class CellRole {
    Normal,
    GroupHeader,  // in the colour of an active window's caption
    Dimmed,
    Alert,        // red: the heading of a type of eaters in a dish's composition
};

// What a detail row stands for; the record commands tell lines apart by it.
enum class DetailRowKind {
    Plain,          // a row of a plain list (norm by meal, vitamin, substitute, output, plan dish, batch)
    GroupHeader,    // the heading of a group (a menu type above its outputs)
    Product,        // a recipe line of a product
    Variant,        // a recipe line offered instead of its main line ("или")
    Comment,        // a comment line of a recipe
    Card,           // a recipe line of a nested dish
    NestedProduct,  // a product line of a nested dish, listed under it
    NestedCard,     // a dish inside a nested dish, listed under it as one line
    Output,         // the output row that closes a block
};

struct DetailCell {
    QString text;
    bool bold = false;
    CellRole role = CellRole::Normal;
};

// One row of a detail list: the cells of columns 1..n and what the row stands for.
struct DetailRow {
    QString itemText;  // column 0
    std::vector<DetailCell> cells;
    DetailRowKind kind = DetailRowKind::Plain;
    long long id = 0;       // the row's own record (recipe line, output, plan-menu row, batch …)
    long long itemId = 0;   // the dish or product the row names
    long long groupId = 0;  // the plan-menu: the meal or the dish category of the row

    QStringList texts() const;
};

// What one fill of a kind reads.
struct DetailInputs {
    int kind = -1;
    long long masterId = 0;            // the selected master row's id
    long long unitId = 0;              // the balances: the unit of the selected row
    std::optional<long long> filter;   // the id of the chosen filter entry
    QDate date;                        // the balances: the balance date
    QStringList fields;                // the layout's detail fields; empty: the kind's own table
};

// The result of one fill.
struct DetailList {
    std::vector<DetailRow> rows;
    bool productsMissing = false;                  // the recipes: the products book is empty
    std::optional<long long> currentDocumentId;    // the recipes: the dish a new line belongs to
};

// A source that cannot be read throws dao::DaoError: the window's fill shows what failed and
// clears the list, rather than showing an empty list as if there were nothing.
DetailList LoadDetailList(dao::Database& db, const DetailInputs& in);
std::vector<DetailRow> LoadDetailRows(dao::Database& db, const DetailInputs& in);

// The order of a dish's recipe lines: every variant line right after its main line (see
// calc::RecipeLineOrderKey), so that under main 12 the variants 105, 15 and 150 come in that order.
calc::RecipeOrderKey RecipeLineOrder(long long id, long long mainId);

// A name up to and including its first blank; the whole name and a blank when it has none.
QString FirstWordOf(const QString& name);

// The status of a menu type (1 by dish category, 2 by meal), none when there is no such menu type.
// A query that fails throws, so that the fill says what failed.
std::optional<int> ReadMenuTypeStatus(dao::Database& db, long long menuType);

// The plan-menu's detail columns for the status of its menu type: column 1 shows the dish
// category under status 1 and the meal under any other.
ColumnArrays PlanDishColumns(std::optional<int> status);

// The plan-menu's day view: its columns (one output column per type of eaters on allowance of
// the menu type) and its rows.
struct PlanDayView {
    ColumnArrays columns;
    std::vector<DetailRow> rows;
    std::optional<int> status;
};
PlanDayView LoadPlanMenuDayView(dao::Database& db, std::optional<long long> menuType, long long dayId);

inline constexpr const char* kFillProductsFirstText = "Сначала заполните справочник продуктов.";

// --- the window side ---

// The kind and ids a drawn detail row keeps.
DetailRowKind DetailKindOf(const QTreeWidgetItem* row);
DetailRow DetailIdsOf(const QTreeWidgetItem* row);  // kind and ids, without cells

// Draws the rows into the list (its columns stay).
void DrawDetailRows(QTreeWidget* list, const std::vector<DetailRow>& rows);

// Fills the detail list for the selected master row, and the plan-menu's day view.
void FillDetailList(frmSprav& w);
void FillPlanMenuDayView(frmSprav& w);

// Installs both fills in the window services.
void InstallDetailList();

}  // namespace listwindow
