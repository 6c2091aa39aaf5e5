#pragma once
// Going from a line of a dish's composition, a recipe or a planned day to its dish or product: the
// class of the selected detail line (kept per window), the find button and menu item it sets,
// and the find command that brings up the dish or the product.

class QTreeWidgetItem;

namespace listwindow {

class frmSprav;

// What a detail line leads to.
enum RecipeRowClass { RecipeRowDish = 0, RecipeRowNothing = 1, RecipeRowProduct = 2 };

// The class of a detail row of the dish (2), recipe (4) or plan-menu (6) window; nothing for
// other kinds and for no row.
int RecipeRowKindOf(const frmSprav& w, const QTreeWidgetItem* row);

// Classifies the selected detail line into the window's RecipeRowKind and sets the find button,
// its tool tip and the menu item "Найти блюдо".
void SetRecipeRowButtons(frmSprav& w);

// The find command: the dish of the line in this dish list (or in the dish list, from the
// plan-menu), or its product in the products list. A dish window brought up for a dish (its
// jump) selects the jump's dish in the jump's category.
void GoToRecipeItem(frmSprav& w);

// Brings up the products list on the group of the line's product, with the product selected.
void GetProductGroup(frmSprav& w);

}  // namespace listwindow
