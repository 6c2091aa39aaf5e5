#pragma once
// The look-ups that fill dependent fields of the record editor when a list field changes: the
// unit of a product, the sell-by date of a batch, the number of eaters of a day-menu dish, the
// dish list of a menu line, the grouping of a plan-menu line, the warehouse and unit of a batch.
// Each reads the database and writes only the editor's controls and a few shared values.

namespace recordeditor {

class frmSD1;

// Receipt and order lines (24, 28): the unit of the product's newest batch, else of its card.
void SelectProductUnit(frmSD1& editor);
// Stock batches and receipt lines (19, 24): the sell-by date from the delivery date and the
// product's storage time, after asking once per product.
void CalcSellByDate(frmSD1& editor);
// The product box left: a new product's sell-by question waits until the line's input is
// complete (the line's OK), so that it never takes the keys typed into the next box; without
// a product the start date is set at once.
void NoteSellByProduct(frmSD1& editor);
// The question that waits, asked once before the line is saved.
void AskPendingSellByQuestion(frmSD1& editor);
// Day-menu lines (11): the number of eaters of the chosen type.
void LoadEaterCount(frmSD1& editor);
// Plan-menu and day-menu lines (6, 11): the dish list of the chosen category.
void RefillDishList(frmSD1& editor);
// Plan-menu lines (6): the category-or-meal field follows the grouping of the chosen menu type.
void SetDishCategory(frmSD1& editor);
// Expense and write-off lines (22, 25): the warehouse and the unit of the chosen batch.
void ShowBatchStore(frmSD1& editor);
void ShowBatchUnit(frmSD1& editor);

}  // namespace recordeditor
