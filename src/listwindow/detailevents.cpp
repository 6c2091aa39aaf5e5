/*
 * Handles header clicks, arrow keys and right clicks for the window's lists. ConnectDetailEvents
 * wires the signals and a key filter once per window, and the handlers run through the shell's
 * guard. The sort column and direction live in the window's layout, where the detail refill reads
 * them again.
 */
#include "listwindow/detailevents.h"

#include "listwindow/dispatch.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/recordcommands.h"
#include "shell/guard.h"
#include "shell/listcodes.h"
#include "shell/listview.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

namespace listwindow {

namespace {

// The dishes, recipes, outputs and the plan-menu keep their detail rows in the order they are built.
bool sortsDetail(int kind) {
    using namespace shell;
    return kind != ListCodeDishes && kind != ListCodeRecipes && kind != ListCodeOutputs && kind != ListCodePlanMenu;
}

class DetailKeyUp : public QObject {
public:
    // The window is the parent, so the filter is destroyed with it and w_ stays valid.
    explicit DetailKeyUp(frmSprav& w) : QObject(&w), w_(w) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease)
            shell::RunGuarded([&] { Спр2_KeyUp(w_, static_cast<QKeyEvent*>(event)->key()); });
        // False lets the list handle the key as well.
        return false;
    }

private:
    frmSprav& w_;
};

}  // namespace

// Columns count from 1 while DetailNumeric counts from 0, so column 3 reads element 2. The first
// column does not sort. A second click on the same column reverses the direction; a click on
// another keeps the current one.
void Спр2_ColumnClick(frmSprav& w, int column) {
    if (!sortsDetail(w.ListKind()) || column < 2) return;
    ListLayout& layout = w.layout();
    if (column == layout.DetailColumnNo) layout.DetailSortDescending = !layout.DetailSortDescending;
    layout.DetailColumnNo = column;
    shell::FormatListView(w.Спр2, column, layout.DetailSortDescending, layout.DetailNumeric.value(column - 1));
}

void Спр2_KeyUp(frmSprav& w, int qtKey) {
    if (qtKey != Qt::Key_Up && qtKey != Qt::Key_Down) return;
    ShowStatusLine(w.Спр2);
    if (w.ListKind() == shell::ListCodeDishes || w.ListKind() == shell::ListCodeRecipes) Commands().UpdateRecipeRowButtons(w);
}

bool ShowContextMenu(frmSprav& w, const QPoint& globalPosition) {
    if (w.ListKind() == shell::ListCodeDishes) return false;
    shell::frmMain* main = shell::frmMain::instance();
    QMenu* menu = main ? main->menuItem(QStringLiteral("mnuDeySpr"))->menu() : nullptr;
    if (!menu) return false;
    menu->popup(globalPosition);
    return true;
}

// Call it once per window: a second connection would run the sort twice per click and reverse it
// back.
void ConnectDetailEvents(frmSprav& w) {
    frmSprav* window = &w;
    w.Спр2->header()->setSectionsClickable(true);
    QObject::connect(w.Спр2->header(), &QHeaderView::sectionClicked, &w,
                     shell::Guarded([window](int section) { Спр2_ColumnClick(*window, section + 1); }));
    w.Спр2->installEventFilter(new DetailKeyUp(w));
    QObject::connect(w.Спр2, &QTreeWidget::itemDoubleClicked, &w, shell::Guarded([window] { Спр2_DblClick(*window); }));
    for (QTreeWidget* list : {w.Спр, w.Спр2}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, &w, shell::Guarded([window, list](const QPoint& at) {
            // The position arrives in viewport coordinates, so mapping from the list itself would
            // shift the menu by the header's height.
            ShowContextMenu(*window, list->viewport()->mapToGlobal(at));
        }));
    }
}

}  // namespace listwindow
