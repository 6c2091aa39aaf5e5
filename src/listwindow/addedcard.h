#pragma once
// A technological card just added is followed by the outputs and recipes windows: each one opened
// for it shows the card's category at once, and the first of them activated afterwards selects the
// card's row.

#include "shell/listcodes.h"

namespace listwindow {

// The windows that follow an added card: the outputs and the recipes.
inline bool FollowsAddedCard(int kind) { return kind == shell::ListCodeRecipes || kind == shell::ListCodeOutputs; }

// The open window of the list code (outputs or recipes) chooses the card's category.
void ShowAddedCardCategory(int listCode, long long cardId);

// The next activation of an outputs or recipes window selects the card's row; the first window
// that does so ends it for the others.
void SelectAddedCardAtNextActivation(long long cardId);

// No window selects an added card any more (the card and product editors' OK).
void ForgetAddedCard();

}  // namespace listwindow
