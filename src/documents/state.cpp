/*
 * Looks up what differs by document kind and keeps a list field's index and text in step. The kind
 * also decides which member holds the header key; headerId and setHeaderId make the same choice
 * and must change together.
 */
#include "documents/state.h"

#include "recordeditor/save.h"

namespace documents {

namespace {

const KindInfo kKinds[] = {
    {kNormsKind, "Нормы питания", "norms", "норме", ""},
    {kDayMenuKind, "Меню на день", "day_menu", "документе", "summ"},
    {kExpenseKind, "Расход", "expence_docum", "документе", "summ"},
    {kReceiptKind, "Приход", "receipt", "документе", "sum"},
    {kWriteOffKind, "Списание", "spisanie", "документе", "summ"},
    {kOrderKind, "Заказ", "orders", "документе", "sum"},
};

}  // namespace

const KindInfo* findKind(int kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

const KindInfo& kindOf(const DocumentState& state) {
    const KindInfo* k = findKind(state.DocKind);
    // An unknown kind falls back to the first entry, the norms, so the order of kKinds matters.
    return k ? *k : kKinds[0];
}

long long headerId(const DocumentState& state) {
    return state.DocKind == kDayMenuKind ? state.DayMenuId : state.DocumentId;
}

void setHeaderId(DocumentState& state, long long id) {
    if (state.DocKind == kDayMenuKind) state.DayMenuId = id;
    else state.DocumentId = id;
}

void selectEntry(HeaderValue& field, int index) {
    if (index < 0 || index >= int(field.items.size())) {
        // Only the choice is cleared; the text stays as it was.
        field.index = -1;
        return;
    }
    field.index = index;
    field.text = field.items[size_t(index)].text;
}

// An entry whose own data is 0 reads the same as no choice.
int chosenData(const HeaderValue& field) {
    return field.index >= 0 && field.index < int(field.items.size()) ? field.items[size_t(field.index)].data : 0;
}

}  // namespace documents
