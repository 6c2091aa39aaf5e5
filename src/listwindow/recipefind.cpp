#include "listwindow/recipefind.h"

#include "database/access.h"
#include "listwindow/detaillist.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "shell/combo.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/windows.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

namespace listwindow {

namespace {

bool findsItems(int kind) {
    return kind == shell::ListCodeDishes || kind == shell::ListCodeRecipes || kind == shell::ListCodePlanMenu;
}

// The whole number at the start of a cell, 0 for an empty or other text.
long long leadingNumber(const QString& text) { return qRound64(dao::val(text)); }

// The column of a detail row that holds its dish or product: "id_c", third from the end, in the
// dish list; the next-to-last elsewhere.
long long itemIdOf(const frmSprav& w, const QTreeWidgetItem* row) {
    if (!row) return 0;
    const int columns = int(w.layout().DetailCaptions.size());
    const int column = columns - (w.ListKind() == shell::ListCodeDishes ? 3 : 2);
    return column > 0 ? leadingNumber(row->text(column)) : 0;
}

// A value of the database, 0 when there is none.
long long lookUpId(const QString& sql, long long id) {
    if (!database::Db) return 0;
    try {
        return qRound64(dao::val(QStringLiteral("0") + dao::valueText(database::Db->scalar(sql, {id}))));
    } catch (const dao::DaoError&) {
        return 0;
    }
}

// Brings up the list window of a list code on a row and its group.
void showListWindowOn(int listCode, long long id, long long group) {
    shell::ShowListWindow(listCode, false, false, shell::RowJump{.id = id, .group = group});
}

void setMenuItemVisible(const char* name, bool visible) {
    if (shell::frmMain* main = shell::frmMain::instance())
        if (QAction* item = main->menuItem(QString::fromLatin1(name))) item->setVisible(visible);
}

// Chooses the dish's category in the filter and selects the dish in the master list.
void selectDish(frmSprav& w, long long dish, long long group) {
    long long chosen = 0;
    if (!w.filterId(&chosen) || chosen != group) {
        for (int i = 0; i < w.Cm1->count(); ++i) {
            if (shell::comboItemData(w.Cm1, i) != group) continue;
            w.Cm1->setCurrentIndex(i);  // reloads the master list
            break;
        }
    }
    for (int i = 0; i < w.Спр->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = w.Спр->topLevelItem(i);
        long long key = 0;
        if (!MasterRowKey(w, row, &key) || key != dish) continue;
        w.Спр->setCurrentItem(row);
        w.refillDetail();
        break;
    }
    w.Спр->setFocus();
}

}  // namespace

int RecipeRowKindOf(const frmSprav& w, const QTreeWidgetItem* row) {
    if (!row || !findsItems(w.ListKind())) return RecipeRowNothing;
    if (w.ListKind() == shell::ListCodePlanMenu) return itemIdOf(w, row) > 0 ? RecipeRowDish : RecipeRowNothing;
    switch (DetailKindOf(row)) {
    case DetailRowKind::Card:
    case DetailRowKind::NestedCard: return RecipeRowDish;
    case DetailRowKind::Product:
    case DetailRowKind::Variant:
    case DetailRowKind::NestedProduct: return RecipeRowProduct;
    default: return RecipeRowNothing;
    }
}

void SetRecipeRowButtons(frmSprav& w) {
    if (!findsItems(w.ListKind())) return;
    w.RecipeRowKind = RecipeRowKindOf(w, w.Спр2->currentItem());
    const bool finds = w.RecipeRowKind != RecipeRowNothing;
    if (QAction* find = w.toolButton(QStringLiteral("keyFind"))) {
        find->setEnabled(finds);
        if (w.RecipeRowKind == RecipeRowDish) find->setToolTip(QStringLiteral("Найти блюдо"));
        if (w.RecipeRowKind == RecipeRowProduct) find->setToolTip(QStringLiteral("Найти продукт"));
    }
    if (QAction* separator = w.toolButton(QStringLiteral("keySepF"))) separator->setEnabled(finds);
    setMenuItemVisible("mnuDS0", finds);
    setMenuItemVisible("mnuDS00", true);
}

void GoToRecipeItem(frmSprav& w) {
    const int kind = w.ListKind();
    if (!findsItems(kind)) return;
    long long dish = 0, group = 0;
    if (const std::optional<shell::RowJump>& jump = w.jump()) {
        // This dish window was brought up for a dish, whatever line it shows itself.
        dish = jump->id;
        group = jump->group;
    } else {
        if (w.RecipeRowKind == RecipeRowNothing) return;
        if (w.RecipeRowKind == RecipeRowProduct) return GetProductGroup(w);
        const QTreeWidgetItem* row = w.Спр2->currentItem();
        if (RecipeRowKindOf(w, row) != RecipeRowDish) return;
        dish = itemIdOf(w, row);
        if (dish <= 0) return;
        group = lookUpId(QStringLiteral("select id_type_meal from card_recipes where id = ?1"), dish);
    }
    if (kind == shell::ListCodePlanMenu) {
        // The dish list does the selecting in its activation.
        showListWindowOn(shell::ListCodeDishes, dish, group);
        return;
    }
    selectDish(w, dish, group);
}

void GetProductGroup(frmSprav& w) {
    const int kind = w.ListKind();
    if (kind != shell::ListCodeDishes && kind != shell::ListCodeRecipes) return;
    const long long product = itemIdOf(w, w.Спр2->currentItem());
    if (product <= 0) return;
    const long long group = lookUpId(QStringLiteral("select id_product_group from products where id = ?1"), product);
    showListWindowOn(shell::ListCodeProducts, product, group);
}

}  // namespace listwindow
