/*
 * Checks how the amounts of a document's lines become the sum stored in its header row and the
 * label in the state's Summa. Some tests open a document from the database and call Refresh; the
 * others hand a made-up line model to the totals functions, so that the total can be picked
 * exactly. Two of them also compare the change counter before and after, since a refresh that has
 * nothing new to store must not write.
 */
#include "documents/totals.h"

#include "docfixture.h"
#include "shell/startupsettings.h"

using namespace doctest;
using documents::DocumentState;
using stocktest::day;

namespace {

class Totals : public StockedFixture {
protected:
    // Makes one row for each value, with the value as the amount and the other two members left
    // empty, so a total needs no stored lines.
    documents::LineModel amounts(std::initializer_list<double> values) {
        documents::LineModel m;
        for (double v : values) m.rows.push_back({{}, v, 0});
        return m;
    }
};

TEST_F(Totals, ReceiptStoresTheSumOfItsShownAmounts) {
    const long long receipt = s.receipt(day(1), false);
    // Two batches of quantity 1 at 10.5 and 2.25 give 1 × 10.5 + 1 × 2.25 = 12.75.
    s.batch(product, kg, 1, receipt, store, day(20), 10.5);
    s.batch(product, kg, 1, receipt, store, day(20), 2.25);
    DocumentState state = documents::OpenDocument(db(), documents::kReceiptKind, receipt);
    documents::Refresh(db(), state);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sum FROM receipt WHERE id = ?1"), {receipt}), 12.75);
    EXPECT_EQ(state.Summa, QStringLiteral("Итого: 12,75 тг."));

    // A second opening finds the total right and writes nothing.
    const long long before = changesSoFar();
    DocumentState again = documents::OpenDocument(db(), documents::kReceiptKind, receipt);
    documents::Refresh(db(), again);
    EXPECT_EQ(changesSoFar(), before);
}

TEST_F(Totals, StoredTotalRoundsHalvesToEvenWhileTheLabelDoesNot) {
    // Kept in a named local so that it lives to the end of the test; a temporary would be gone
    // before the totals are computed.
    const shell::ScopedSettings rounding([](shell::StartupSettings& s) { s.RoundDigits = 0; });
    const long long receipt = s.receipt(day(1), false);
    DocumentState state = documents::OpenDocument(db(), documents::kReceiptKind, receipt);
    // It takes both halves to prove the rule: rounding up would store 3 for 2.5, and cutting off
    // would store 3 for 3.5.
    const struct {
        double total;
        double stored;
        const char* label;
    } cases[] = {{2.5, 2, "Итого: 2,5 тг."}, {3.5, 4, "Итого: 3,5 тг."}};
    for (const auto& c : cases) {
        documents::DocumentTotals(db(), state, amounts({c.total}));
        EXPECT_EQ(number(QStringLiteral("SELECT sum FROM receipt WHERE id = ?1"), {receipt}), c.stored);
        EXPECT_EQ(state.Summa, QString::fromUtf8(c.label));
    }
}

TEST_F(Totals, ExpenseTotalGoesToItsHeaderAndANewDocumentStoresNothing) {
    const long long batch = s.batch(product, kg, 5, 0, store, day(20), 3);
    const long long expense = s.expenseDoc(day(2), false);
    s.expenseLine(expense, batch, 2);
    db().execute(QStringLiteral("UPDATE expense SET id_type_eating = ?1"), {eaterType(QStringLiteral("Я"))});
    DocumentState state = documents::OpenDocument(db(), documents::kExpenseKind, expense);
    documents::Refresh(db(), state);
    // The line takes 2 from a batch priced 3, hence 6.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sum FROM expence_docum WHERE id = ?1"), {expense}), 6);

    // The id 0 stands for a document not yet saved, so there is no header row to update.
    DocumentState fresh = documents::OpenDocument(db(), documents::kOrderKind, 0);
    const long long before = changesSoFar();
    documents::Refresh(db(), fresh);
    EXPECT_EQ(fresh.Summa, QStringLiteral("Итого: 0 тг."));
    EXPECT_EQ(changesSoFar(), before);
}

TEST_F(Totals, DayMenuKeepsItsTotalUnrounded) {
    const shell::ScopedSettings rounding([](shell::StartupSettings& s) { s.RoundDigits = 0; });
    const long long menu = dayMenu(typeMenu(1), 1);
    DocumentState state = documents::OpenDocument(db(), documents::kDayMenuKind, menu);
    // 1.25 + 2.5 = 3.75, which would be stored as 4 if the zero digits set above applied here.
    documents::DayMenuTotals(db(), state, amounts({1.25, 2.5}));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sum FROM day_menu WHERE id = ?1"), {menu}), 3.75);
    EXPECT_EQ(state.Summa, QStringLiteral("Итого: 3,75 тг."));
}

}  // namespace
