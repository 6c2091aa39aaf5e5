// The outputs and recipes windows following a technological card just added.

#include "listwindow/addedcard.h"

#include "listwindow/frmsprav.h"

#include <functional>
#include <optional>

namespace listwindow {

namespace {

// The cast drops child windows that are not list windows, and FollowsAddedCard then keeps the
// outputs and recipes ones.
void forEachCardList(const std::function<void(frmSprav&)>& action) {
    for (shell::ChildWindow* window : shell::LoadedWindows()) {
        auto* list = dynamic_cast<frmSprav*>(window);
        if (list && FollowsAddedCard(list->ListKind())) action(*list);
    }
}

}  // namespace

// Windows of the other followed kind are passed over, so the caller names one list code per call.
void ShowAddedCardCategory(int listCode, long long cardId) {
    forEachCardList([&](frmSprav& list) {
        if (list.ListKind() == listCode) list.showAddedCardCategory(cardId);
    });
}

// Each followed window receives the card, since it is not known which will be activated first.
void SelectAddedCardAtNextActivation(long long cardId) {
    forEachCardList([&](frmSprav& list) { list.selectAddedCardAtNextActivation(cardId); });
}

// An empty optional replaces the card kept by each window.
void ForgetAddedCard() {
    forEachCardList([](frmSprav& list) { list.selectAddedCardAtNextActivation(std::nullopt); });
}

}  // namespace listwindow
