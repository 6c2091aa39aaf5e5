// The window side of the detail list: the rows of the model drawn into the window's detail list,
// the selected master row highlighted, the user's sort kept, and the plan-menu's day view.
#include "listwindow/detaillist.h"

#include "calc/common.h"
#include "database/access.h"
#include "listwindow/dishcomposition.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/recipefind.h"
#include "listwindow/refresh.h"
#include "listwindow/services.h"
#include "platform/ui/messages.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/childwindow.h"
#include "shell/startupsettings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <initializer_list>

namespace listwindow {

namespace {

enum ItemRole { KindRole = Qt::UserRole + 1, IdRole, ItemIdRole, GroupIdRole };

// The kinds whose master row is highlighted before the detail rows are filled.
bool highlightsMasterRow(int kind) {
    using namespace shell;
    return isOneOf(kind, {ListCodeRecipes, ListCodeOutputs, ListCodePlanMenu, ListCodeNorms, ListCodeVitaminQuantity,
                          ListCodeReplace});
}

// The kinds whose detail list keeps the user's sort and hands the focus back to the master list.
bool keepsUserSort(int kind) {
    using namespace shell;
    return isOneOf(kind, {ListCodeNorms, ListCodeVitaminQuantity, ListCodeReplace, ListCodeStorage});
}

void setCellLook(QTreeWidgetItem* item, int column, bool bold, const QBrush& colour) {
    QFont font = item->font(column);
    font.setBold(bold);
    item->setFont(column, font);
    item->setForeground(column, colour);
}

QBrush roleBrush(const QTreeWidget* list, CellRole role) {
    switch (role) {
    case CellRole::GroupHeader: return list->palette().brush(QPalette::Active, QPalette::Highlight);
    case CellRole::Dimmed: return list->palette().brush(QPalette::Disabled, QPalette::Text);
    case CellRole::Alert: return QBrush(QColor(255, 0, 0));
    case CellRole::Normal: break;
    }
    return {};
}

long long masterKey(const frmSprav& w, const QTreeWidgetItem* row) {
    long long id = 0;
    return MasterRowKey(w, row, &id) ? id : 0;
}

// The number in the column before the last of a master row (the balances' unit), 0 when none.
long long unitKey(const frmSprav& w, const QTreeWidgetItem* row) {
    const int column = ArrayUpper(w.layout().MasterCaptions) - 1;
    if (!row || column < 1) return 0;
    bool ok = false;
    const double value = dao::parseNumber(row->text(column), &ok);
    return ok ? qRound64(value) : 0;
}

// The master row of the id in red and bold, every other row black and not bold, in the columns
// given; the norms' group rows keep their own look.
void highlightMasterRow(frmSprav& w, long long id, bool visibleOnly) {
    const ListLayout& layout = w.layout();
    const int upper = ArrayUpper(layout.MasterCaptions);
    for (int i = 0; i < w.Спр->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = w.Спр->topLevelItem(i);
        if (w.ListKind() == shell::ListCodeNorms && row->text(1) == QString::fromUtf8(kNormGroupTotal)) continue;
        const bool marked = id > 0 && masterKey(w, row) == id;
        for (int j = 1; j <= upper; ++j) {
            if (visibleOnly && layout.MasterMinWidths.value(j) <= 0) continue;
            setCellLook(row, j, marked, marked ? QBrush(QColor(255, 0, 0)) : QBrush(QColor(0, 0, 0)));
        }
    }
}

void closeLater(frmSprav& w) {
    QPointer<frmSprav> window(&w);
    // The fill runs inside the window's activation and refresh; the window closes after them.
    QTimer::singleShot(0, &w, [window] {
        if (window) shell::closeChildWindow(window.data());
    });
}

DetailInputs inputsOf(const frmSprav& w, long long masterId) {
    DetailInputs in;
    in.kind = w.ListKind();
    in.masterId = masterId;
    in.unitId = unitKey(w, w.Спр->currentItem());
    long long filter = 0;
    if (w.filterId(&filter)) in.filter = filter;
    in.date = w.DTPicker2->date();
    in.fields = w.layout().DetailFields;
    return in;
}

std::optional<long long> chosenMenuType(const frmSprav& w) {
    long long id = 0;
    if (w.filterId(&id)) return id;
    return std::nullopt;
}

// The plan-menu's columns follow the status of its menu type at every fill.
void setPlanDishColumns(frmSprav& w, dao::Database& db) {
    const std::optional<long long> menuType = chosenMenuType(w);
    const std::optional<int> status = menuType ? ReadMenuTypeStatus(db, *menuType) : std::nullopt;
    w.layout().setDetail(PlanDishColumns(status));
    shell::SetupListColumns(w.Спр2, w.layout().DetailCaptions, w.layout().DetailAlignments);
}

void resortDetail(frmSprav& w) {
    const ListLayout& layout = w.layout();
    const int column = layout.DetailColumnNo;
    const int element = column == 0 ? 0 : column - 1;
    shell::FormatListView(w.Спр2, column, layout.DetailSortDescending, layout.DetailNumeric.value(element));
}

// The plan-menu hides its analysis panel while a day with dishes is shown; the analysis shows it
// again when it has something to show.
void hidePanelForDay(frmSprav& w, dao::Database& db, long long dayId, long long menuType) {
    const auto hasRow = [&db](const QString& sql, long long id) { return !db.openRecordset(sql, {id})->eof(); };
    const bool hide = hasRow(QStringLiteral("SELECT id FROM plan_menu WHERE id_day = ?1"), dayId) ||
                      hasRow(QStringLiteral("SELECT id FROM type_eating WHERE id_type_menu = ?1"), menuType);
    if (!hide) return;
    w.TS->hide();
    w.Frame1->hide();
}

// The dish list shows the composition of the selected dish, then marks that dish's master row.
void fillDishComposition(frmSprav& w) {
    w.Спр2->clear();
    if (w.Спр->topLevelItemCount() == 0 || !database::Db) return;
    const long long id = masterKey(w, w.Спр->currentItem());
    if (id == 0) return;
    DishCompositionInputs in;
    in.dish = id;
    in.fields = w.layout().DetailFields;
    in.date = calc::today();
    in.roundDigits = shell::settings().RoundDigits;
    DrawDetailRows(w.Спр2, DishCompositionRows(*database::Db, in));
    highlightMasterRow(w, id, false);
}

}  // namespace

DetailRowKind DetailKindOf(const QTreeWidgetItem* row) {
    return row ? DetailRowKind(row->data(0, KindRole).toInt()) : DetailRowKind::Plain;
}

DetailRow DetailIdsOf(const QTreeWidgetItem* row) {
    DetailRow ids;
    if (!row) return ids;
    ids.kind = DetailKindOf(row);
    ids.id = row->data(0, IdRole).toLongLong();
    ids.itemId = row->data(0, ItemIdRole).toLongLong();
    ids.groupId = row->data(0, GroupIdRole).toLongLong();
    return ids;
}

void DrawDetailRows(QTreeWidget* list, const std::vector<DetailRow>& rows) {
    for (const DetailRow& r : rows) {
        auto* item = new QTreeWidgetItem(list);
        item->setData(0, KindRole, int(r.kind));
        item->setData(0, IdRole, r.id);
        item->setData(0, ItemIdRole, r.itemId);
        item->setData(0, GroupIdRole, r.groupId);
        if (!r.itemText.isEmpty()) item->setText(0, r.itemText);
        for (int k = 0; k < int(r.cells.size()); ++k) {
            const DetailCell& c = r.cells[k];
            item->setText(k + 1, shell::ShownCellText(c.text));
            if (c.bold || c.role != CellRole::Normal) setCellLook(item, k + 1, c.bold, roleBrush(list, c.role));
        }
        shell::AlignListRow(item);
    }
}

void FillDetailList(frmSprav& w) {
    const int kind = w.ListKind();
    // The technological cards have no detail list to refresh.
    if (kind == shell::ListCodeTechCards) return;
    if (kind == shell::ListCodeDishes) return fillDishComposition(w);
    w.Спр2->clear();
    if (w.Спр->topLevelItemCount() == 0 || !database::Db) return;
    dao::Database& db = *database::Db;
    if (kind == shell::ListCodePlanMenu) setPlanDishColumns(w, db);
    const long long id = masterKey(w, w.Спр->currentItem());
    if (id == 0 && kind != shell::ListCodeNorms) return;
    if (highlightsMasterRow(kind)) highlightMasterRow(w, id, true);
    if (id == 0) return;
    if (!HasDetailList(kind)) {
        w.Спр->setFocus();
        return;
    }
    const DetailList list = LoadDetailList(db, inputsOf(w, id));
    if (list.productsMissing) {
        ui::msgBox(QString::fromUtf8(kFillProductsFirstText), ui::OkOnly | ui::Information);
        closeLater(w);
        return;
    }
    if (list.currentDocumentId) w.RecipeDocumentId = *list.currentDocumentId;
    DrawDetailRows(w.Спр2, list.rows);
    if (kind == shell::ListCodePlanMenu) {
        run(Services().AnalysePlanMenu, w);
        w.Form_Resize();
        return;
    }
    if (!keepsUserSort(kind)) return;
    resortDetail(w);
    w.Спр->setFocus();
}

void FillPlanMenuDayView(frmSprav& w) {
    if (w.ListKind() != shell::ListCodePlanMenu || !database::Db) return;
    dao::Database& db = *database::Db;
    const std::optional<long long> menuType = chosenMenuType(w);
    const long long dayId = w.Спр->topLevelItemCount() > 0 ? masterKey(w, w.Спр->currentItem()) : 0;
    // Cleared before the read: a day that cannot be read never shows the dishes of the day before.
    w.Спр2->clear();
    const PlanDayView view = LoadPlanMenuDayView(db, menuType, dayId);
    w.layout().setDetail(view.columns);
    if (dayId == 0) return;
    highlightMasterRow(w, dayId, false);
    shell::SetupListColumns(w.Спр2, w.layout().DetailCaptions, w.layout().DetailAlignments);
    DrawDetailRows(w.Спр2, view.rows);
    if (menuType) hidePanelForDay(w, db, dayId, *menuType);
    run(Services().AnalysePlanMenu, w);
    w.Form_Resize();
}

void InstallDetailList() {
    Services().FillDetailList = FillDetailList;
    Services().FillPlanMenuDayView = FillPlanMenuDayView;
    Services().GoToRecipeItem = GoToRecipeItem;
}

}  // namespace listwindow
