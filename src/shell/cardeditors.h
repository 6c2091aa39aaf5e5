#pragma once
// Opening the technological card editor and the product editor from any subsystem below them.
// Both are modal: each is opened with a request and answers with its result. The editors are
// built above the shell, so they install their openers here at start-up; until then the command
// is answered as not available and the result is the request's own values, unsaved.

#include <functional>

namespace shell {

// What the card editor is opened with.
struct CardRequest {
    long long CardId = 0;        // the card opened, 0 for a new one
    long long CardParentId = 0;  // the dish category a new card starts in
    bool copy = false;           // the card is saved as a new one
};

// What the card editor leaves behind when it closes: the card in it (the saved one after a save)
// and the category chosen, for the opening window to select.
struct CardResult {
    bool saved = false;
    long long CardId = 0;
    long long CardParentId = 0;
};

// What the product editor is opened with.
struct ProductRequest {
    long long ProductId = 0;               // the product opened, 0 for a new one
    long long SelectedProductGroupId = 0;  // the product group a new product starts in
    bool copy = false;                     // the product is saved as a new one
};

// The product in the editor when it closed (the saved one after a save) and its group.
struct ProductResult {
    bool saved = false;
    long long ProductId = 0;
    long long SelectedProductGroupId = 0;
};

using CardEditorOpener = std::function<CardResult(const CardRequest&)>;
using ProductEditorOpener = std::function<ProductResult(const ProductRequest&)>;

// Replace the openers; an empty one goes back to the not-available message.
void SetCardEditorOpener(CardEditorOpener opener);
void SetProductEditorOpener(ProductEditorOpener opener);

// Open the editor modally on the request and return what it left behind. A failure to open is
// shown to the user, and the result is then the request's values, unsaved.
CardResult OpenCardEditor(const CardRequest& request);
ProductResult OpenProductEditor(const ProductRequest& request);

}  // namespace shell
