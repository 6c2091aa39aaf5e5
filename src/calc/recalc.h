#pragma once
// The recalculations the user starts: after a recipe change, for all dishes or one, the vitamin
// switch, and the cost of the cards of a category. Each asks its question through the message
// seam and writes the status bar; the list window only passes what it shows and refreshes.

#include "calc/common.h"

namespace calc {

// Whether the options let a recipe change offer the recalculation (setting ispAvtRas of
// section User: "1" or missing means yes).
bool AutoRecalcOn();

// After a change of a card's recipe: offers to recalculate its composition, then (when some
// product has a planned price) its cost.
void RecipeChanged(dao::Database& db, const QString& cardName, qint64 card, int roundDigits);

// The list window's composition command. listKind is the window's list code, selectedCard the
// card of its selected row (0 when none). Returns whether the window should refresh its list.
bool sper(dao::Database& db, int listKind, qint64 selectedCard);

// Switches every vitamin into the calculations, after asking. Returns whether to refresh.
bool ВключитьВитаминыВсе(dao::Database& db);

// Recalculates and stores the cost of the cards of a dish category, or of all cards, as the user
// chooses. A card whose cost cannot be computed keeps its stored cost and is reported.
void RecalcCategoryCost(dao::Database& db, qint64 category, int roundDigits);

// Computes and stores the planned cost of cards just imported, as a card whose recipe the editor
// saved is costed, without asking: when the options let a recipe change recalculate and some
// product has a planned price. A card whose cost cannot be computed keeps its cost and is reported.
void StoreImportedCardCosts(dao::Database& db, const IdSet& cards, int roundDigits);

// Computes and stores the planned cost of every card from its products' planned prices, without
// asking: a new database filled from a package. A card whose cost cannot be computed keeps its
// stored cost and is reported.
void StoreAllCardCosts(dao::Database& db, int roundDigits);

}  // namespace calc
