/*
 * Drives the document window against a stocked test database and checks what it shows, what it
 * writes back and what it asks. A typical test inserts its rows, opens a window by kind, id and
 * copy flag, runs a command and compares widgets, window state and SQL results. Messages are
 * recorded in a place shared by all windows of a test, so it is cleared before the step whose
 * messages are counted. Answers to questions, and handlers for dialogs a command opens, have to be
 * set before that command runs.
 */
#include "documents/frmpfsch.h"

#include "shell/documenteditor.h"

#include "docfixture.h"

#include "platform/settings/settings.h"
#include "recordeditor/frmsd1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace doctest;
using documents::frmPFSch;
using stocktest::day;

namespace {

class DocumentWindow : public StockedFixture {
protected:
    // The receipt carries number 7, which later tests rely on: the caption shows 7, and a copy
    // takes 8. The third argument of batch grows with i, so the lines of one receipt differ from
    // each other.
    long long receiptWithBatches(int batches) {
        const long long r = s.receipt(day(1), false, QStringLiteral("7"));
        for (int i = 0; i < batches; ++i) s.batch(product, kg, 1 + i, r, store, day(20), 10);
        return r;
    }
    long long lineCount(long long receipt) {
        return value(QStringLiteral("SELECT count(*) FROM storage WHERE id_receipt = ?1"), {receipt}).toLongLong();
    }
    // The list of rows must not be empty, because its first element is read at once, and each
    // index must exist, because topLevelItem gives null beyond the end. The current item is set
    // first: in Qt that can replace the selection, so rows selected earlier could be lost.
    void selectRows(frmPFSch& w, std::initializer_list<int> rows) {
        w.Спр->setCurrentItem(w.Спр->topLevelItem(*rows.begin()));
        for (int r : rows) w.Спр->topLevelItem(r)->setSelected(true);
    }
};

TEST_F(DocumentWindow, AStoredReceiptOpensWithItsLinesAndAMissingOneIsReported) {
    const long long r = receiptWithBatches(2);
    // The arguments are the kind, the id and whether to open a copy. Loading happens in the
    // constructor, so loaded() can be asked straight away, and filling the fields must not count
    // as a change.
    frmPFSch w(documents::kReceiptKind, r, false);
    ASSERT_TRUE(w.loaded());
    EXPECT_EQ(w.Спр->topLevelItemCount(), 2);
    EXPECT_FALSE(w.state.Changed);
    EXPECT_FALSE(w.windowTitle().endsWith("*"));

    // No receipt has id 999. The same missing record gives two different texts, one for editing
    // and one for copying, so the last flag decides the wording.
    frmPFSch missing(documents::kReceiptKind, 999, false);
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(test::messages().lastText(), "Не найдена редактируемая запись. Обновите окно (F5), выделите другую строку.");
    frmPFSch missingCopy(documents::kReceiptKind, 999, true);
    EXPECT_EQ(test::messages().lastText(), "Не найдена копируемая запись. Обновите окно (F5), выделите другую строку.");
}

// Recipe lines whose product is gone are removed as a document opens, and the user is told which.
TEST_F(DocumentWindow, RemovedRecipeLinesOfGoneProductsAreAnnounced) {
    const long long r = receiptWithBatches(1);
    db().execute(QStringLiteral("INSERT INTO card_recipes (id, cname) VALUES (77, 'Суп гороховый')"));
    // Two lines go into one recipe: product 99999 does not exist, the other one does. The count of
    // 1 further down therefore shows that only the orphan was removed and the valid line stayed.
    db().execute(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, iscard, iscomment) VALUES (77, 99999, 0, 0), "
                                "(77, ?1, 0, 0)"),
                 {product});
    test::messages().clear();
    frmPFSch w(documents::kReceiptKind, r, false);
    ASSERT_TRUE(w.loaded());
    ASSERT_FALSE(test::messages().shown.empty());
    const QString text = test::messages().shown.front().text;
    EXPECT_TRUE(text.startsWith("Из технологических карт удалены строки продуктов")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"Суп гороховый\": продукт с кодом 99999")) << text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = 77")).toLongLong(), 1);
    test::messages().clear();
    frmPFSch again(documents::kReceiptKind, r, false);
    EXPECT_TRUE(test::messages().shown.empty());  // nothing more to remove, nothing said
}

TEST_F(DocumentWindow, ClosingAsksAboutChangesOnce) {
    const long long r = receiptWithBatches(1);
    struct Case {
        const char* how;
        int answer;
        bool closed;
    };
    // Cancel must leave the window open and No must close it without storing, whichever of the
    // three ways of closing is used. No case answers Yes, so the receipt keeps its stored comment
    // and the same edit counts as a change on each turn.
    const Case cases[] = {
        {"esc", ui::Cancel, false}, {"esc", ui::No, true},    {"box", ui::Cancel, false},
        {"box", ui::No, true},      {"cancel", ui::No, true}, {"cancel", ui::Cancel, false},
    };
    for (const Case& c : cases) {
        frmPFSch w(documents::kReceiptKind, r, false);
        w.show();
        auto* comment = w.Text4;
        comment->setPlainText(QStringLiteral("правка"));
        ASSERT_TRUE(w.state.Changed);
        test::messages().clear();
        test::messages().answer(c.answer);
        const QString how = QString::fromUtf8(c.how);
        if (how == "esc") w.AskSaveAndClose();
        else if (how == "box") w.close();
        else w.bCancel_Click();
        // Exactly one question is expected. The ways of closing can lead into one another, for
        // example a command that closes the window and so raises its close event, and a second
        // question there would make the count 2.
        ASSERT_EQ(test::messages().shown.size(), 1u) << c.how;
        EXPECT_EQ(test::messages().lastText(), documents::kSaveChangesText);
        EXPECT_EQ(w.isVisible(), !c.closed) << c.how << " " << c.answer;
        // Even when the edit is dropped, the result still names the document, so the opener can
        // find its row again.
        if (c.closed) {
            EXPECT_EQ(w.result().documentId, r);
        }
    }
    // Unchanged: no question.
    frmPFSch w(documents::kReceiptKind, r, false);
    w.show();
    test::messages().clear();
    w.close();
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(DocumentWindow, DeletingLinesIsOneTransactionAndABatchInUseIsRefused) {
    const long long r = receiptWithBatches(5);
    frmPFSch w(documents::kReceiptKind, r, false);
    ASSERT_EQ(w.Спр->topLevelItemCount(), 5);
    // Rows 3 and 4 are the last two of five. After the deletion only rows 0 to 2 exist, so the
    // current line has to move to row 2, the new last one, as checked below.
    selectRows(w, {3, 4});
    test::messages().answer(ui::Yes);
    w.DeleteSelectedLines();
    EXPECT_EQ(test::messages().lastText(), "Удалить выделенные строки?");
    // The second button is preselected, so a stray Enter does not take the first one.
    EXPECT_EQ(test::messages().shown.back().defaultButton, ui::DefaultButton2);
    EXPECT_EQ(lineCount(r), 3);
    EXPECT_EQ(w.Спр->topLevelItemCount(), 3);
    EXPECT_EQ(w.Спр->currentItem(), w.Спр->topLevelItem(2));

    // A batch an expense takes from stays.
    const long long used = value(QStringLiteral("SELECT min(id) FROM storage WHERE id_receipt = ?1"), {r}).toLongLong();
    // The expense takes from one batch only, the one with the lowest id of the three left. The
    // other two are free, yet the count stays 3: one batch in use stops the whole deletion, not
    // just its own line.
    s.expenseLine(s.expenseDoc(day(2), false), used, 1);
    test::messages().clear();
    test::messages().answer(ui::Yes);
    w.DeleteAllLines();
    EXPECT_EQ(test::messages().lastText(), "Партию продукта \"Мука\" удалить нельзя: она использована в расходе или списании.");
    EXPECT_EQ(lineCount(r), 3);

    // A failing delete changes nothing.
    db().execute(QStringLiteral("DELETE FROM expense"));
    // The expense lines are gone by now, so the check for use passes and the deletion gets as far
    // as the DELETE statement. The trigger fails for a single row, and all three lines must still
    // be there, which needs a rollback of whatever was deleted before it. The id is put in by arg
    // because SQLite accepts no bound parameters inside a trigger.
    db().execute(QStringLiteral("CREATE TRIGGER no_delete BEFORE DELETE ON storage WHEN old.id = %1 BEGIN SELECT RAISE(ABORT, 'запрещено'); END").arg(used));
    test::messages().clear();
    test::messages().answer(ui::Yes);
    w.DeleteAllLines();
    EXPECT_TRUE(test::messages().lastText().startsWith("Произошла непредвиденная ошибка: "));
    EXPECT_EQ(lineCount(r), 3);
}

TEST_F(DocumentWindow, ADayMenuLineTakesItsEaterCountsWithIt) {
    // The rows form a chain: a dish with an output for one eater type, a point that puts the dish
    // on the menu, and a count of 20 eaters for that point. Deleting the line has to reach the
    // last link as well as the point.
    const long long menu = dayMenu(typeMenu(1));
    const long long eater = eaterType(QStringLiteral("Я"));
    const long long meal = s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Супы')"), {});
    const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, number, cost) VALUES ('Суп', ?1, '3', 12.5)"), {meal});
    s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 150)"), {card, eater});
    const long long point = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, menu});
    s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 20)"), {point, eater});
    frmPFSch w(documents::kDayMenuKind, menu, false);
    ASSERT_TRUE(w.loaded());
    ASSERT_GE(w.Спр->topLevelItemCount(), 1);
    test::messages().answer(ui::Yes);
    w.DeleteAllLines();
    // Both tables are counted whole, without a join, so a count left behind without its point
    // would still be seen.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM day_menu_point")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM quantity_eating")).toInt(), 0);
}

TEST_F(DocumentWindow, AnExpenseOfAMenuRequirementKeepsItsLines) {
    const long long r = receiptWithBatches(1);
    const long long batch = value(QStringLiteral("SELECT id FROM storage WHERE id_receipt = ?1"), {r}).toLongLong();
    const long long expense = s.expenseDoc(day(2), false);
    s.expenseLine(expense, batch, 1);
    // The id_ex column ties the expense to a menu requirement. This row is what makes the window
    // hide the commands that add, copy or delete lines, while editing a line stays available.
    s.insert(QStringLiteral("INSERT INTO menutr (date, status, id_ex) VALUES ('2024-03-02', 0, ?1)"), {expense});
    frmPFSch w(documents::kExpenseKind, expense, false);
    ASSERT_TRUE(w.loaded());
    for (const char* key : {"keyAdd", "keyCopy", "keyDel", "keyAllDay"})
        EXPECT_FALSE(w.Toolbar1->findChild<QAction*>(QString::fromUtf8(key))->isVisible()) << key;
    EXPECT_TRUE(w.Toolbar1->findChild<QAction*>(QStringLiteral("keyEdit"))->isVisible());
    test::messages().answer(ui::Yes);
    // The handler is called directly, past the hidden button, and a Yes is waiting. The line must
    // survive all the same, so hiding the button is not the only thing that protects it.
    w.Toolbar1_ButtonClick(QStringLiteral("keyAllDay"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM expense WHERE id_expence_docum = ?1"), {expense}).toInt(), 1);
}

TEST_F(DocumentWindow, ADayMenuLineHandsOverTheMenuTypeOfItsEaterType) {
    const long long own = typeMenu(1);
    const long long other = typeMenu(2);
    const long long menu = dayMenu(own);
    db().execute(QStringLiteral("UPDATE day_menu SET idd_tm = '1*1' WHERE id = ?1"), {menu});
    // The eater type belongs to the second menu type while the menu itself belongs to the first.
    // With the two kept apart, the checks below can tell which of them the window handed over.
    const long long eater = s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('Ясли', 'Я', -1, ?1)"), {other});
    const long long meal = s.insert(QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Супы')"), {});
    const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, number, cost) VALUES ('Суп', ?1, '3', 12.5)"), {meal});
    s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 150)"), {card, eater});
    const long long point = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, menu});
    s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 20)"), {point, eater});
    frmPFSch w(documents::kDayMenuKind, menu, false);
    ASSERT_GE(w.Спр->topLevelItemCount(), 1);
    QTreeWidgetItem* line = nullptr;
    // The list can hold more than this one line, so the line is found by the menu point's id, kept
    // in column 0 under Qt::UserRole. If none matches, line stays null and the assertion below
    // stops the test.
    for (int i = 0; i < w.Спр->topLevelItemCount(); ++i)
        if (w.Спр->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == point) line = w.Спр->topLevelItem(i);
    ASSERT_NE(line, nullptr);
    w.Спр->setCurrentItem(line);
    recordeditor::EditorRequest seen;
    // The handler copies the request and rejects the dialog, so nothing is edited. It writes to
    // seen by reference, which must therefore outlive the call to EditLine. The cast to a
    // reference throws if some other dialog turns up.
    test::onNextDialog([&seen](QDialog& d) {
        seen = dynamic_cast<recordeditor::frmSD1&>(d).request;
        return int(QDialog::Rejected);
    });
    w.EditLine();  // the line editor reads what the window handed over
    EXPECT_EQ(seen.EaterListMenuTypeId, other);
    EXPECT_EQ(seen.DayMenuPlanDays, "1*1");
    EXPECT_EQ(seen.CurrentDayMenuId, menu);
    EXPECT_EQ(seen.NewRowOwnerId, eater);
    EXPECT_EQ(seen.DayMenuTypeStatus, 2);  // the grouping of the eater type's menu type
}

// Each opening of a new day menu takes the plan days and grouping of its own request, nothing of
// the one before.
TEST_F(DocumentWindow, ANewDayMenuTakesThePlanDaysOfItsOpening) {
    struct Case {
        QString planDays;
        int grouping;
    };
    // The order of the cases matters: the filled request comes first, so any plan days or grouping
    // left over from it would show up in the second, empty one.
    for (const Case& c : {Case{QStringLiteral("1*1"), 2}, Case{QString(), 1}}) {
        // The request names no document id, which opens a new document, as id 0 does in the other
        // form of the constructor.
        frmPFSch w({.kind = documents::kDayMenuKind, .DayMenuPlanDays = c.planDays, .DayMenuTypeStatus = c.grouping});
        ASSERT_TRUE(w.loaded());
        ASSERT_GT(w.state.Fields.size(), 2u);
        EXPECT_EQ(w.state.Fields[2].tag, c.planDays);
        EXPECT_EQ(w.state.DayMenuTypeStatus, c.grouping);
    }
}

TEST_F(DocumentWindow, TheShellOpensTheEditorOnceInstalled) {
    const long long r = receiptWithBatches(1);
    documents::RegisterDocumentEditor();
    bool opened = false;
    test::onNextDialog([&opened](QDialog& d) {
        opened = dynamic_cast<frmPFSch*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    const shell::DocumentResult answered = shell::OpenDocumentEditor(documents::kReceiptKind, r);
    // The opener is kept by the shell beyond this window, so it is emptied again before the
    // checks; otherwise later tests would find an editor installed.
    shell::SetDocumentEditorOpener({});
    EXPECT_TRUE(opened);
    // Rejecting the dialog still answers with the id that was asked for.
    EXPECT_EQ(answered.documentId, r);
}

TEST_F(DocumentWindow, CaptionNumberAndButtonsFollowTheKindAndTheOpening) {
    const long long r = receiptWithBatches(1);
    struct Case {
        int kind;
        long long id;
        bool copy;
        const char* caption;
    };
    const long long menu = dayMenu(typeMenu(1), 0, QStringLiteral("12"));
    const Case cases[] = {
        {documents::kReceiptKind, 0, false, "Приход: Новое"},
        {documents::kReceiptKind, r, false, "Приход: 7"},
        {documents::kReceiptKind, r, true, "Приход: 8"},  // a copy is stored as it opens
        {documents::kDayMenuKind, menu, false, "Меню на день №12 от 01.03.2024"},
    };
    for (const Case& c : cases) {
        frmPFSch w(c.kind, c.id, c.copy);
        ASSERT_TRUE(w.loaded());
        EXPECT_TRUE(w.windowTitle().startsWith(QString::fromUtf8(c.caption))) << w.windowTitle().toStdString();
        // Only the new document starts out as changed, since nothing of it is stored yet. The copy
        // is already in the database when its window opens, so it starts unchanged like any stored
        // one.
        EXPECT_EQ(w.state.Changed, c.id == 0) << c.caption;
        const bool dayMenu = c.kind == documents::kDayMenuKind;
        for (const char* key : {"keyUp", "keyDown", "keyUpdateSumma"})
            EXPECT_EQ(w.Toolbar1->findChild<QAction*>(QString::fromUtf8(key))->isVisible(), dayMenu) << key;
        // The window is never shown here, so isVisible would be false for every child. isVisibleTo
        // asks whether the button would appear once its window does.
        EXPECT_EQ(w.bPrint->isVisibleTo(&w), !dayMenu);
        if (dayMenu) {
            // Positions are given in twips at 15 to the pixel: 1320 / 15 = 88 and 2640 / 15 = 176.
            EXPECT_EQ(w.OKButton->x(), 1320 / 15);
            EXPECT_EQ(w.bCancel->x(), 2640 / 15);
        }
    }
    // A new or copied document gets the next number of its kind (the copy above took 8).
    frmPFSch fresh(documents::kReceiptKind, 0, false);
    // Receipt 7 was stored by the helper and the copy took 8, so 9 is next. The new receipt opened
    // in the loop was never stored and used up no number.
    EXPECT_EQ(fresh.state.Fields[0].text, "9");
    EXPECT_EQ(qobject_cast<QLineEdit*>(fresh.FieldControl(0))->text(), "9");
}

// The command buttons stand OK, Отмена, Печать at 0, 1320 and 2640 twips. The norms and the day
// menu print nothing from here: Печать goes and OK and Отмена close up to the right. The norms window
// also drops the caption of its header frame, the total and the comment.
TEST_F(DocumentWindow, CommandButtonsAndTheReducedNormsWindow) {
    const struct {
        int kind;
        bool print, documentData;
    } cases[] = {
        {documents::kNormsKind, false, false},   {documents::kDayMenuKind, false, true}, {documents::kExpenseKind, true, true},
        {documents::kReceiptKind, true, true},   {documents::kWriteOffKind, true, true}, {documents::kOrderKind, true, true},
    };
    const long long menu = dayMenu(typeMenu(1), 0, QStringLiteral("3"));
    // Turns pixels back into twips. The three positions are multiples of 15, so the round trip
    // loses nothing: 88 * 15 = 1320.
    const auto twips = [](const QWidget* w) { return w->x() * 15; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The day menu is opened from a stored record, the other kinds as new documents with id 0.
        frmPFSch w(c.kind, c.kind == documents::kDayMenuKind ? menu : 0, false);
        ASSERT_TRUE(w.loaded());
        // Unlike the test before, this one needs the window on screen, because isVisible on a
        // child is false while its window is hidden.
        w.show();
        EXPECT_EQ(w.bPrint->isVisible(), c.print);
        EXPECT_EQ(twips(w.OKButton), c.print ? 0 : 1320);
        EXPECT_EQ(twips(w.bCancel), c.print ? 1320 : 2640);
        if (c.print) {
            EXPECT_EQ(twips(w.bPrint), 2640);
        }
        EXPECT_EQ(w.Frame1->title(), c.documentData ? QStringLiteral("Данные по документу:") : QString());
        EXPECT_EQ(w.Summa->isVisible(), c.documentData);
        EXPECT_EQ(w.Frame4->isVisible(), c.documentData);
        EXPECT_EQ(w.Text4->isVisible(), c.documentData);
        EXPECT_EQ(w.CommentLabel->isVisible(), c.documentData);
        // Tab goes from OK to Отмена, then to Печать where it stands.
        EXPECT_EQ(w.OKButton->nextInFocusChain(), w.bCancel);
    }
}

TEST_F(DocumentWindow, EnterMovesOnCtrlEnterConfirmsAndTheCommentKeepsItsKeys) {
    const long long r = receiptWithBatches(1);
    frmPFSch w(documents::kReceiptKind, r, false);
    w.show();
    // In Qt a widget reports focus only inside the active window, so the hasFocus checks depend on
    // this line.
    QApplication::setActiveWindow(&w);
    // sendEvent delivers the key at once and does not take ownership, so an event on the stack is
    // enough. A key the target leaves unaccepted travels on to its parents, which is how the
    // window gets to see it.
    auto press = [](QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(target, &e);
    };
    w.FieldControl(0)->setFocus();
    press(w.FieldControl(0), Qt::Key_Return);
    EXPECT_TRUE(w.FieldControl(1)->hasFocus());
    w.FieldControl(3)->setFocus();
    // From field 3 there is no further header field to go to, so Enter lands on OK.
    press(w.FieldControl(3), Qt::Key_Return);
    EXPECT_TRUE(w.OKButton->hasFocus());
    // Shift+Enter and Enter, Esc or Ctrl+Enter in the comment do nothing at the window's level.
    w.FieldControl(0)->setFocus();
    press(w.FieldControl(0), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(w.FieldControl(0)->hasFocus());
    w.Text4->setFocus();
    // The edit gives the window something to ask about. If Esc got through from the comment, a
    // question would appear; if Ctrl+Enter did, the window would store and close.
    w.Text4->setPlainText(QStringLiteral("правка"));
    test::messages().clear();
    press(w.Text4, Qt::Key_Escape);
    press(w.Text4, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_TRUE(w.isVisible());
    // Ctrl+Enter elsewhere stores and closes.
    press(w.FieldControl(3), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
    // Read from the database rather than from the window, so it proves that the edit made in the
    // comment was stored by a key pressed in another field.
    EXPECT_EQ(value(QStringLiteral("SELECT comment FROM receipt WHERE id = ?1"), {r}).toString(), "правка");
}

TEST_F(DocumentWindow, ATextMarksTheDocumentOnlyWhenItDiffersFromTheLoadedOne) {
    const long long r = receiptWithBatches(1);
    frmPFSch w(documents::kReceiptKind, r, false);
    auto* number = qobject_cast<QLineEdit*>(w.FieldControl(0));
    number->setText(number->text());
    EXPECT_FALSE(w.state.Changed);
    // Going to 70 and back to 7 leaves the loaded text in the field, but the mark set on the way
    // stays: a change is never taken back by comparison.
    number->setText(QStringLiteral("70"));
    number->setText(QStringLiteral("7"));
    EXPECT_TRUE(w.state.Changed);
}

TEST_F(DocumentWindow, TheDayMenuHintComesOncePerWindowUntilTheUserDeclinesIt) {
    QTemporaryDir dir;
    // The hint's setting goes to a file in a temporary directory, so the test neither reads nor
    // alters the user's own settings.
    settings::setFilePath(dir.filePath(QStringLiteral("t.ini")));
    const long long menu = dayMenu(typeMenu(1));
    struct Case {
        const char* stored;  // nullptr: absent
        int answer;
        bool asked;
        const char* after;
    };
    // The cases run in this order on one file. The first has to come first, because it needs the
    // key to be absent and each case leaves a value behind. Only a stored 0 silences the hint; a
    // value that is no number, as in the last case, still asks. Yes leaves 1 and No leaves 0.
    const Case cases[] = {{nullptr, ui::Yes, true, "1"}, {"1", ui::No, true, "0"}, {"0", ui::Yes, false, "0"}, {"да", ui::No, true, "0"}};
    for (const Case& c : cases) {
        if (c.stored) settings::SaveSetting(QStringLiteral("User"), QStringLiteral("vopr"), QString::fromUtf8(c.stored));
        frmPFSch w(documents::kDayMenuKind, menu, false);
        test::messages().clear();
        test::messages().answer(c.answer);
        // The window is activated twice, as happens when the user switches away and back; the
        // second time must not ask again, even after a Yes.
        w.Form_Activate();
        w.Form_Activate();
        EXPECT_EQ(test::messages().shown.size(), c.asked ? 1u : 0u) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("vopr")), QString::fromUtf8(c.after));
    }
    // The path is reset while the directory still exists, so later tests do not use a file in a
    // removed directory.
    settings::setFilePath({});
}

TEST_F(DocumentWindow, ANewNormStartsFromTheOpenersTypeOfEatersAndGroup) {
    const long long young = eaterType(QStringLiteral("Ясли"));
    const long long old = eaterType(QStringLiteral("Сад"));
    s.insert(QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?1, 12.5, ?2, 'Молочные продукты')"),
             {old, product});
    s.insert(QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?1, 7, ?2, 'Молочные продукты')"),
             {young, product});
    // NewRowOwnerId carries the eater type and LineDocNumber the group's name. Together they pick
    // the stored norm of 12.5, which the field shows with a decimal comma.
    frmPFSch w({.kind = documents::kNormsKind, .NewRowOwnerId = old, .LineDocNumber = QStringLiteral("Молочные продукты")});
    auto* eaters = qobject_cast<QComboBox*>(w.FieldControl(0));
    auto* group = qobject_cast<QComboBox*>(w.FieldControl(1));
    EXPECT_EQ(eaters->currentData().toLongLong(), old);
    EXPECT_EQ(group->currentText(), "Молочные продукты");
    EXPECT_EQ(qobject_cast<QLineEdit*>(w.FieldControl(2))->text(), "12,5");

    // The group's name is matched exactly; nothing of the first opening is left for the second.
    frmPFSch other({.kind = documents::kNormsKind, .NewRowOwnerId = young, .LineDocNumber = QStringLiteral("молочные продукты")});
    EXPECT_EQ(qobject_cast<QComboBox*>(other.FieldControl(0))->currentData().toLongLong(), young);
    // The name differs from the stored one only in its first letter's case. Nothing is selected
    // and the norm stays empty, although this eater type has a norm of 7 in the capitalised group.
    EXPECT_EQ(qobject_cast<QComboBox*>(other.FieldControl(1))->currentIndex(), -1);
    EXPECT_EQ(qobject_cast<QLineEdit*>(other.FieldControl(2))->text(), "");
}

TEST_F(DocumentWindow, DeletingNormLinesLeavesTheSumOfTheRestAsTheNorm) {
    const long long eater = eaterType(QStringLiteral("Сад"));
    const long long norm = s.insert(QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?1, 30, ?2, 'Хлеб')"),
                                    {eater, product});
    // The parts add up to the stored norm: 10.25 + 12.5 + 7.25 = 30. They all differ, so the sum
    // that remains tells which line was removed.
    for (double kol : {10.25, 12.5, 7.25})
        s.insert(QStringLiteral("INSERT INTO norms_point (id_norms, id_eating, kol) VALUES (?1, 0, ?2)"), {norm, kol});
    frmPFSch w(documents::kNormsKind, norm, false);
    ASSERT_EQ(w.Спр->topLevelItemCount(), 3);
    selectRows(w, {2});
    test::messages().answer(ui::Yes);
    w.DeleteSelectedLines();
    // Without row 2, the 7.25, the rest is 10.25 + 12.5 = 22.75. Removing another row would have
    // given 17.5 or 19.75.
    EXPECT_EQ(qobject_cast<QLineEdit*>(w.FieldControl(2))->text(), "22,75");
    EXPECT_TRUE(w.state.Changed);
}

TEST_F(DocumentWindow, AnExpenseMadeFromAMenuIsStoredHiddenAtItsMenusDate) {
    // The hidden request runs from opening to storing in one call, with no user involved.
    // ReportDate becomes the date of the expense.
    const bool stored = documents::OpenDocumentEditorWindow(
        {.kind = documents::kExpenseKind, .hidden = true, .ExpenseFromMenu = true, .ReportDate = QDate(2024, 3, 4)}).stored;
    const long long id = value(QStringLiteral("SELECT max(id) FROM expence_docum")).toLongLong();
    // max(id) over an empty table is NULL, which reads as 0, so this stops the test if nothing was
    // stored.
    ASSERT_NE(id, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?1"), {id}).toDate(), QDate(2024, 3, 4));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(test::messages().shown.empty());
}


// A database that fails under the window is reported; no error leaves the window's commands.
TEST_F(DocumentWindow, AFailingDatabaseIsReportedNotThrown) {
    const long long menu = dayMenu(typeMenu(1));
    frmPFSch w(documents::kDayMenuKind, menu, false);
    ASSERT_TRUE(w.loaded());
    // The table is renamed only after the window has loaded, so the failure comes while OK is
    // storing and not during opening.
    db().execute(QStringLiteral("ALTER TABLE quantity_eating RENAME TO gone"));
    test::messages().clear();
    test::messages().answer(ui::Yes);
    // Starts as true so that the false checked below can only have come from OKButton_Click
    // itself.
    bool closed = true;
    EXPECT_NO_THROW(closed = w.OKButton_Click());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(test::messages().lastText().contains("quantity_eating")) << test::messages().lastText().toStdString();

    const long long r = receiptWithBatches(1);
    db().execute(QStringLiteral("ALTER TABLE receipt RENAME TO gone_receipt"));
    test::messages().clear();
    // Here the table is gone before the window opens, so the failure belongs to loading. With a
    // hidden window the message is the only sign the user gets.
    EXPECT_NO_THROW(documents::OpenDocumentEditorWindow({.kind = documents::kReceiptKind, .documentId = r, .hidden = true}));
    EXPECT_FALSE(test::messages().shown.empty());
}

}  // namespace
