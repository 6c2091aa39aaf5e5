// The re-posting that executing an earlier receipt starts closes every menu-requirement and
// document window opened before it: none is left showing, or able to store, the old figures.
#include "documents/frmpfsch.h"

#include "docfixture.h"

#include "requirement/fromdaymenu.h"
#include "requirement/frmhpos.h"
#include "requirement/posting.h"
#include "shell/childwindow.h"
#include "shell/windows.h"
#include "stock/documents.h"

#include <QCoreApplication>
#include <QPointer>

using namespace doctest;
using documents::frmPFSch;
using stocktest::day;

namespace {

class RepostingWithEditorsOpen : public StockedFixture {
protected:
    void SetUp() override {
        StockedFixture::SetUp();
        closeEveryWindow();
        db().execute(QStringLiteral("UPDATE inf SET AvtSpis = -1"));
        listwindow::Services().RepostExpenses = &requirement::RepostExpenses;
        requirement::RegisterRequirementEditor();
    }
    void TearDown() override {
        closeEveryWindow();
        shell::RegisterWindowFactory(shell::WindowKind::MenuReqEditor, {});
        listwindow::Services().RepostExpenses = {};
        StockedFixture::TearDown();
    }
    static void closeEveryWindow() {
        shell::CloseWindows([](shell::ChildWindow*) { return true; }, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An approved requirement of a day menu at day 4 needing 1 kg of the product, with its
    // expense document, empty as no batch had come in when it was posted.
    void approvedRequirement() {
        const long long eaters = eaterType(QStringLiteral("Ясли"));
        menu = dayMenu(typeMenu(1));
        const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Каша')"), {});
        const long long point =
            s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, menu});
        s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 10)"),
                 {point, eaters});
        expense = s.expenseDoc(day(4), true);
        requirementId = s.insert(QStringLiteral("INSERT INTO menutr (date, date_m, nom_m, id_ex, status, STOIM) "
                                                "VALUES (?1, ?1, '1', ?2, -1, 0)"),
                                 {day(4), expense});
        s.insert(QStringLiteral("INSERT INTO menutm (IDM, ID_day_menu, IDSkl) VALUES (?1, ?2, 0)"), {requirementId, menu});
        s.insert(QStringLiteral("INSERT INTO menutr_point (id_product, id_type_eating, kol, kolv, IDM) VALUES (?1, ?2, 1, 1, ?3)"),
                 {product, eaters, requirementId});
    }
    double expensed() {
        return number(QStringLiteral("SELECT total(quantity) FROM expense WHERE id_expence_docum = ?1"), {expense});
    }
    std::vector<shell::ChildWindow*> editorsOpen() {
        std::vector<shell::ChildWindow*> open;
        for (shell::ChildWindow* w : shell::LoadedWindows())
            if (w->kind() == shell::WindowKind::MenuReqEditor || w->kind() == shell::WindowKind::DocumentEditor) open.push_back(w);
        return open;
    }
    long long menu = 0, expense = 0, requirementId = 0;
};

TEST_F(RepostingWithEditorsOpen, ExecutingAnEarlierReceiptClosesThemAndKeepsTheRepostedFigures) {
    approvedRequirement();
    const long long receipt = s.receipt(day(1), false, QStringLiteral("7"));
    s.batch(product, kg, 10, receipt, store, day(20), 80);

    // The requirement's editor and its expense document's editor are open.
    ASSERT_TRUE(requirement::RequirementFromDayMenu(db(), menu, requirementId));
    QPointer<frmPFSch> expenseEditor = new frmPFSch(stock::kExpenseKind, expense, false);
    expenseEditor->show();
    ASSERT_EQ(editorsOpen().size(), 2u);
    ASSERT_EQ(expensed(), 0);

    // The receipt is executed from its own editor, and the re-posting agreed to.
    QPointer<frmPFSch> receiptEditor = new frmPFSch(documents::kReceiptKind, receipt, false);
    receiptEditor->show();
    test::messages().clear();
    for (int i = 0; i < 3; ++i) test::messages().answer(ui::Yes);
    EXPECT_TRUE(receiptEditor->OKButton_Click());
    EXPECT_EQ(test::messages().lastText(), "Операция перерасчета остатков партий продуктов успешно выполнена.");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(editorsOpen().empty());
    EXPECT_TRUE(expenseEditor.isNull());
    EXPECT_TRUE(receiptEditor.isNull());
    EXPECT_NEAR(expensed(), 1, 1e-6);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM menutr1")), 0);  // the editor's working copy went with it
}

// A window its user keeps open (a save that is cancelled) stops the re-posting before it
// changes anything, and says so.
TEST_F(RepostingWithEditorsOpen, AnEditorKeptOpenStopsTheRepostingBeforeItChangesAnything) {
    approvedRequirement();
    const long long receipt = s.receipt(day(1), true, QStringLiteral("7"));
    s.batch(product, kg, 10, receipt, store, day(20), 80);
    QPointer<frmPFSch> expenseEditor = new frmPFSch(stock::kExpenseKind, expense, false);
    expenseEditor->show();
    expenseEditor->state.Changed = true;
    test::messages().clear();
    for (int answer : {ui::Yes, ui::Yes, ui::Cancel}) test::messages().answer(answer);
    requirement::RepostExpenses(day(1));
    EXPECT_FALSE(expenseEditor.isNull());
    EXPECT_TRUE(test::messages().lastText().startsWith("Не все окна меню-требований и документов удалось закрыть."))
        << test::messages().lastText().toStdString();
    EXPECT_EQ(expensed(), 0);
}

// The walk stops at the first window its user keeps open: a menu-requirement editor opened
// before it is not asked, so that no Отмена meant for the re-posting drops its edits.
TEST_F(RepostingWithEditorsOpen, TheFirstEditorKeptOpenStopsTheWalkAndTheRequirementKeepsItsEdits) {
    approvedRequirement();
    ASSERT_TRUE(requirement::RequirementFromDayMenu(db(), menu, requirementId));
    QPointer<requirement::frmHPos> requirementEditor;
    for (shell::ChildWindow* w : editorsOpen())
        if (w->kind() == shell::WindowKind::MenuReqEditor) requirementEditor = dynamic_cast<requirement::frmHPos*>(w);
    ASSERT_TRUE(requirementEditor);
    const long long receipt = s.receipt(day(1), true, QStringLiteral("7"));
    s.batch(product, kg, 10, receipt, store, day(20), 80);
    const long long copy = requirementEditor->EditorWorkCopyId;
    db().execute(QStringLiteral("UPDATE menutr_point1 SET kol = 5 WHERE IDM1 = ?1"), {copy});
    requirementEditor->markChanged();
    // The expense document's editor, opened last, is asked first; its user keeps it open.
    QPointer<frmPFSch> expenseEditor = new frmPFSch(stock::kExpenseKind, expense, false);
    expenseEditor->show();
    expenseEditor->state.Changed = true;

    test::messages().clear();
    for (int answer : {ui::Yes, ui::Yes, ui::Cancel, ui::Cancel}) test::messages().answer(answer);
    requirement::RepostExpenses(day(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(test::messages().lastText().startsWith("Не все окна меню-требований и документов удалось закрыть."))
        << test::messages().lastText().toStdString();
    EXPECT_EQ(test::messages().shown.size(), 4u);  // two questions, the expense's closing, the outcome
    EXPECT_FALSE(expenseEditor.isNull());
    ASSERT_FALSE(requirementEditor.isNull());
    EXPECT_TRUE(requirementEditor->changed());
    EXPECT_EQ(number(QStringLiteral("SELECT total(kol) FROM menutr_point1 WHERE IDM1 = ?1"), {copy}), 5);
    EXPECT_EQ(expensed(), 0);
}

}  // namespace
