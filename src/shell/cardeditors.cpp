/*
 * Passes requests for the card and product editors to whichever openers were installed, so that
 * callers need not know the editors themselves. Each opener sits in a function-local static, and
 * openWith handles both kinds alike.
 */
#include "shell/cardeditors.h"

#include "shell/guard.h"
#include "shell/unavailable.h"

namespace shell {

namespace {

CardEditorOpener& cardOpener() {
    static CardEditorOpener opener;
    return opener;
}

ProductEditorOpener& productOpener() {
    static ProductEditorOpener opener;
    return opener;
}

// The opener's answer; the request's own values when there is none or the editor failed to open.
template <class Result, class Opener, class Request>
Result openWith(const Opener& opener, const Request& request, Result unsaved) {
    if (!opener) {
        ShowNotAvailable();
        return unsaved;
    }
    // The result starts as the unsaved fallback and is overwritten only once the opener returns,
    // so a failure caught by RunGuarded leaves the request's ids with saved at false.
    Result result = unsaved;
    RunGuarded([&] { result = opener(request); });
    return result;
}

}  // namespace

void SetCardEditorOpener(CardEditorOpener opener) { cardOpener() = std::move(opener); }

void SetProductEditorOpener(ProductEditorOpener opener) { productOpener() = std::move(opener); }

CardResult OpenCardEditor(const CardRequest& request) {
    return openWith(cardOpener(), request, CardResult{.CardId = request.CardId, .CardParentId = request.CardParentId});
}

ProductResult OpenProductEditor(const ProductRequest& request) {
    return openWith(productOpener(), request,
                    ProductResult{.ProductId = request.ProductId, .SelectedProductGroupId = request.SelectedProductGroupId});
}

}  // namespace shell
