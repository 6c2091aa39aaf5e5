/*
 * Turns events of the header controls into lists of actions through a rule table, and carries out
 * the actions that need only the document state or the database. The lookup changes nothing: it
 * filters the table by event, document kind, field and loading state, and returns the actions in
 * table order. The functions after it work on the shared DocumentState, filling in the change
 * mark, the number, the norm or the pending sell-by dates.
 */
#include "documents/headerevents.h"

#include "calc/common.h"
#include "platform/ui/messages.h"
#include "shell/numbering.h"
#include "stock/documents.h"

#include <map>

namespace documents {

namespace {

using A = EventAction;
using E = HeaderEvent;

// The norms' lists 0 (type of eaters) and 1 (group) look up the group's norm.
constexpr int kNormsGroupField = 1;
// Used both by the rule that offers the recalculation and by the recalculation itself, so the
// receipt's date has to stay the second header field.
constexpr int kReceiptDateField = 1;

const QString kNumberCaption = QStringLiteral("Номер");

}  // namespace

// Kind 0 and field -1 match everything, and the last value lets a rule run during loading. Order
// matters: for norms, a click in list 0 yields MarkChangedIfTagDiffers and then GroupNormLookup.
// The ListLeft rows for norms must stay above the general one, which would otherwise win.
const std::vector<HeaderEventRule>& headerEventRules() {
    static const std::vector<HeaderEventRule> rules = {
        {E::CheckClicked, 0, -1, {A::MarkChangedIfTagDiffers}, false},
        {E::ListClicked, 0, -1, {A::MarkChangedIfTagDiffers}, false},
        {E::ListClicked, kNormsKind, 0, {A::GroupNormLookup}, false},
        {E::ListClicked, kNormsKind, kNormsGroupField, {A::GroupNormLookup}, false},
        {E::ListTyped, 0, -1, {A::MarkChanged, A::TypeAhead}, false},
        {E::ListTyped, kNormsKind, 0, {A::GroupNormLookup}, false},
        {E::ListTyped, kNormsKind, kNormsGroupField, {A::GroupNormLookup}, false},
        {E::ListBackspace, 0, -1, {A::BackspaceTypeAhead}, true},
        {E::ListBackspace, kNormsKind, 0, {A::GroupNormLookup}, true},
        {E::ListBackspace, kNormsKind, kNormsGroupField, {A::GroupNormLookup}, true},
        {E::ListLeft, kNormsKind, kNormsGroupField, {A::KeepTypedGroup, A::GroupNormLookup}, true},
        {E::ListLeft, kNormsKind, 0, {A::CommitListText, A::GroupNormLookup}, true},
        {E::ListLeft, 0, -1, {A::CommitListText}, true},
        {E::DateChanged, 0, -1, {A::MarkChanged}, false},
        {E::DateLeft, kReceiptKind, kReceiptDateField, {A::RecalcSellByDatesAndRefresh}, false},
    };
    return rules;
}

std::vector<EventAction> actionsFor(const DocumentState& state, HeaderEvent event, int field) {
    std::vector<EventAction> actions;
    bool leftHandled = false;  // a list's focus loss takes the first rule that fits
    for (const HeaderEventRule& r : headerEventRules()) {
        if (r.event != event || (r.kind != 0 && r.kind != state.DocKind) || (r.field >= 0 && r.field != field)) continue;
        if (state.Loading && !r.whileLoading) continue;
        if (event == E::ListLeft) {
            // Other events collect the actions of each matching rule, but here the first match
            // ends it: leaving the norms' group list gives KeepTypedGroup and GroupNormLookup,
            // without CommitListText, which belongs to the later general row.
            if (leftHandled) continue;
            leftHandled = true;
        }
        actions.insert(actions.end(), r.actions.begin(), r.actions.end());
    }
    return actions;
}

void MarkChanged(DocumentState& state) {
    // Repeated calls do nothing once the caption has a star and the flag is set: "A" becomes "A *"
    // and stays so. Code that clears Changed has to restore the caption too, or the next call
    // appends another star.
    if (!(state.Caption + QLatin1Char(' ')).contains(QLatin1Char('*')) || !state.Changed) {
        state.Caption += QStringLiteral(" *");
        state.Changed = true;
    }
}

// Ignores case and takes the first match. An unknown caption also gives 0, the same as a match on
// the first field, so a caller must check that the caption exists, as AssignDocumentNumber does.
int FieldIndexByCaption(const DocumentState& state, const QString& caption) {
    for (int i = 0; i < state.FieldCaptions.size(); ++i)
        if (state.FieldCaptions[i].toUpper() == caption.toUpper()) return i;
    return 0;
}

void AssignDocumentNumber(DocumentState& state) {
    if (!state.FieldCaptions.contains(kNumberCaption, Qt::CaseInsensitive)) return;
    HeaderValue& number = state.Fields[size_t(FieldIndexByCaption(state, kNumberCaption))];
    // A number already present is kept, blanks not counting as one; a copy gets a new number even
    // though its field is filled.
    if (!state.CopyRecordMode && !number.text.trimmed().isEmpty()) return;
    number.text = state.DocKind == kDayMenuKind ? shell::NextDayMenuNumber(calc::today())
                                                : shell::NextDocumentNumber(state.DocKind, calc::today());
}

void GroupNormLookup(dao::Database& db, DocumentState& state) {
    if (state.DocKind != kNormsKind || state.Fields.size() < 3) return;
    const HeaderValue& eaters = state.Fields[0];
    const HeaderValue& group = state.Fields[kNormsGroupField];
    HeaderValue& norm = state.Fields[2];
    // Without a chosen type of eaters, or with the group neither chosen nor typed, there is no
    // pair to look up, so the norm is emptied. The checks also guard the indexing of the group's
    // items below.
    if (eaters.items.empty() || group.items.empty() || eaters.index < 0 || (group.text.isEmpty() && group.index < 0)) {
        norm.text.clear();
        return;
    }
    if (group.index < 0) return;  // a typed new group has no stored norm
    const dao::RecordsetPtr rs =
        db.openRecordset(QStringLiteral("SELECT norm FROM norms WHERE gname = ?1 AND id_type_eating = ?2"),
                         {group.items[size_t(group.index)].text, chosenData(eaters)});
    if (!rs->eof()) norm.text = dao::valueText(rs->value(0));
}

void RecalcBatchSellByDates(dao::Database& db, DocumentState& state) {
    if (state.DocKind != kReceiptKind || state.DocumentId <= 0) return;
    struct Batch {
        long long id;
        long long product;
    };
    // The batches are read in full before the question is asked, so a receipt without any returns
    // silently, and refusing leaves the pending dates untouched.
    std::vector<Batch> batches;
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT id, id_product FROM storage WHERE id_receipt = ?1"),
                                                 {state.DocumentId});
         !rs->eof(); rs->moveNext())
        batches.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong()});
    if (batches.empty()) return;
    if (ui::msgBox(QStringLiteral("Пересчитать даты реализации продуктов?"), ui::YesNo | ui::Question, ui::appTitle()) !=
        ui::Yes)
        return;
    const QDateTime received(state.Fields[kReceiptDateField].date, QTime(0, 0));
    std::map<long long, QDateTime> byProduct;  // the rule is the product's, so it is read once per product
    for (const Batch& b : batches) {
        auto known = byProduct.find(b.product);
        if (known == byProduct.end()) known = byProduct.emplace(b.product, stock::ExpiryDate(db, b.product, received)).first;
        // Dates are only collected here, keyed by batch id, and no row of storage is written; a
        // second run replaces the earlier date of the same batch. Five batches of two products
        // cost two ExpiryDate calls.
        state.PendingSellByDates[b.id] = known->second;
    }
}

}  // namespace documents
