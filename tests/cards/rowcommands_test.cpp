// The card editor's commands on its rows, offscreen: the guard that saves the card first, the
// record editor opened for an ingredient or an output, the deletion with its checks and
// questions, and the memo dialog.
#include "fixture.h"

#include "cards/fieldpanel.h"
#include "cards/frmedittech.h"
#include "cards/frmsprav2.h"
#include "cards/rowdeletion.h"
#include "platform/ui/status.h"
#include "recordeditor/frmsd1.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace cards;

namespace {

// What the record editor saw when it opened.
struct EditorSeen {
    int opened = 0;
    int listCode = 0;
    long long recordId = -1;
    bool copy = false, rowEdit = false;
    long long savedRowId = 0, ownerId = 0, dishId = 0;
};

class CardRows : public test::CardDb {
protected:
    ~CardRows() override { test::clearDialogs(); }

    std::unique_ptr<FrmSprav2> open(long long card, bool copy = false) { return openCardEditor(card, copy, 1); }

    // The next record editor records what it was handed and runs work as its save.
    void onRowEditor(EditorSeen& seen, std::function<void()> work = {}) {
        test::onNextDialog([&seen, work](QDialog& d) {
            ++seen.opened;
            const recordeditor::EditorRequest& request = dynamic_cast<recordeditor::frmSD1&>(d).request;
            seen.listCode = request.listCode;
            seen.recordId = request.recordId;
            seen.copy = request.copy;
            seen.rowEdit = request.CardRowEdit;
            seen.savedRowId = request.SavedRowId;
            seen.ownerId = request.NewRowOwnerId;
            seen.dishId = request.NewRowDishId;
            if (work) work();
            return int(d.result());
        });
    }

    static void select(QTreeWidget* list, std::initializer_list<int> rows) {
        list->setFocus();
        list->clearSelection();
        for (int r : rows) list->topLevelItem(r)->setSelected(true);
        if (rows.size() > 0) list->setCurrentItem(list->topLevelItem(*rows.begin()), 0, QItemSelectionModel::NoUpdate);
    }

    long long count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toLongLong(); }

    // A card of three lines (Морковь; Лук with a variant Чеснок; Свекла) and outputs for three types
    // of eaters: Я of the planned menu type, Д of a menu type no menu uses, С whose dish is in a
    // menu-requirement only.
    void fillThreeLines() {
        exec("INSERT INTO products (id, PNAME, id_ed_izmer, id_product_group) VALUES (2, 'Лук', 1, 1), (3, 'Чеснок', 1, 1), "
           "(4, 'Свекла', 1, 1)");
        exec("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isCard, isVariant, id_MainCard) "
           "VALUES (2, 1, 2, 10, 8, 0, 0, 0, 0), (3, 1, 3, 10, 8, 0, 0, -1, 2), (4, 1, 4, 20, 15, 0, 0, 0, 0)");
        exec("INSERT INTO type_menu (id, tname, status, sezon) VALUES (2, 'Летнее', 1, 1), (3, 'Зимнее', 1, 1)");
        exec("INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (2, 'Дети', 'Д', -1, 2), "
           "(3, 'Сотрудники', 'С', -1, 3)");
        exec("INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (2, 1, 2, 180), (3, 1, 3, 250)");
        exec("INSERT INTO menutr_point (id_product, id_type_eating, id_eating, id_card, kol, IDM) VALUES (1, 3, 1, 1, 1, 1)");
    }

    std::vector<QString> texts() const {
        std::vector<QString> out;
        for (const ui::Message& m : test::messages().shown) out.push_back(m.text);
        return out;
    }
};

int rowOfId(QTreeWidget* list, long long id) {
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        if (list->topLevelItem(r)->text(list->columnCount() - 1) == QString::number(id)) return r;
    return -1;
}

}  // namespace

TEST_F(CardRows, TheGuardSavesANewCardBeforeItsFirstRow) {
    auto editor = open(0);
    EditorSeen seen;
    onRowEditor(seen);
    editor->Спр2->setFocus();
    editor->Toolbar1_ButtonClick("keyAdd");  // nothing typed: the save refuses
    EXPECT_EQ(texts().front(), "Необходимо сохранить карту.");
    EXPECT_EQ(seen.opened, 0);

    test::messages().clear();
    editor->Text1(2)->setText("31");
    editor->Text1(4)->setText("Кисель");
    editor->Cm1(7)->setCurrentIndex(0);
    for (int i = 0; i < 3; ++i) editor->Frame3->box(i)->setText("1");
    editor->Спр2->setFocus();
    editor->Toolbar1_ButtonClick("keyAdd");
    EXPECT_EQ(texts().front(), "Необходимо сохранить карту.");
    ASSERT_EQ(seen.opened, 1) << qPrintable(test::messages().lastText());
    EXPECT_GT(editor->EditCardId, 0);
    EXPECT_EQ(seen.listCode, shell::ListCodeRecipes);
    EXPECT_EQ(seen.recordId, 0);
    EXPECT_EQ(seen.dishId, editor->EditCardId);
    EXPECT_TRUE(seen.rowEdit);
    EXPECT_TRUE(editor->LastEditInIngredients);

    // Saved and unchanged: the guard passes without a word; outside a list "keyAdd" opens nothing.
    test::messages().clear();
    editor->Text1(4)->setFocus();
    editor->Toolbar1_ButtonClick("keyAdd");
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(seen.opened, 1);
}

TEST_F(CardRows, ACopyIsSavedByTheDeletionGuardAndNothingIsDeleted) {
    auto editor = open(1, true);
    editor->Text1(2)->setText("8");
    select(editor->Спр2, {0});
    test::messages().answer(ui::Ok);
    editor->DeleteRows(editor->Спр2);
    EXPECT_EQ(texts().front(), "Карта не сохранена, сохраните карту и повторите действие удаления.");
    EXPECT_FALSE(editor->CardCopyMode);
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE id_card_recipes=1"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM recipes"), 2);  // the copy's line, nothing deleted
}

TEST_F(CardRows, EditingARowShowsTheStoredCostAndCompositionAndSelectsTheRowSaved) {
    auto editor = open(1);
    EditorSeen seen;
    // The row's save recalculates the card's cost and composition.
    onRowEditor(seen, [this] { exec("UPDATE card_recipes SET cost=12.5, protein=3.5 WHERE id=1"); });
    select(editor->Спр2, {0});
    QTest::keyClick(editor->Спр2, Qt::Key_Return);
    ASSERT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.listCode, shell::ListCodeRecipes);
    EXPECT_EQ(seen.recordId, 1);
    EXPECT_FALSE(seen.copy);
    EXPECT_EQ(editor->Text1(8)->text(), "12,5");
    // The boxes show the recalculated composition, so that the next save of the card keeps it.
    EXPECT_EQ(editor->Frame3->box(0)->text(), "3,5");
    EXPECT_EQ(editor->draft().composition.value(0), "3,5");
    EXPECT_FALSE(editor->windowTitle().endsWith("*"));  // the stored cost and composition are no change
    EXPECT_EQ(editor->Спр2->currentItem(), editor->Спр2->topLevelItem(0));

    // F9 on the output list copies the selected output for this dish.
    select(editor->Спр3, {1});
    onRowEditor(seen);
    QTest::keyClick(editor->Спр3, Qt::Key_F9);
    EXPECT_EQ(seen.opened, 2);
    EXPECT_EQ(seen.listCode, shell::ListCodeOutputs);
    EXPECT_TRUE(seen.copy);
    EXPECT_EQ(seen.ownerId, 1);
    EXPECT_EQ(seen.savedRowId, 1);
    EXPECT_FALSE(editor->LastEditInIngredients);

    // Escape moves between the lists; an empty output list has nothing to copy.
    QTest::keyClick(editor->Спр3, Qt::Key_Escape);
    EXPECT_EQ(editor->focusWidget(), editor->Спр2);
    EXPECT_TRUE(editor->isVisible());
    exec("DELETE FROM output");
    editor->FillOutputList();
    editor->CopyRow(editor->Спр3);
    EXPECT_EQ(test::messages().lastText(), "Нет строк для копирования!");
    editor->EditRow(editor->Спр3);
    EXPECT_EQ(seen.opened, 2);
}

TEST_F(CardRows, DeletionAsksFirstThenDeletesTheAcceptedIngredientsTogether) {
    fillThreeLines();
    auto editor = open(1);
    QTreeWidget* list = editor->Спр2;
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const int carrot = rowOfId(list, 1), onion = rowOfId(list, 2), beet = rowOfId(list, 4);
    select(list, {carrot, onion, beet});
    test::messages().answer(ui::Yes);  // delete the rows
    test::messages().answer(ui::No);   // the main line is refused: not the others
    test::messages().answer(ui::No);   // no recalculation
    editor->DeleteRows(list);
    const std::vector<QString> shown = texts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Удалить выделенные строки?");
    EXPECT_EQ(shown[1], "Невозможно удалить основной продукт/блюдо \"Лук\", так как для него добавлены варианты. "
                        "Сначала удалите варианты.\n\nУдалить остальные выделенные строки?");
    EXPECT_TRUE(shown[2].startsWith("Вы изменили рецептуру."));
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE id IN (2, 3, 4)"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE id=1"), 0);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 1");
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(std::min(carrot, 2)));
    EXPECT_TRUE(editor->windowTitle().endsWith("*"));
}

TEST_F(CardRows, AFailingDeleteRemovesNothingAndAnEmptySelectionDeletesNothing) {
    fillThreeLines();
    exec("CREATE TRIGGER no_beet BEFORE DELETE ON recipes WHEN old.id = 4 BEGIN SELECT RAISE(ABORT, 'занято'); END");
    auto editor = open(1);
    QTreeWidget* list = editor->Спр2;
    select(list, {rowOfId(list, 1), rowOfId(list, 4)});
    test::messages().answer(ui::Yes);
    EXPECT_THROW(editor->DeleteRows(list), dao::DaoError);  // the editor's event guard shows it
    EXPECT_EQ(count("SELECT count(*) FROM recipes WHERE id_card_recipes=1"), 4);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 0");

    editor.reset();
    editor = open(1);
    select(editor->Спр2, {});
    test::messages().clear();
    test::messages().answer(ui::Yes);
    editor->DeleteRows(editor->Спр2);
    EXPECT_EQ(texts(), std::vector<QString>{"Удалить выделенную строку?"});
    EXPECT_TRUE(editor->windowTitle().endsWith("*"));
    EXPECT_EQ(ui::statusText(), "Удалено строк: 0");
}

TEST_F(CardRows, OutputsInUseAreRefusedAndTheWarningComesOnce) {
    fillThreeLines();
    const auto ask = [](std::deque<int> answers, std::vector<QString>& seen) {
        return [answers, &seen](const QString& text, int) mutable {
            seen.push_back(text);
            const int a = answers.empty() ? ui::Yes : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        };
    };
    const std::vector<SelectedRow> rows = {{1, "Я"}, {2, "Д"}, {3, "С"}};
    std::vector<QString> seen;
    DeletionPlan plan = planRowDeletion(db(), 1, false, rows, ask({ui::Yes, ui::Yes, ui::Yes}, seen));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Невозможно удалить выход \"Я\", так как блюдо используется в плане-меню.\n\n"
                       "Удалить остальные выделенные строки?");
    EXPECT_TRUE(seen[1].startsWith("Внимание! Для корректной работы"));
    EXPECT_EQ(seen[2], "Невозможно удалить выход \"С\", так как блюдо используется в меню на день.\n\n"
                       "Удалить остальные выделенные строки?");
    EXPECT_EQ(plan.ids, std::vector<qint64>{2});
    EXPECT_FALSE(plan.cancelled);

    seen.clear();
    plan = planRowDeletion(db(), 1, false, {{2, "Д"}}, ask({ui::No}, seen));
    EXPECT_TRUE(plan.cancelled);
    EXPECT_TRUE(plan.ids.empty());

    // Through the window: No to the warning deletes and refreshes nothing.
    auto editor = open(1);
    QTreeWidget* list = editor->Спр3;
    select(list, {rowOfId(list, 2)});
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::No);
    editor->DeleteRows(list);
    EXPECT_EQ(count("SELECT count(*) FROM output"), 3);
    EXPECT_EQ(ui::statusText(), "Идет удаление строк...");
    // The confirmed deletion marked the card: the next one saves it first and is then repeated.
    test::messages().clear();
    editor->Toolbar1_ButtonClick("keyDel");  // the focus is in the output list
    EXPECT_EQ(texts(), std::vector<QString>{"Есть несохраненные данные, необходимо сохранить карту."});
    EXPECT_EQ(count("SELECT count(*) FROM output"), 3);
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::Yes);
    editor->Toolbar1_ButtonClick("keyDel");
    EXPECT_EQ(count("SELECT count(*) FROM output"), 2);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 1");
}

TEST_F(CardRows, ANestedDishLineCannotBeDeletedAlone) {
    const std::vector<SelectedRow> rows = {{0, "Морковь"}};
    std::vector<std::pair<QString, int>> seen;
    const DeletionPlan plan = planRowDeletion(db(), 1, true, rows, [&](const QString& t, int style) {
        seen.emplace_back(t, style);
        return ui::Ok;
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "Невозможно удалить продукт/блюдо \"Морковь\", так как он/оно является ингредиентом "
                             "вложенного блюда. Удалите вложенное блюдо.");
    EXPECT_EQ(seen[0].second, ui::OkOnly | ui::Exclamation);
    EXPECT_TRUE(plan.ids.empty());
}

TEST_F(CardRows, TheMemoDialogTrimsAsksAndKeeps) {
    struct Case {
        const char* name;
        QString typed;          // empty: no typing
        bool cancel;            // the button "Отмена", else "OK"
        std::vector<int> answers;
        bool okAfter;           // "OK" pressed after the question
        QString field;          // what the field holds afterwards
    };
    const std::vector<Case> cases = {
        {"OK trims blanks", "  Варить 20 минут \n", false, {}, false, "Варить 20 минут \n"},
        {"Отмена, Да writes", "Тушить", true, {ui::Yes}, false, "Тушить"},
        {"Отмена, Нет keeps", "Тушить", true, {ui::No}, false, "Жарить"},
        {"Отмена, Отмена, then OK", "Тушить", true, {ui::Cancel}, true, "Тушить"},
    };
    auto editor = open(1);
    QPlainTextEdit* memo = nullptr;
    for (int i = 0; i < int(editor->MainFields.size()) && !memo; ++i)
        memo = qobject_cast<QPlainTextEdit*>(editor->mainControl(i));
    ASSERT_NE(memo, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->setPlainText("Жарить");
        test::messages().clear();
        for (int a : c.answers) test::messages().answer(a);
        test::onNextDialog([&c](QDialog& d) {
            auto& memoDialog = dynamic_cast<frmEditTech&>(d);
            EXPECT_EQ(memoDialog.Text2->toPlainText(), "Жарить");
            memoDialog.Text2->setPlainText(c.typed);
            if (c.cancel) memoDialog.Cancel_Click();
            if (!c.cancel || c.okAfter) memoDialog.Ok_Click();
            return int(d.result());
        });
        memo->setFocus();
        editor->Toolbar1_ButtonClick("keyMemo");
        EXPECT_EQ(memo->toPlainText(), c.field);
        if (c.cancel) {
            EXPECT_EQ(test::messages().lastText(), "Сохранить изменения?");
        }
    }
    // In a list "keyMemo" opens nothing.
    bool opened = false;
    test::onNextDialog([&](QDialog&) {
        opened = true;
        return 0;
    });
    editor->Спр2->setFocus();
    editor->Toolbar1_ButtonClick("keyMemo");
    EXPECT_FALSE(opened);
    // A double click on the memo field opens it.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(memo->toPlainText(), "Тушить");
}
