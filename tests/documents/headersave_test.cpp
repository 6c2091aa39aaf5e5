/*
 * Checks how a document header is saved: the number's uniqueness and its replacement, required
 * fields, insert against update, and sell-by dates that wait for the save. A test opens a
 * DocumentState, edits its Fields as the editor would, queues answers to the questions and calls
 * SaveDocumentHeader, then compares the state, the messages shown and the rows in the database.
 * Answers have to be queued before the save, because the question is asked and answered inside
 * that call.
 */
#include "documents/headerevents.h"
#include "documents/headersave.h"
#include "documents/lines.h"

#include "docfixture.h"

using namespace doctest;
using documents::DocumentState;
using stocktest::day;

namespace {

class HeaderSave : public DocFixture {
protected:
    // Id 0 opens a document that has no row yet. Field 0 is the number, so the number under test
    // replaces whatever the opening put there.
    DocumentState newDocument(int kind, const QString& number) {
        DocumentState state = documents::OpenDocument(db(), kind, 0);
        state.Fields[0].text = number;
        return state;
    }
    // The table name is joined to the query unquoted, so it has to be a plain identifier.
    long long rows(const QString& table) { return value(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(); }
};

TEST_F(HeaderSave, NumbersCompareAsTextsWithoutRegardToCase) {
    // The second number ends in a Latin A and the third in a Cyrillic А. They look alike but are
    // different texts, so both can be stored.
    for (const char* n : {"12", "12A", "12А", "a\"b"}) s.receipt(day(1), false, QString::fromUtf8(n));
    struct Case {
        const char* typed;
        bool free;
    };
    // "012" is free although it equals 12 as a number. The two lower-case forms are taken, one by
    // the Latin and one by the Cyrillic entry; SQLite's own case folding covers ASCII only, so the
    // Cyrillic one needs more than NOCASE. The numbers with a quotation mark show that it is
    // compared as an ordinary character.
    const Case cases[] = {{"012", true}, {"12a", false}, {"12а", false}, {"a\"b", false}, {"x\"y", true}};
    for (const Case& c : cases) {
        test::messages().clear();
        test::messages().answer(ui::No);
        DocumentState state = newDocument(documents::kReceiptKind, QString::fromUtf8(c.typed));
        EXPECT_EQ(documents::SaveDocumentHeader(db(), state), c.free) << c.typed;
        EXPECT_EQ(state.Saved, c.free) << c.typed;
        if (c.free) {
            EXPECT_TRUE(test::messages().shown.empty()) << c.typed;
            EXPECT_EQ(value(QStringLiteral("SELECT \"№docum\" FROM receipt WHERE id = ?1"), {state.DocumentId}).toString(),
                      QString::fromUtf8(c.typed));
        } else {
            // A refused number costs one question. After No the focus is on the number field and
            // Changed stays set, so the next save checks the document again instead of skipping
            // it.
            ASSERT_EQ(test::messages().shown.size(), 1u) << c.typed;
            EXPECT_TRUE(test::messages().lastText().contains(QStringLiteral("Следующий номер документа"))) << c.typed;
            EXPECT_EQ(state.FocusField, 0);
            EXPECT_TRUE(state.Changed);
        }
    }
}

TEST_F(HeaderSave, NextNumberFollowsTheGreatestLeadingNumber) {
    const struct {
        std::vector<const char*> stored;
        // By text "9" would beat "10", yet the answer is 11, so leading digits compare as numbers,
        // and "А-3" has none to count. "009" gives "010", keeping the width; "12/А" gives "13/А",
        // keeping the tail; an empty table starts at 1.
        const char* next;
    } cases[] = {{{"9", "10", "А-3"}, "11"}, {{"009", "3"}, "010"}, {{"12/А", "2"}, "13/А"}, {{}, "1"}};
    for (const auto& c : cases) {
        // The cases share one database, so numbers left from the previous case would otherwise
        // raise the greatest one.
        db().execute(QStringLiteral("DELETE FROM receipt"));
        for (const char* n : c.stored) s.receipt(day(1), false, QString::fromUtf8(n));
        EXPECT_EQ(documents::nextStoredNumber(db(), QStringLiteral("receipt"), QStringLiteral("№docum")),
                  QString::fromUtf8(c.next));
    }
}

TEST_F(HeaderSave, TakenNumberIsReplacedSilentlyOrOffered) {
    const long long menuType = typeMenu(1);
    const long long receipt = s.receipt(day(1), false, QStringLiteral("5"));
    const long long menu = dayMenu(menuType, 0, QStringLiteral("5"));
    s.writeOffDoc(day(1), false);
    // Each document table used below must already hold number 5, or its case would save without
    // meeting a taken number.
    db().execute(QStringLiteral("UPDATE spisanie SET \"№docum\" = '5'"));
    db().execute(QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES ('5', '2024-03-01', 0)"));

    struct Case {
        const char* what;
        int kind;
        long long source;     // copied from, 0 for a new document
        bool fromMenu;
        std::vector<int> answers;
        bool stored;
        size_t questions;
    };
    // Copies of receipts, new write-offs and expenses made from a menu take the next number
    // without asking; a copied day menu and a new receipt ask first. The receipt table is used
    // twice: the first case adds a 6, but 5 is still taken when the last case tries it.
    const Case cases[] = {
        {"copied receipt", documents::kReceiptKind, receipt, false, {}, true, 0},
        {"new write-off", documents::kWriteOffKind, 0, false, {}, true, 0},
        {"expense from a menu", documents::kExpenseKind, 0, true, {}, true, 0},
        {"copied day menu, Yes", documents::kDayMenuKind, menu, false, {ui::Yes}, true, 1},
        {"new receipt, No", documents::kReceiptKind, 0, false, {ui::No}, false, 1},
    };
    for (const Case& c : cases) {
        test::messages().clear();
        for (int a : c.answers) test::messages().answer(a);
        DocumentState state = documents::OpenDocument(db(), {.kind = c.kind,
                                                             .documentId = c.source,
                                                             .copy = c.source != 0,
                                                             .ExpenseFromMenu = c.fromMenu,
                                                             .PlanMenuTypeStatus = menuType});
        state.CopySourceId = c.source;
        state.Fields[0].text = QStringLiteral("5");
        if (c.kind == documents::kDayMenuKind) state.Fields[2].tag = state.Fields[2].text = QStringLiteral("1*1");
        EXPECT_EQ(documents::SaveDocumentHeader(db(), state), c.stored) << c.what;
        EXPECT_EQ(test::messages().shown.size(), c.questions) << c.what;
        // The greatest stored number is 5 in the tables where the save succeeds, so the
        // replacement is 6. A refused document keeps the number as typed.
        EXPECT_EQ(state.Fields[0].text, (c.stored ? QStringLiteral("6") : QStringLiteral("5"))) << c.what;
        if (c.stored && c.source != 0) {
            // Had the save edited the copied document instead of adding a row, the id would still
            // be the source's.
            EXPECT_NE(documents::headerId(state), c.source) << c.what;
        }
        // A stored copy leaves copy mode, so that a second save edits it.
        if (c.stored) {
            EXPECT_FALSE(state.CopyRecordMode) << c.what;
        }
    }
}

TEST_F(HeaderSave, ANewDayMenuWithoutPlanDaysTakesTheMenuTypeOfItsOwnOpening) {
    // Two openings one after the other: each new day menu has the menu type its opening gave.
    const long long summer = typeMenu(1), winter = typeMenu(1);
    // A menu type remembered from the first opening would make the second round store summer
    // instead of winter.
    for (const long long menuType : {summer, winter}) {
        DocumentState state = documents::OpenDocument(db(), {.kind = documents::kDayMenuKind, .PlanMenuTypeStatus = menuType});
        // The menu type's id serves as the number, which keeps the two menus from colliding and
        // raising a question.
        state.Fields[0].text = QString::number(menuType);
        state.Fields[2].tag = state.Fields[2].text = QStringLiteral("без плана");
        ASSERT_TRUE(documents::SaveDocumentHeader(db(), state)) << test::messages().lastText().toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT id_type_menu FROM day_menu WHERE id = ?1"), {documents::headerId(state)}).toLongLong(),
                  menuType);
    }
}

TEST_F(HeaderSave, RequiredFieldsAndUnchangedDocuments) {
    // A number made only of blanks counts as empty, so the save stops with the message and adds no
    // row.
    DocumentState state = newDocument(documents::kOrderKind, QStringLiteral("   "));
    EXPECT_FALSE(documents::SaveDocumentHeader(db(), state));
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Необходимо обязательно заполнить поле \"Номер\"."));
    EXPECT_EQ(rows(QStringLiteral("orders")), 0);

    // Nothing changed: nothing is checked or stored.
    state.Changed = false;
    // The number is still blank here, so success shows that the Changed flag is looked at before
    // the required fields.
    EXPECT_TRUE(documents::SaveDocumentHeader(db(), state));
    EXPECT_TRUE(state.Saved);
    EXPECT_EQ(rows(QStringLiteral("orders")), 0);
}

TEST_F(HeaderSave, NewReceiptIsStoredAndASecondStoreEditsItsRow) {
    const long long supplier = s.insert(QStringLiteral("INSERT INTO supplier (sname) VALUES ('ООО Огород')"), {});
    DocumentState state = newDocument(documents::kReceiptKind, QStringLiteral("15"));
    state.Fields[1].date = day(4);
    documents::selectEntry(state.Fields[2], 0);
    // Blank text is expected in the table as NULL, not as spaces.
    state.Fields[3].text = QStringLiteral("  ");
    ASSERT_TRUE(documents::SaveDocumentHeader(db(), state));
    EXPECT_TRUE(state.Saved);
    EXPECT_GT(state.DocumentId, 0);
    EXPECT_FALSE(state.Changed);
    EXPECT_TRUE(state.HeaderSaved);
    dao::RecordsetPtr rs = db().openRecordset(QStringLiteral("SELECT * FROM receipt WHERE id = ?1"), {state.DocumentId});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(QStringLiteral("№docum")).toString(), QStringLiteral("15"));
    EXPECT_EQ(dao::toDate(rs->value(QStringLiteral("rdate"))), day(4));
    EXPECT_EQ(rs->value(QStringLiteral("id_supplier")).toLongLong(), supplier);
    EXPECT_TRUE(rs->value(QStringLiteral("nomerNaklText")).isNull());
    EXPECT_EQ(rs->value(QStringLiteral("sum")).toDouble(), 0.0);
    EXPECT_TRUE(rs->value(QStringLiteral("comment")).isNull());

    // The sum is changed behind the state's back. The second save must update the same row and
    // leave this column alone, so 7 has to survive it.
    db().execute(QStringLiteral("UPDATE receipt SET sum = 7"));
    state.Comment = QStringLiteral("Срочно");
    // The first save cleared Changed. Without setting it again the next save would return true and
    // write nothing.
    documents::MarkChanged(state);
    ASSERT_TRUE(documents::SaveDocumentHeader(db(), state));
    EXPECT_EQ(rows(QStringLiteral("receipt")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT sum FROM receipt")), 7);
    EXPECT_EQ(value(QStringLiteral("SELECT comment FROM receipt")).toString(), QStringLiteral("Срочно"));
}

// Prepares a receipt of 1 March with one batch of a three-day product, sell-by 4 March, then moves
// the receipt to 10 March and answers Yes to the recalculation. The new date is 10 + 3 = 13 March,
// and it exists only in the state when each test begins.
class SellByDates : public HeaderSave {
protected:
    void SetUp() override {
        HeaderSave::SetUp();
        const long long kg = s.unit(QStringLiteral("кг"), 1000);
        const long long milk = s.product(QStringLiteral("Молоко"), kg, 3, 2);  // three days
        receipt = s.receipt(day(1), false, QStringLiteral("3"));
        batch = s.batch(milk, kg, 1, receipt, s.store(QStringLiteral("Склад")), day(4), 1);
        state = documents::OpenDocument(db(), documents::kReceiptKind, receipt);
        state.Fields[1].date = day(10);
        documents::MarkChanged(state);
        test::messages().answer(ui::Yes);
        documents::RecalcBatchSellByDates(db(), state);
    }
    QDate storedSellBy() {
        return dao::toDate(value(QStringLiteral("SELECT date_realization FROM storage WHERE id = ?1"), {batch}));
    }
    long long receipt = 0, batch = 0;
    DocumentState state;
};

TEST_F(SellByDates, ArePendingUntilTheHeaderIsStored) {
    ASSERT_EQ(state.PendingSellByDates.size(), 1u);
    EXPECT_EQ(storedSellBy(), day(4));
    const documents::LineModel lines = documents::LoadLines(db(), state);
    ASSERT_EQ(lines.rows.size(), 1u);
    // The lines already show the pending 13 March while the storage row still holds the 4th, so
    // LoadLines has to prefer the state's dates to the stored ones.
    EXPECT_EQ(lines.rows[0].cells[6], QStringLiteral("13.03.2024"));
    ASSERT_TRUE(documents::SaveDocumentHeader(db(), state));
    EXPECT_EQ(storedSellBy(), day(13));
    EXPECT_TRUE(state.PendingSellByDates.empty());
}

TEST_F(SellByDates, FailedWriteKeepsTheChangesAndTheBatchDates) {
    // The trigger aborts the update of the receipt row, which makes the write itself fail after
    // the checks have passed.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON receipt BEGIN SELECT RAISE(ABORT, 'занято'); END"));
    EXPECT_FALSE(documents::SaveDocumentHeader(db(), state));
    EXPECT_FALSE(state.Saved);
    EXPECT_TRUE(test::messages().lastText().startsWith(
        QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в документе. Ошибка: ")));
    // Changed and the pending date outlive the failure, so the user can save again without redoing
    // the recalculation.
    EXPECT_TRUE(state.Changed);
    EXPECT_EQ(state.PendingSellByDates.size(), 1u);
    EXPECT_EQ(storedSellBy(), day(4));
}

TEST_F(SellByDates, LeavingWithoutSavingKeepsTheStoredDates) {
    state = DocumentState{};
    EXPECT_EQ(storedSellBy(), day(4));
    // Answering No computes nothing.
    DocumentState other = documents::OpenDocument(db(), documents::kReceiptKind, receipt);
    test::messages().answer(ui::No);
    documents::RecalcBatchSellByDates(db(), other);
    EXPECT_TRUE(other.PendingSellByDates.empty());
}

}  // namespace
