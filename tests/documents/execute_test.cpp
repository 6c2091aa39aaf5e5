/*
 * Drives the document window frmPFSch for receipts, orders, expenses and day menus, and checks
 * what its OK button stores. Each test inserts rows, opens a window on one of them, queues the
 * answers to the coming message boxes and only then clicks, because the boxes take their answers
 * during the click. Results are read back from the tables, where status -1 means executed and 0
 * means draft. The fixtures build on each other: the first records repost requests, the next adds
 * a day menu with two linked requirements and expenses, the last catches the opening of the
 * requirement editor.
 */
#include "documents/execute.h"
#include "documents/frmpfsch.h"

#include "docfixture.h"

#include "requirement/fromdaymenu.h"
#include "requirement/frmhpos.h"
#include "requirement/workcopy.h"
#include "shell/frminput.h"
#include "shell/windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <utility>

using namespace doctest;
using documents::frmPFSch;
using stocktest::day;

namespace {

// Puts a recorder in place of the repost service, so a test sees which dates a click asked to
// repost from and no reposting runs.
class ExecutingDocuments : public StockedFixture {
protected:
    void SetUp() override {
        StockedFixture::SetUp();
        reposts.clear();
        // The service table outlives the fixture and the lambda holds this, so TearDown has to
        // empty the slot again.
        listwindow::Services().RepostExpenses = [this](const QDate& from) { reposts.push_back(from); };
    }
    void TearDown() override {
        listwindow::Services().RepostExpenses = {};
        StockedFixture::TearDown();
    }
    // The table name is pasted into the text because SQL cannot bind an identifier; the id stays a
    // bound parameter. Pass only literal table names.
    int statusOf(const char* table, long long id) {
        return value(QStringLiteral("SELECT status FROM %1 WHERE id = ?1").arg(QString::fromUtf8(table)), {id}).toInt();
    }
    long long order(const QDate& date) {
        return s.insert(QStringLiteral("INSERT INTO orders (\"№docum\", odate, status) VALUES ('3', ?1, 0)"), {date});
    }
    // Dates in the order of the calls. Comparing the whole vector therefore also checks how many
    // times reposting was asked for.
    std::vector<QDate> reposts;
};

// A receipt asks for reposting on Yes and on No alike, since both store it; an order never does.
// Cancel stores nothing and keeps the window open.
TEST_F(ExecutingDocuments, OkExecutesOrDraftsAndRepostsStockDocuments) {
    struct Case {
        int kind;
        int answer;
        int status;     // after; 1 for unchanged
        bool reposted;
        bool closed;
    };
    const Case cases[] = {
        {documents::kReceiptKind, ui::Yes, -1, true, true},  {documents::kReceiptKind, ui::No, 0, true, true},
        {documents::kReceiptKind, ui::Cancel, 1, false, false}, {documents::kOrderKind, ui::Yes, -1, false, true},
        {documents::kOrderKind, ui::No, 0, false, true},
    };
    for (const Case& c : cases) {
        const bool receipt = c.kind == documents::kReceiptKind;
        // Each case gets its own draft dated day(1), so the status left by one answer cannot
        // satisfy the next.
        const long long id = receipt ? s.receipt(day(1), false, QStringLiteral("7")) : order(day(1));
        // The recorder collects over the whole test, so it is emptied for each case.
        reposts.clear();
        frmPFSch w(c.kind, id, false);
        w.show();
        // Drops whatever opening the window showed or left queued, so that lastText() below comes
        // from the click.
        test::messages().clear();
        test::messages().answer(c.answer);
        EXPECT_EQ(w.OKButton_Click(), c.closed);
        EXPECT_EQ(test::messages().lastText(), receipt ? "Выполнить приход? \"Да\" - выполнить, \"Нет\" - сохранить как черновик, "
                                                         "\"Отмена\" - вернуться."
                                                       : "Утвердить заказ? \"Да\" - утвердить, \"Нет\" - сохранить как черновик, "
                                                         "\"Отмена\" - вернуться.");
        // The marker 1 is never a stored status: it stands for "unchanged", and since the document
        // was inserted as a draft it is compared as 0.
        EXPECT_EQ(statusOf(receipt ? "receipt" : "orders", id), c.status == 1 ? 0 : c.status) << c.kind << " " << c.answer;
        EXPECT_EQ(w.isVisible(), !c.closed);
        EXPECT_EQ(reposts, c.reposted ? std::vector<QDate>{day(1)} : std::vector<QDate>{});
    }
}

// The batch starts without rddate. Storing the receipt under day(3) must write that date into the
// batch, while a cancelled close must leave it null.
TEST_F(ExecutingDocuments, AReceiptMovedToAnotherDateTakesItsBatchesAlong) {
    const long long r = s.receipt(day(1), false, QStringLiteral("7"));
    const long long b = s.batch(product, kg, 2, r, store, day(20), 10);
    {
        frmPFSch w(documents::kReceiptKind, r, false);
        // Field 1 is the document's date; the cast gives the test the real editor, so the change
        // goes the way a user's would.
        qobject_cast<QDateEdit*>(w.FieldControl(1))->setDate(day(3));
        test::messages().answer(ui::Cancel);
        w.close();  // the close box: Cancel keeps it open, nothing stored
        EXPECT_TRUE(value(QStringLiteral("SELECT rddate FROM storage WHERE id = ?1"), {b}).isNull());
        test::messages().answer(ui::Yes);  // stored
        w.OKButton_Click();
    }
    EXPECT_EQ(dao::toDate(value(QStringLiteral("SELECT rddate FROM storage WHERE id = ?1"), {b})), day(3));
    // One request only, from the new date; the old day(1) does not appear.
    EXPECT_EQ(reposts, std::vector<QDate>{day(3)});
}

// Two requirements of one day menu, each with its own expense.
class ExpenseOfADayMenu : public ExecutingDocuments {
protected:
    // Leaves pair 0 executed (requirement and expense at -1), and pair 1 and the day menu as
    // drafts. Tests rely on this imbalance to see the statuses change over.
    void SetUp() override {
        ExecutingDocuments::SetUp();
        menu = dayMenu(typeMenu(1));
        db().execute(QStringLiteral("UPDATE day_menu SET idd_tm = '1*1' WHERE id = ?1"), {menu});
        for (int i = 0; i < 2; ++i) {
            expenses[i] = s.expenseDoc(day(4), false);
            // id_ex ties the requirement to its expense, and the menutm row below ties it to the
            // day menu. The window has to follow both links to reach the other pair.
            requirements[i] = s.insert(QStringLiteral("INSERT INTO menutr (date, status, id_ex, nom_m) VALUES (?1, ?2, ?3, '1')"),
                                       {day(4), i == 0 ? -1 : 0, expenses[i]});
            s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu) VALUES (?1, ?2)"), {requirements[i], menu});
        }
        db().execute(QStringLiteral("UPDATE expence_docum SET status = -1 WHERE id = ?1"), {expenses[0]});
    }
    int requirementStatus(int i) {
        return value(QStringLiteral("SELECT status FROM menutr WHERE IDM = ?1"), {requirements[i]}).toInt();
    }
    // The arrays run in parallel: requirements[i] owns expenses[i].
    long long menu = 0, expenses[2] = {}, requirements[2] = {};
};

// Starts from pair 0 executed. Yes on expense 1 turns pair 1 and the day menu to -1 and sends pair
// 0 back to 0, so one day menu keeps a single executed expense.
TEST_F(ExpenseOfADayMenu, ExecutingOneExpenseMakesItTheDayMenusOnly) {
    frmPFSch w(documents::kExpenseKind, expenses[1], false);
    test::messages().answer(ui::Yes);
    ASSERT_TRUE(w.OKButton_Click());
    EXPECT_EQ(statusOf("expence_docum", expenses[1]), -1);
    EXPECT_EQ(statusOf("expence_docum", expenses[0]), 0);
    EXPECT_EQ(requirementStatus(1), -1);
    EXPECT_EQ(requirementStatus(0), 0);
    EXPECT_EQ(statusOf("day_menu", menu), -1);

    // Left as a draft, it takes its own requirement and day menu back to draft; last year's day
    // menu of the same number is not touched.
    const long long lastYear = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, status, id_type_menu, nom, sum) "
                                                       "VALUES ('2023-03-01', -1, 1, '1', 0)"),
                                        {});
    // A second window on the same expense, which is now executed; No has to undo what the first
    // window did.
    frmPFSch draft(documents::kExpenseKind, expenses[1], false);
    test::messages().answer(ui::No);
    ASSERT_TRUE(draft.OKButton_Click());
    EXPECT_EQ(requirementStatus(1), 0);
    EXPECT_EQ(statusOf("day_menu", menu), 0);
    EXPECT_EQ(statusOf("day_menu", lastYear), -1);
}

// Walks one day menu through No, a refused Yes and two accepted ones. The steps share the
// database, so each starts from what the one before left.
TEST_F(ExpenseOfADayMenu, TheDayMenuRoad) {
    // No: the day menu, its requirements and their expenses become drafts.
    {
        frmPFSch w(documents::kDayMenuKind, menu, false);
        test::messages().answer(ui::No);
        EXPECT_TRUE(w.OKButton_Click());
        EXPECT_EQ(requirementStatus(0), 0);
        EXPECT_EQ(statusOf("expence_docum", expenses[0]), 0);
        EXPECT_TRUE(reposts.empty());
    }
    db().execute(QStringLiteral("UPDATE inf SET AvtSpis = -1"));
    // Yes without eaters: the message, and the window stays open.
    {
        frmPFSch w(documents::kDayMenuKind, menu, false);
        w.show();
        test::messages().clear();
        test::messages().answer(ui::Yes);
        EXPECT_FALSE(w.OKButton_Click());
        EXPECT_EQ(test::messages().lastText(), "Сначала введите количество питающихся.");
        EXPECT_TRUE(w.isVisible());
    }
    // With eaters: the linked documents' date is asked about; No moves the day menu to theirs.
    const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Суп')"), {});
    const long long point = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, menu});
    // Five eaters on one dish are enough to pass the check that has just refused the same Yes.
    s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 5)"),
             {point, eaterType(QStringLiteral("Я"))});
    // No has to come first: it leaves everything at day(4), so day(2) still differs on the second
    // pass. After Yes both documents hold day(2), and there would be no difference left to ask
    // about.
    for (int answer : {ui::No, ui::Yes}) {
        frmPFSch w(documents::kDayMenuKind, menu, false);
        qobject_cast<QDateEdit*>(w.FieldControl(1))->setDate(day(2));
        test::messages().clear();
        // Answers are used in the order queued: the first goes to the execute question, the second
        // to the one about the date.
        test::messages().answer(ui::Yes);
        test::messages().answer(answer);
        EXPECT_TRUE(w.OKButton_Click());
        // Stops the test here if the date question is missing, as the next line reads the second
        // message by index.
        ASSERT_GE(test::messages().shown.size(), 2u);
        EXPECT_TRUE(test::messages().shown[1].text.startsWith("Дата утвержденного документа меню на день"));
        // No keeps the expenses' day(4) and drops the day(2) typed in the window; Yes carries
        // day(2) over to the expenses.
        const QDate expected = answer == ui::Yes ? day(2) : day(4);
        EXPECT_EQ(dao::toDate(value(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?1"), {menu})), expected);
        EXPECT_EQ(dao::toDate(value(QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?1"), {expenses[0]})), expected);
        // … and the road goes on to the day menu's requirements.
        EXPECT_TRUE(std::any_of(test::messages().shown.begin(), test::messages().shown.end(), [](const auto& m) {
            return m.text == QString::fromUtf8(requirement::kRequirementsExistQuestion);
        }));
    }
}

// The end of the day menu's Yes road: a new or a stored requirement on a working copy, and the
// menu-requirement editor opened on it (the editor stands in as a seam that takes the copy).
class DayMenuToItsRequirement : public ExpenseOfADayMenu {
protected:
    void SetUp() override {
        ExpenseOfADayMenu::SetUp();
        db().execute(QStringLiteral("UPDATE inf SET AvtSpis = -1"));
        // Without a WHERE both expenses take the day menu's date. A date question would otherwise
        // use up the answer queued for the requirements question.
        db().execute(QStringLiteral("UPDATE expence_docum SET ddate = ?1"), {day(1)});  // no date question
        const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Суп')"), {});
        const long long point =
            s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, menu});
        s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 5)"),
                 {point, eaterType(QStringLiteral("Я"))});
        // The factory collects the opening as the editor would, notes its ids and returns null, so
        // no editor window is created.
        shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, [this](int) -> shell::ChildWindow* {
            const requirement::EditorOpening opening = requirement::TakeRequirementOpening();
            editor = Opened{opening.copy.workCopyId, opening.dayMenuId, opening.requirementId};
            return nullptr;
        });
    }
    void TearDown() override {
        // The registered lambda holds this, so it must be gone before the fixture is.
        shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, {});
        test::clearDialogs();
        ExpenseOfADayMenu::TearDown();
    }
    long long copies() { return value(QStringLiteral("SELECT count(*) FROM menutr1")).toLongLong(); }

    struct Opened {
        long long copy, dayMenu, requirement;
    };
    // Empty until the factory runs, which is how a test tells "no editor" from an editor on a new
    // requirement, whose id is 0.
    std::optional<Opened> editor;
};

// With nothing linked or with Yes a new requirement is made; with No a single linked one is taken
// directly, and two bring up the chooser. Leaving the chooser without a choice opens no editor.
TEST_F(DayMenuToItsRequirement, TheQuestionAndTheChooserDecideTheCopyTheEditorOpensOn) {
    enum Chooser { NotShown, TakeFirst, Cancel, ChooseNothing };
    struct Case {
        const char* what;
        int linked;        // requirements left linked with the day menu
        int answer;        // to "Уже есть составленные меню-требования. …"; 0 when not asked
        Chooser chooser;
        int opensOn;       // the requirement the editor opens on: 0 new, 1 the approved one, -1 no editor
    };
    const Case cases[] = {
        {"none stored", 0, 0, NotShown, 0},
        {"Yes: a new one", 2, ui::Yes, NotShown, 0},
        {"No, one stored: that one", 1, ui::No, NotShown, 1},
        {"No, two stored: the chosen one", 2, ui::No, TakeFirst, 1},
        {"No, chooser cancelled", 2, ui::No, Cancel, -1},
        {"No, chooser left empty", 2, ui::No, ChooseNothing, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Links are rebuilt for each case. Requirement 0, the approved one, goes in first, so one
        // link means that one.
        db().execute(QStringLiteral("DELETE FROM menutm"));
        for (int i = 0; i < c.linked; ++i)
            s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu) VALUES (?1, ?2)"), {requirements[i], menu});
        editor.reset();
        QStringList offered;
        if (c.chooser != NotShown)
            test::onNextDialog([&](QDialog& d) {
                // The unchecked cast holds only while the chooser is a frmInput.
                auto& f = static_cast<shell::frmInput&>(d);
                offered << f.windowTitle();
                for (int i = 0; i < f.Cm1->count(); ++i) offered << f.Cm1->itemText(i);
                if (c.chooser == Cancel) f.bCancel->click();
                else {
                    // Index -1 clears the selection, so the confirming button is pressed with
                    // nothing chosen.
                    if (c.chooser == ChooseNothing) f.Cm1->setCurrentIndex(-1);
                    f.bPrint->click();
                }
                return f.result();
            });
        const long long copiesBefore = copies();
        frmPFSch w(documents::kDayMenuKind, menu, false);
        w.show();
        test::messages().clear();
        test::messages().answer(ui::Yes);
        if (c.answer) test::messages().answer(c.answer);
        EXPECT_TRUE(w.OKButton_Click());
        // The document window closes even when the chooser was cancelled; only state.Saved below
        // tells the two outcomes apart.
        EXPECT_FALSE(w.isVisible());

        const auto& shown = test::messages().shown;
        const bool asked = std::any_of(shown.begin(), shown.end(), [](const auto& m) {
            return m.text == QString::fromUtf8(requirement::kRequirementsExistQuestion);
        });
        EXPECT_EQ(asked, c.answer != 0);
        // Compares two booleans: the text must be last after an empty choice, and must not be
        // after a plain cancel.
        EXPECT_EQ(test::messages().lastText() == QString::fromUtf8(requirement::kNoRequirementChosenText),
                  c.chooser == ChooseNothing);
        if (c.chooser != NotShown) {
            // The window title plus two requirements makes three entries.
            ASSERT_EQ(offered.size(), 3);
            EXPECT_EQ(offered[0], "Выберите меню-требование");
            EXPECT_TRUE(offered[1].endsWith("(Утверждено)"));
            EXPECT_TRUE(offered[2].endsWith("(Черновик)"));
        }
        EXPECT_EQ(w.state.Saved, c.opensOn >= 0);
        if (c.opensOn < 0) {
            EXPECT_FALSE(editor);
            EXPECT_EQ(copies(), copiesBefore);  // nothing built for a cancelled choice
            continue;
        }
        ASSERT_TRUE(editor);
        // One working copy per opening, whether the requirement is new or stored.
        EXPECT_EQ(copies(), copiesBefore + 1);
        EXPECT_EQ(editor->dayMenu, menu);
        EXPECT_EQ(editor->requirement, c.opensOn == 0 ? 0 : requirements[0]);
        EXPECT_EQ(value(QStringLiteral("SELECT ID_day_menu FROM menutm1 WHERE IDM1 = ?1"), {editor->copy}).toLongLong(), menu);
        requirement::DeleteRequirementCopy(db(), editor->copy);  // what the editor does on closing
    }
}

}  // namespace
