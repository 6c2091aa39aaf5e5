// A new write-off fills itself with the expired batches on request, or stores nothing.
#include "documents/expiredwriteoff.h"

#include "documents/headerevents.h"
#include "stock/writeoff.h"

#include "docfixture.h"

using namespace doctest;

namespace {

// Sell-by dates in the tests are set around this day: 6 March has expired, 7 March expires today,
// 8 March is still good.
const QDate kWriteOffDay{2025, 3, 7};

// Runs the offer to fill a new write-off on a small stock, with helpers that make batches, script
// the answer and read back the stored lines.
class ExpiredWriteOff : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // Has to follow the base SetUp, which sets the clock to its own day; the base TearDown
        // resets it.
        calc::setClock([] { return kWriteOffDay; });
        kg = s.unit(QStringLiteral("кг"), 1000);
        store = s.store(QStringLiteral("Склад"));
        received = s.receipt(QDate(2025, 3, 1), true);
    }
    // Creates a product for each batch, so the name also decides the place in name order. A
    // storeId of 0 means the fixture's store.
    long long batch(const QString& product, double quantity, const QDate& sellBy, long long storeId = 0) {
        return s.batch(s.product(product, kg), kg, quantity, received, storeId ? storeId : store, sellBy);
    }
    // Opens a new write-off and answers the offer.
    bool offer(int answer = ui::Yes) {
        state = documents::OpenDocument(db(), documents::kWriteOffKind, 0);
        // The header is saved only with a usable number, so a new document gets one before the
        // offer.
        documents::AssignDocumentNumber(state);
        test::messages().clear();
        test::messages().answer(answer);
        return documents::OfferExpiredWriteOff(db(), state);
    }
    // Reads the lines by id, that is in the order they were written, which lets a test check their
    // sorting. The reason is checked on each line along the way.
    std::vector<std::pair<long long, double>> lines() {
        std::vector<std::pair<long long, double>> out;
        for (auto rs = db().openRecordset(QStringLiteral("SELECT id_storage, quantity, why FROM spisanie_point "
                                                         "WHERE id_spisanie = ?1 ORDER BY id"),
                                          {state.DocumentId});
             !rs->eof(); rs->moveNext()) {
            EXPECT_EQ(rs->value(2).toString(), stock::kExpiredReason);
            // Four places remove floating-point noise but still show a balance that was not
            // rounded to three: 2.3456 would not equal 2.346.
            out.emplace_back(rs->value(0).toLongLong(), dao::roundHalfEven(rs->value(1).toDouble(), 4));
        }
        return out;
    }
    long long writeOffs() { return value(QStringLiteral("SELECT count(*) FROM spisanie")).toLongLong(); }
    // Answers Yes and expects the message in place of a document: no header row, and an id still
    // 0.
    void expectNothingToWriteOff(const char* what) {
        EXPECT_FALSE(offer()) << what;
        EXPECT_EQ(test::messages().lastText(), documents::kNothingToWriteOffText) << what;
        EXPECT_EQ(writeOffs(), 0) << what;
        EXPECT_EQ(state.DocumentId, 0) << what;
    }

    documents::DocumentState state;
    long long kg = 0, store = 0, received = 0;
};

// 2.3456 is written off as 2.346 and 0.0004 rounds to 0 and is left out. Абрикосы comes before
// Яблоки although its batch was created later.
TEST_F(ExpiredWriteOff, ExpiredBatchesAreWrittenOffWithTheirRoundedBalanceInNameOrder) {
    const long long a = batch(QStringLiteral("Яблоки"), 2.3456, QDate(2025, 3, 6));
    const long long b = batch(QStringLiteral("Абрикосы"), 1, kWriteOffDay);  // expires today
    batch(QStringLiteral("Груши"), 0.0004, QDate(2025, 3, 1));                // rounds to nothing
    batch(QStringLiteral("Сливы"), 5, QDate(2025, 3, 8));                     // not yet expired

    ASSERT_TRUE(offer());
    const ui::Message& question = test::messages().shown.front();
    EXPECT_EQ(question.text, documents::kAutoWriteOffQuestion);
    EXPECT_EQ(question.defaultButton, ui::DefaultButton2);
    // The question is the only box; a successful fill reports nothing more.
    EXPECT_EQ(test::messages().shown.size(), 1u);
    ASSERT_NE(state.DocumentId, 0);
    EXPECT_FALSE(state.Changed);
    EXPECT_EQ(lines(), (std::vector<std::pair<long long, double>>{{b, 1}, {a, 2.346}}));
    // The filled write-off is stored as a draft, so executing it remains a separate step.
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM spisanie WHERE id = ?1"), {state.DocumentId}).toInt(), 0);
}

// The other write-off is still a draft, yet its 0.4 already counts as taken: 1.0 - 0.4 leaves 0.6.
TEST_F(ExpiredWriteOff, APendingWriteOffLeavesOnlyWhatItDoesNotTake) {
    const long long a = batch(QStringLiteral("Молоко"), 1.0, QDate(2025, 3, 1));
    s.writeOffLine(s.writeOffDoc(QDate(2025, 3, 5), false), a, 0.4);
    ASSERT_TRUE(offer());
    EXPECT_EQ(lines(), (std::vector<std::pair<long long, double>>{{a, 0.6}}));
}

// Batches add up from step to step, so each check also covers the earlier ones, and a write-off
// stored by any step would fail the later counts.
TEST_F(ExpiredWriteOff, NothingDueShowsTheMessageAndStoresNothing) {
    // Fully spent by an executed expense.
    const long long spent = batch(QStringLiteral("Творог"), 2, QDate(2025, 3, 1));
    s.expenseLine(s.expenseDoc(QDate(2025, 3, 2), true), spent, 2);
    expectNothingToWriteOff("only a spent batch expired");

    // Expiring today calls for nothing by itself.
    batch(QStringLiteral("Кефир"), 1, kWriteOffDay);
    // A batch expiring today is taken only alongside one already expired, as Абрикосы is in the
    // first test.
    expectNothingToWriteOff("only a batch expiring today");

    // A store that is not in the stores book is never listed, so no empty write-off is stored.
    batch(QStringLiteral("Сметана"), 3, QDate(2025, 3, 2), store + 100);
    expectNothingToWriteOff("only a batch of an unknown store");
}

// Covers two ways to stop before any line is written: the user declines, or the header is refused
// after a Yes.
TEST_F(ExpiredWriteOff, NoOrARefusedHeaderStoresNothing) {
    batch(QStringLiteral("Яблоки"), 2, QDate(2025, 3, 6));
    EXPECT_FALSE(offer(ui::No));
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(writeOffs(), 0);

    // A number that cannot be stored: the header save refuses, and no line is written.
    state = documents::OpenDocument(db(), documents::kWriteOffKind, 0);
    // Field 0 holds the number; spaces alone do not count as one.
    state.Fields[0].text = QStringLiteral("   ");
    test::messages().clear();
    test::messages().answer(ui::Yes);
    EXPECT_FALSE(documents::OfferExpiredWriteOff(db(), state));
    EXPECT_EQ(writeOffs(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM spisanie_point")).toLongLong(), 0);
    EXPECT_EQ(state.DocumentId, 0);
}

// The header is stored first because the lines need its id, so a failing line must remove it again
// and put the id back to 0.
TEST_F(ExpiredWriteOff, AFailedLineWriteTakesTheHeaderBack) {
    batch(QStringLiteral("Яблоки"), 2, QDate(2025, 3, 6));
    // The trigger makes each line insert fail while the header insert still works.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON spisanie_point BEGIN "
                                "SELECT RAISE(ABORT, 'отказ'); END"));
    EXPECT_FALSE(offer());
    EXPECT_EQ(writeOffs(), 0);
    EXPECT_EQ(state.DocumentId, 0);
    // The document counts as unsaved again, as nothing of it remains in the database.
    EXPECT_TRUE(state.Changed);
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("отказ")));
}

// Neither a stored write-off nor a new document of another kind brings up the question, so no
// answer is queued.
TEST_F(ExpiredWriteOff, OnlyANewWriteOffIsOffered) {
    batch(QStringLiteral("Яблоки"), 2, QDate(2025, 3, 6));
    const long long stored = s.writeOffDoc(QDate(2025, 3, 5), false);
    // The int casts and 0LL give both pairs the same type, which the braced list needs.
    for (auto [kind, id] : {std::pair{int(documents::kWriteOffKind), stored}, std::pair{int(documents::kReceiptKind), 0LL}}) {
        state = documents::OpenDocument(db(), kind, id);
        test::messages().clear();
        EXPECT_FALSE(documents::OfferExpiredWriteOff(db(), state));
        EXPECT_TRUE(test::messages().shown.empty());
    }
}

}  // namespace
