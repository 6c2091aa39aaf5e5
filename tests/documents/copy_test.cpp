// Copying a document stores its header as a new row and, when asked, its lines under it.
#include "documents/copy.h"

#include "documents/frmpfsch.h"

#include "documents/headerevents.h"
#include "documents/headersave.h"
#include "stock/balance.h"

#include <QTreeWidget>

#include "docfixture.h"

using namespace doctest;
using stocktest::day;

namespace {

// Runs the copy step on a document built in the test database, with the answers to its questions
// queued beforehand, and then compares the stored rows by SQL. Most tests go through copy(), which
// returns the editor state after the step; the two window tests let the editor's constructor run
// it. The state's DocumentId tells the outcome: after a stored copy it is the new row's key, after
// a failed one it is still the source's.
class CopyDocument : public StockedFixture {
protected:
    // Opens the editor's state on a copy of the source, as the opening does, and runs the step.
    documents::DocumentState copy(int kind, long long source, std::initializer_list<int> answers = {}) {
        // openerMenuType is read at the time of the call, so a test that needs another menu type
        // must set it before calling copy().
        documents::DocumentState state = documents::OpenDocument(
            db(), {.kind = kind, .documentId = source, .copy = true, .PlanMenuTypeStatus = openerMenuType});
        // The step may store the header at once, and a header with a blank number is refused, so
        // the number has to be there first.
        documents::AssignDocumentNumber(state);
        // Clearing after the opening leaves only the step's own questions and errors for the tests
        // to look at. The answers are queued after it.
        test::messages().clear();
        for (int a : answers) test::messages().answer(a);
        documents::CopyStep(db(), state, source);
        return state;
    }
    long long count(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toLongLong(); }
    long long openerMenuType = 1;  // the menu type a copied day menu without plan days takes
    // Counts batches whatever their status, so the draft batches of a copy are included.
    long long batchesOf(long long receipt) {
        return count(QStringLiteral("SELECT count(*) FROM storage WHERE id_receipt = ?1"), {receipt});
    }
    long long receiptOfThree() {
        const long long r = s.receipt(day(1), true, QStringLiteral("7"));
        // The batches differ from each other (1, 2, 3; days 20, 21, 22; 10, 11, 12), so a join on
        // these values pairs each copied batch with one source batch. Three equal batches would
        // give nine pairs.
        for (int i = 0; i < 3; ++i) {
            const long long b = s.batch(product, kg, 1 + i, r, store, day(20 + i), 10 + i);
            // These columns get values here because a copy must leave them behind; with empty ones
            // the test could not tell dropping from copying.
            db().execute(QStringLiteral("UPDATE storage SET nds = 10, sum_NDS = 5, OrgOc = 'ок', tempHr = 4, "
                                        "rddate = '2024-03-01' WHERE id = ?1"),
                         {b});
        }
        return r;
    }
};

TEST_F(CopyDocument, AReceiptIsCopiedWithDraftBatchesOrWithoutLines) {
    const long long source = receiptOfThree();
    // A lambda, because the balances are read again after the copy and compared with the ones
    // taken before it.
    const auto balances = [&] { return stock::batchBalances(db(), {day(25)}); };
    const auto before = balances();

    const documents::DocumentState yes = copy(documents::kReceiptKind, source, {ui::Yes});
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), documents::kCopyDocumentLinesQuestion);
    const long long copyId = yes.DocumentId;
    ASSERT_NE(copyId, source);
    EXPECT_EQ(batchesOf(copyId), 3);
    EXPECT_EQ(batchesOf(source), 3);
    // Each copied batch must agree with a source batch in every listed column. A column left null
    // in the copy never compares equal, so it would bring the count below 3.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM storage AS c JOIN storage AS s ON s.id_receipt = ?1 "
                                   "AND c.id_product = s.id_product AND c.quantity = s.quantity AND c.cost = s.cost "
                                   "AND c.date_realization = s.date_realization AND c.IDSS = s.IDSS "
                                   "AND c.id_ed_izmer = s.id_ed_izmer WHERE c.id_receipt = ?2"),
                    {source, copyId}),
              3);
    // The numeric columns may be null or 0 in the copy, while OrgOc and rddate must be null.
    // Status 0 marks the batches as drafts.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM storage WHERE id_receipt = ?1 AND status = 0 AND "
                                   "coalesce(nds, 0) = 0 AND coalesce(sum_NDS, 0) = 0 AND OrgOc IS NULL AND "
                                   "coalesce(tempHr, 0) = 0 AND rddate IS NULL"),
                    {copyId}),
              3);
    // Once the copy is stored the state behaves as an ordinary saved document. UnconfirmedCopy is
    // set because lines came along; the answer No below leaves it false.
    EXPECT_FALSE(yes.CopyRecordMode);
    EXPECT_TRUE(yes.UnconfirmedCopy);
    EXPECT_TRUE(yes.Saved);
    EXPECT_FALSE(yes.Changed);
    // The copy is a draft: the source's batches keep their balance and count once.
    EXPECT_EQ(balances().size(), before.size());
    // Balances are compared by position, so this relies on both readings returning the batches in
    // the same order.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(balances()[i].balance, before[i].balance);

    // A second copy of the same source: No still stores the header, only without lines. The
    // receipts are then the source and its two copies, 3 in all.
    const documents::DocumentState no = copy(documents::kReceiptKind, source, {ui::No});
    EXPECT_NE(no.DocumentId, copyId);
    EXPECT_EQ(batchesOf(no.DocumentId), 0);
    EXPECT_FALSE(no.UnconfirmedCopy);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receipt")), 3);
}

TEST_F(CopyDocument, EveryKindCopiesItsLinesUnderTheNewHeader) {
    // The expense and write-off lines both draw on this one batch, and their copies must point to
    // it too.
    const long long batch = s.batch(product, kg, 5, s.receipt(day(1), true), store, day(20), 10);
    const long long eaters = eaterType(QStringLiteral("Ясли"));
    const long long expense = s.expenseDoc(day(2), false);
    db().execute(QStringLiteral("UPDATE expence_docum SET \"№docum\" = '3' WHERE id = ?1"), {expense});
    db().execute(QStringLiteral("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) "
                                "VALUES (?1, 2, ?2, ?3)"),
                 {batch, expense, eaters});
    const long long writeOff = s.writeOffDoc(day(2), false);
    db().execute(QStringLiteral("UPDATE spisanie SET \"№docum\" = '4' WHERE id = ?1"), {writeOff});
    db().execute(QStringLiteral("INSERT INTO spisanie_point (id_storage, quantity, id_spisanie, why) VALUES (?1, 1, ?2, 'Порча')"),
                 {batch, writeOff});
    // The columns are added only where the test schema lacks them, since the insert and the order
    // query below name both.
    for (const char* field : {"quantity1", "IDSS"})
        if (db().tableDef(QStringLiteral("order_point")).fieldIndex(QString::fromUtf8(field)) < 0)
            db().addField(QStringLiteral("order_point"), dao::makeField(QString::fromUtf8(field), dao::dbSingle));
    const long long order = s.insert(QStringLiteral("INSERT INTO orders (\"№docum\", odate) VALUES ('5', '2024-03-02')"), {});
    // quantity1 is 2 in the source so that the null expected in the copy proves it was not carried
    // over.
    db().execute(QStringLiteral("INSERT INTO order_point (id_product, quantity, quantity1, id_orders, id_ed_izmer, cost, IDSS) "
                                "VALUES (?1, 3, 2, ?2, ?3, 12, ?4)"),
                 {product, order, kg, store});

    struct Case {
        int kind;
        long long source;
        const char* sameLines;  // ?1 source, ?2 copy: the copied lines that match a source line
    };
    // Every source has exactly one line, so each query must return 1: the copied line joined to
    // the source line on the columns a copy keeps.
    const Case cases[] = {
        {documents::kExpenseKind, expense,
         "SELECT count(*) FROM expense AS c JOIN expense AS s ON s.id_expence_docum = ?1 AND s.id_storage = c.id_storage "
         "AND s.quantity = c.quantity AND s.id_type_eating = c.id_type_eating WHERE c.id_expence_docum = ?2"},
        {documents::kWriteOffKind, writeOff,
         "SELECT count(*) FROM spisanie_point AS c JOIN spisanie_point AS s ON s.id_spisanie = ?1 "
         "AND s.id_storage = c.id_storage AND s.quantity = c.quantity AND s.why = c.why WHERE c.id_spisanie = ?2"},
        {documents::kOrderKind, order,
         "SELECT count(*) FROM order_point AS c JOIN order_point AS s ON s.id_orders = ?1 AND s.id_product = c.id_product "
         "AND s.quantity = c.quantity AND s.cost = c.cost AND s.IDSS = c.IDSS AND s.id_ed_izmer = c.id_ed_izmer "
         "WHERE c.id_orders = ?2 AND c.quantity1 IS NULL"},
    };
    for (const Case& c : cases) {
        const documents::DocumentState state = copy(c.kind, c.source, {ui::Yes});
        // Must stop the test on failure: if the state kept the source's key, the query would join
        // the source line to itself, and for an expense or a write-off it would return 1 without
        // any copy.
        ASSERT_NE(state.DocumentId, c.source) << c.kind;
        EXPECT_EQ(count(QString::fromUtf8(c.sameLines), {c.source, state.DocumentId}), 1) << c.kind;
    }
}

TEST_F(CopyDocument, ADayMenuTakesItsEaterCountsAlong) {
    const long long menuType = typeMenu(1);
    const long long source = dayMenu(menuType, 0, QStringLiteral("8"));
    db().execute(QStringLiteral("UPDATE day_menu SET idd_tm = '1*1' WHERE id = ?1"), {source});
    std::vector<long long> types;
    for (const char* name : {"Ясли", "Сад", "Персонал"}) types.push_back(eaterType(QString::fromUtf8(name)));
    for (int dish = 1; dish <= 2; ++dish) {
        const long long line = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_eating, id_day_menu) "
                                                       "VALUES (?1, 1, ?2)"),
                                        {dish, source});
        // Each count encodes its dish and eater type: dish 1 gets 10, 11, 12 and dish 2 gets 20,
        // 21, 22. A count attached to the wrong line or type therefore shows.
        for (size_t t = 0; t < types.size(); ++t)
            db().execute(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, ?3)"),
                         {line, types[t], dish * 10 + int(t)});
    }
    const documents::DocumentState copied = copy(documents::kDayMenuKind, source, {ui::Yes});
    const long long copyId = documents::headerId(copied);
    EXPECT_EQ(test::messages().lastText(), documents::kCopyDayMenuLinesQuestion);
    ASSERT_NE(copyId, source);
    EXPECT_FALSE(copied.CopyRecordMode);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM day_menu_point WHERE id_day_menu = ?1"), {copyId}), 2);
    // Each count stands on the new line of its own dish, with its own number.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM quantity_eating AS q JOIN day_menu_point AS d ON d.id = q.id_day_menu_point "
                                   "WHERE d.id_day_menu = ?1 AND q.quantity = d.id_card_recipe * 10 + "
                                   "(SELECT count(*) FROM type_eating WHERE id < q.id_type_eating AND id >= ?2)"),
                    {copyId, types.front()}),
              6);
}

TEST_F(CopyDocument, ADayMenuWithoutLinesIsStoredOnceAtItsFirstSave) {
    const long long menuType = typeMenu(1);
    openerMenuType = menuType;
    const long long source = dayMenu(menuType, 0, QStringLiteral("8"));
    db().execute(QStringLiteral("UPDATE day_menu SET idd_tm = '1*1' WHERE id = ?1"), {source});
    documents::DocumentState state = copy(documents::kDayMenuKind, source);
    EXPECT_TRUE(test::messages().shown.empty());
    // Unlike a receipt without lines, the menu is not stored by the step: the source is still the
    // only row and the state stays in copy mode until a save.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM day_menu")), 1);
    EXPECT_TRUE(state.CopyRecordMode);
    // The first save must insert the row and end copy mode, and the later ones must update that
    // row. If copy mode stayed on, three saves would leave 4 menus instead of 2.
    for (int save = 0; save < 3; ++save) {
        state.Changed = true;
        ASSERT_TRUE(documents::SaveDocumentHeader(db(), state));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM day_menu")), 2);
    EXPECT_FALSE(state.CopyRecordMode);
}

TEST_F(CopyDocument, AFailedCopyStoresNothingAndStaysACopy) {
    const long long source = receiptOfThree();
    // The trigger refuses the batches but not the receipt, so a single receipt afterwards shows
    // that the new header was undone together with its lines.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON storage BEGIN SELECT RAISE(ABORT, 'отказ'); END"));
    const documents::DocumentState state = copy(documents::kReceiptKind, source, {ui::Yes});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receipt")), 1);
    // The state keeps the source's key and its copy mode, so it must not be taken for the source
    // document itself.
    EXPECT_EQ(state.DocumentId, source);
    EXPECT_TRUE(state.Changed);
    EXPECT_TRUE(state.CopyRecordMode);
    EXPECT_FALSE(state.UnconfirmedCopy);
    EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("отказ")));

    // A refused header (its number blanked) stores nothing either and keeps copy mode.
    db().execute(QStringLiteral("DROP TRIGGER refuse"));
    // Opened by hand and not through copy(), because the number has to be blanked between the
    // opening and the step. The trigger is gone by now, so only the header can cause the refusal.
    documents::DocumentState blank = documents::OpenDocument(db(), {.kind = documents::kReceiptKind, .documentId = source, .copy = true});
    // A space rather than an empty text: a number made of blanks counts as missing too.
    blank.Fields[0].text = QStringLiteral(" ");
    test::messages().clear();
    test::messages().answer(ui::Yes);
    documents::CopyStep(db(), blank, source);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receipt")), 1);
    EXPECT_TRUE(blank.CopyRecordMode);
    EXPECT_EQ(blank.DocumentId, source);
}

TEST_F(CopyDocument, ADocumentWithoutLinesIsStoredWithoutAQuestion) {
    const long long source = s.receipt(day(1), false, QStringLiteral("9"));
    // No answer is queued, as there are no lines to ask about. UnconfirmedCopy stays false because
    // nothing was copied under the header.
    const documents::DocumentState state = copy(documents::kReceiptKind, source);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_NE(state.DocumentId, source);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receipt")), 2);
    EXPECT_FALSE(state.UnconfirmedCopy);
}

TEST_F(CopyDocument, TheEditorStoresTheCopyWhenItOpensAndShowsItsLines) {
    const long long source = receiptOfThree();
    test::messages().clear();
    // The answer must be queued before the window exists, since the question comes up inside its
    // constructor.
    test::messages().answer(ui::Yes);
    documents::frmPFSch w(documents::kReceiptKind, source, true);
    ASSERT_TRUE(w.loaded());
    EXPECT_NE(w.state.DocumentId, source);
    EXPECT_EQ(batchesOf(w.state.DocumentId), 3);
    EXPECT_EQ(w.lines.rows.size(), 3u);
}


// A copy whose store failed still carries its source's key; the window must show none of the
// source's lines, so that deleting "its" lines or storing its total never reaches the source.
TEST_F(CopyDocument, AWindowWhoseCopyFailedLeavesTheSourceAlone) {
    const long long source = receiptOfThree();
    // A recognisable total: if the window stored its own total under the key it still holds, 123
    // would be overwritten.
    db().execute(QStringLiteral("UPDATE receipt SET sum = 123 WHERE id = ?1"), {source});
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON storage BEGIN SELECT RAISE(ABORT, 'отказ'); END"));
    test::messages().clear();
    test::messages().answer(ui::Yes);
    documents::frmPFSch w(documents::kReceiptKind, source, true);
    // The window still counts as loaded after a failed copy, so its commands can be called and
    // have to be harmless to the source.
    ASSERT_TRUE(w.loaded());
    ASSERT_TRUE(w.state.CopyRecordMode);
    EXPECT_TRUE(w.lines.rows.empty());
    // The visible list is checked apart from the rows in memory, as either could hold the source's
    // lines.
    EXPECT_EQ(w.Спр->topLevelItemCount(), 0);
    // The first Yes went to the copy question; this one is there in case the deletion asks for
    // confirmation, so that a missing answer is not what spares the source.
    test::messages().answer(ui::Yes);
    w.DeleteAllLines();
    // The state's key is still the source's, so a deletion by that key alone would have removed
    // these three batches.
    EXPECT_EQ(batchesOf(source), 3);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum FROM receipt WHERE id = ?1"), {source}).toDouble(), 123);
}

}  // namespace
