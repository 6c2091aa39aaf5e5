/*
 * Checks how header fields react to events without a window. A DocumentState is opened from the
 * database, then passed to functions that mark it changed, look up the actions for an event or
 * assign a number, and the state itself is compared.
 */
#include "documents/headerevents.h"

#include "docfixture.h"

using namespace doctest;
using documents::DocumentState;
using documents::EventAction;
using documents::HeaderEvent;
using stocktest::day;

namespace {

class HeaderEvents : public DocFixture {};

TEST_F(HeaderEvents, MarkChangedMarksTheCaptionOnce) {
    DocumentState state = documents::OpenDocument(db(), documents::kOrderKind, s.insert(
        QStringLiteral("INSERT INTO orders (odate, \"№docum\") VALUES ('2024-03-01', '4')"), {}));
    state.Caption = QStringLiteral("Заказ: 4");
    EXPECT_FALSE(state.Changed);
    // The second call adds no star, because Changed is already set by the first.
    documents::MarkChanged(state);
    documents::MarkChanged(state);
    EXPECT_EQ(state.Caption, QStringLiteral("Заказ: 4 *"));
    // Stored again, the next change marks the caption a second time.
    state.Changed = false;
    documents::MarkChanged(state);
    EXPECT_EQ(state.Caption, QStringLiteral("Заказ: 4 * *"));
    // The index counts from 0, and an unknown caption answers 0 as well, the index of the first
    // field.
    EXPECT_EQ(documents::FieldIndexByCaption(state, QStringLiteral("поставщик")), 2);
    EXPECT_EQ(documents::FieldIndexByCaption(state, QStringLiteral("Нет такого")), 0);
}

TEST_F(HeaderEvents, EventTableNamesTheActionsOfEachField) {
    DocumentState norms = documents::OpenDocument(db(), documents::kNormsKind, 0);
    DocumentState receipt = documents::OpenDocument(db(), documents::kReceiptKind, 0);
    struct Case {
        DocumentState* state;
        HeaderEvent event;
        int field;
        std::vector<EventAction> actions;
    };
    // The answer depends on kind, event and field together: in the norms, field 1 is the group and
    // also looks up its norm, while field 3 only marks the change. Leaving a date recalculates for
    // a receipt and does nothing for norms.
    const Case cases[] = {
        {&norms, HeaderEvent::ListClicked, 1, {EventAction::MarkChangedIfTagDiffers, EventAction::GroupNormLookup}},
        {&norms, HeaderEvent::ListClicked, 3, {EventAction::MarkChangedIfTagDiffers}},
        {&norms, HeaderEvent::ListLeft, 1, {EventAction::KeepTypedGroup, EventAction::GroupNormLookup}},
        {&receipt, HeaderEvent::ListLeft, 2, {EventAction::CommitListText}},
        {&receipt, HeaderEvent::ListTyped, 2, {EventAction::MarkChanged, EventAction::TypeAhead}},
        {&receipt, HeaderEvent::DateLeft, 1, {EventAction::RecalcSellByDatesAndRefresh}},
        {&norms, HeaderEvent::DateLeft, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documents::actionsFor(*c.state, c.event, c.field), c.actions) << int(c.event) << " " << c.field;
    // While a document loads, a date change leads to no action, but leaving a list still does.
    receipt.Loading = true;
    EXPECT_TRUE(documents::actionsFor(receipt, HeaderEvent::DateChanged, 1).empty());
    EXPECT_FALSE(documents::actionsFor(receipt, HeaderEvent::ListLeft, 2).empty());
}

TEST_F(HeaderEvents, NewAndCopiedDocumentsGetTheNextNumberOfTheYear) {
    s.receipt(day(1), false, QStringLiteral("41"));
    // The stored receipt has 41, so the next number is 42. The new document is never stored, which
    // is why the copy further down gets 42 again and not 43.
    DocumentState fresh = documents::OpenDocument(db(), documents::kReceiptKind, 0);
    documents::AssignDocumentNumber(fresh);
    EXPECT_EQ(fresh.Fields[0].text, QStringLiteral("42"));
    fresh.Fields[0].text = QStringLiteral("77");
    documents::AssignDocumentNumber(fresh);
    EXPECT_EQ(fresh.Fields[0].text, QStringLiteral("77"));  // a typed number stays
    fresh.CopyRecordMode = true;
    documents::AssignDocumentNumber(fresh);
    EXPECT_EQ(fresh.Fields[0].text, QStringLiteral("42"));  // a copy always gets a fresh one

    DocumentState norms = documents::OpenDocument(db(), documents::kNormsKind, 0);
    documents::AssignDocumentNumber(norms);  // norms have no number
    EXPECT_TRUE(norms.Fields[0].text.isEmpty());
}

}  // namespace
