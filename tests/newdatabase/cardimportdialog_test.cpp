/*
 * Drives the card import dialog with hand-made drafts, then lets it correct cards during a real
 * import. A draft goes in through prepare, the tests change the widgets and press the buttons, and
 * the result is read from confirmed and handOver. OK checks the fields in a fixed order and
 * refreshes the hand-over only when all of them pass, so after a refusal or a cancel it still
 * holds the card as prepared. The last test installs the dialog as the import's card override and
 * looks at the rows that reach the database.
 */
#include "fixture.h"

#include "newdatabase/cardimportdialog.h"
#include "newdatabase/cards.h"
#include "newdatabase/collectiontypes.h"
#include "platform/xml/xml.h"
#include "data.h"
#include "samples.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

using newdatabase::CardImportDraft;
using newdatabase::CardOutput;
using newdatabase::ImpCar;

// A card of three eater types with a collection, a category and a kind that exist, 71 diets.
CardImportDraft draft(int outputs = 3, int diets = 0) {
    // The ids 5, 7 and 9 of the card also occur in the lists below, so the dialog can select
    // existing entries and a freshly prepared draft passes OK.
    CardImportDraft d;
    d.card.CardName = "Суп";
    d.card.CardNumber = "12";
    d.card.CardNumRec = "";
    d.card.CollectionShortName = "Сборник";
    d.card.CollectionId = 5;
    d.card.MealTypeName = "Супы";
    d.card.MealTypeId = 7;
    d.card.CulinaryTypeName = "Варка";
    d.card.CulinaryTypeId = 9;
    // Each row is an eater type id followed by three outputs. The third row holds the awkward
    // values: 12345 is too long for the four-character field, and -5 is a negative second output.
    const CardOutput all[] = {{1, 180, 200, 0}, {2, 250, 0, 0}, {3, 12345, -5, 7}};
    // The array has three rows, so outputs must not exceed 3.
    for (int i = 0; i < outputs; ++i) d.card.CardOutputs.push_back(all[i]);
    d.collections = {{5, "Сборник"}, {6, "Другой"}};
    d.categories = {{7, "Супы"}, {8, "Каши"}};
    d.culinaryKinds = {{9, "Варка"}};
    d.eaterTypes = {{1, "Я"}, {2, "С"}, {3, "Ш"}};
    for (int j = 0; j < diets; ++j) d.diets << QStringLiteral("Диета %1").arg(j);
    return d;
}

// Holds a dialog that is already prepared and shown, with three tabs and 70 diets, which make four
// columns of fifteen and a last one of ten. Tests that need another draft, or a dialog not yet
// closed, build their own.
class CardImportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.prepare(draft(3, 70));
        dialog.show();
    }
    void typeOutput(int tab, const QString& text) { dialog.Text1[size_t(tab)]->setText(text); }
    // Asks for isHidden rather than isVisible: it tells whether the box itself was hidden,
    // whatever the state of its parents or its place outside the window.
    std::vector<int> shownDiets() {
        std::vector<int> shown;
        for (size_t j = 0; j < dialog.Ch1.size(); ++j)
            if (!dialog.Ch1[j]->isHidden()) shown.push_back(int(j));
        return shown;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> r;
        for (int j = from; j <= to; ++j) r.push_back(j);
        return r;
    }

    ImpCar dialog;
};

TEST_F(CardImportDialog, ItOpensWithTheCardAndItsFirstTab) {
    EXPECT_EQ(dialog.windowTitle(), "Параметры импорта");
    EXPECT_EQ(dialog.Text3->text(), "Суп");
    EXPECT_TRUE(dialog.Text3->isReadOnly());
    EXPECT_EQ(dialog.Combo1->currentText(), "Сборник");
    // The label stays empty because the collection of the draft is one of the known ones.
    EXPECT_EQ(dialog.Label5->text(), "");
    ASSERT_EQ(dialog.TabStrip1->count(), 3);
    EXPECT_EQ(dialog.TabStrip1->tabText(1), "С");
    EXPECT_EQ(dialog.Text1[0]->text(), "180");
    EXPECT_EQ(dialog.Text1[2]->text(), "1234");  // the first output takes four characters
    // Each tab has its own set of controls, indexed by tab number, and switching tabs shows one
    // set and hides the others.
    EXPECT_FALSE(dialog.Cmm1[0]->isHidden());
    EXPECT_TRUE(dialog.Cmm1[1]->isHidden());
    dialog.TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(dialog.Cmm1[0]->isHidden());
    EXPECT_FALSE(dialog.Cmm1[1]->isHidden());
    EXPECT_FALSE(dialog.Text1[1]->isHidden());
    EXPECT_TRUE(dialog.Text1[2]->isHidden());
    // The diets area lies beyond the right edge of the narrow window.
    EXPECT_LT(dialog.Ok->geometry().right(), dialog.width());
    EXPECT_GT(dialog.Cmd1[1]->geometry().left(), dialog.width());
}

TEST_F(CardImportDialog, ChecksStopAtTheFirstFailureAndTheHandOverFollowsTheFields) {
    // One change to a valid draft and the answer expected from OK.
    struct Case {
        const char* name;
        std::function<void(ImpCar&)> change;
        const char* message;   // nullptr: accepted
        int selectedTab = -1;  // the tab a zero output selects
    };
    // The first row breaks two rules and expects only the name's message, which fixes the order of
    // the checks. The first zero-output row does the same for tabs: tabs 1 and 2 are both zero,
    // and tab 1 is selected. Text, an empty field, a negative number and 0,0 are refused like a
    // plain zero.
    const Case cases[] = {
        {"name and number empty", [](ImpCar& d) { d.Text3->setText(""); d.Text2->setText(""); },
         "Обязательно заполните название технологической карты."},
        {"number empty", [](ImpCar& d) { d.Text2->setText(""); }, "Обязательно заполните номер технологической карты."},
        {"typed collection", [](ImpCar& d) { d.Combo1->setEditText("Мой сборник"); }, "Обязательно выберите сборник рецептур."},
        {"no category", [](ImpCar& d) { d.Combo4->setCurrentIndex(-1); }, "Обязательно выберите категорию блюд."},
        {"no kind", [](ImpCar& d) { d.Combo2->setCurrentIndex(-1); }, "Обязательно выберите вид кулинарной обработки."},
        {"zero output", [](ImpCar& d) { d.Text1[1]->setText("0"); d.Text1[2]->setText("0"); }, "Выход блюда должен быть больше нуля.", 1},
        {"zero with a comma", [](ImpCar& d) { d.Text1[2]->setText("0,0"); }, "Выход блюда должен быть больше нуля.", 2},
        {"text output", [](ImpCar& d) { d.Text1[0]->setText("abc"); }, "Выход блюда должен быть больше нуля.", 0},
        {"negative", [](ImpCar& d) { d.Text1[1]->setText("-3"); }, "Выход блюда должен быть больше нуля.", 1},
        {"empty output", [](ImpCar& d) { d.Text1[2]->setText(""); }, "Выход блюда должен быть больше нуля.", 2},
        {"blank name, no recipe number", [](ImpCar& d) { d.Text3->setText("  "); }, nullptr},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that an earlier change or an accepted close cannot affect
        // the next one.
        ImpCar d;
        d.prepare(draft());
        d.show();
        c.change(d);
        test::messages().clear();
        d.Ok_Click();
        if (c.message) {
            ASSERT_EQ(test::messages().shown.size(), 1u) << c.name;
            EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(c.message)) << c.name;
            EXPECT_FALSE(d.confirmed) << c.name;
            EXPECT_TRUE(d.isVisible()) << c.name;
            if (c.selectedTab >= 0) {
                EXPECT_EQ(d.TabStrip1->currentIndex(), c.selectedTab) << c.name;
            }
            // A refusal leaves the hand-over as prepared: the name is still there even in the case
            // that emptied its field.
            EXPECT_EQ(d.handOver().CardName, "Суп") << c.name;
        } else {
            EXPECT_TRUE(test::messages().shown.empty()) << c.name;
            EXPECT_TRUE(d.confirmed) << c.name;
            // Only an empty name is refused. Two spaces pass and are handed over untrimmed, and
            // the recipe number may be empty.
            EXPECT_EQ(d.handOver().CardName, "  ");
            EXPECT_EQ(d.handOver().CardNumRec, "");
        }
    }
    // The name's message puts the focus on the name.
    ImpCar d;
    d.prepare(draft());
    d.show();
    // The focus starts on another field, so finding it on the name afterwards proves that the
    // refusal moved it.
    d.Text2->setFocus();
    d.Text3->setText("");
    d.Ok_Click();
    EXPECT_EQ(d.focusWidget(), d.Text3);
}

TEST_F(CardImportDialog, TheHandOverTakesTheTabsAndNamesANewEntryWithoutAnId) {
    // kNewEntry as the item's data marks a collection that has no id yet. Selecting the item turns
    // on the label, and the hand-over then carries the name with the id -1.
    dialog.Combo1->addItem("Новый", QVariant(newdatabase::kNewEntry));
    dialog.Combo1->setCurrentIndex(dialog.Combo1->count() - 1);
    EXPECT_EQ(dialog.Label5->text(), "Новый сборник");
    // Entry 1 of the categories is Каши with the id 8, so the id follows the list.
    dialog.Combo4->setCurrentIndex(1);
    // The comma is read as the decimal sign, so the field gives 12.5, and its four characters just
    // fit.
    typeOutput(0, "12,5");
    dialog.Ok_Click();
    ASSERT_TRUE(dialog.confirmed);
    const newdatabase::CardParams& p = dialog.handOver();
    EXPECT_EQ(p.CollectionShortName, "Новый");
    EXPECT_EQ(p.CollectionId, -1);
    EXPECT_EQ(p.MealTypeId, 8);
    EXPECT_EQ(p.MealTypeName, "Супы");  // kept as it was
    ASSERT_EQ(p.CardOutputs.size(), 3u);
    EXPECT_DOUBLE_EQ(p.CardOutputs[0].Output1, 12.5);
    EXPECT_EQ(p.CardOutputs[2].EaterTypeId, 3);
    // Only the first output has to be above zero, so the -5 of the second one passes OK unchanged.
    EXPECT_DOUBLE_EQ(p.CardOutputs[2].Output2, -5);

    // The number of outputs handed over follows the card, two here, and not the three eater types
    // offered.
    ImpCar two;
    two.prepare(draft(2));
    two.Ok_Click();
    EXPECT_EQ(two.handOver().CardOutputs.size(), 2u);
}

TEST_F(CardImportDialog, CancelLeavesTheHandOverUnconfirmed) {
    // The edit reaches the field only; without OK the hand-over keeps the number 12.
    dialog.Text2->setText("99");
    dialog.Cancel_Click();
    EXPECT_FALSE(dialog.confirmed);
    EXPECT_EQ(dialog.handOver().CardNumber, "12");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CardImportDialog, TheEaterTypeListCopiesTheOutputsOfItsRecord) {
    // An item's data is the index of an output record. Choosing it on tab 2 copies the three
    // outputs of that record into the fields of tab 2, through the same four-character limit for
    // the first output.
    dialog.Cmm1[2]->setCurrentIndex(0);  // record 0: 180, 200, 0
    EXPECT_EQ(dialog.Text1[2]->text(), "180");
    EXPECT_EQ(dialog.Text4[2]->text(), "200");
    EXPECT_EQ(dialog.Text5[2]->text(), "0");
    EXPECT_EQ(dialog.Text1[1]->text(), "250");  // other tabs keep theirs
    dialog.Cmm1[0]->setCurrentIndex(2);          // record 2: 12345 cut to four characters, -5, 7
    EXPECT_EQ(dialog.Text1[0]->text(), "1234");
    EXPECT_EQ(dialog.Text4[0]->text(), "-5");
    // The data 7 lies beyond the three records, so the choice must be ignored instead of reading
    // past the end.
    dialog.Cmm1[1]->addItem("нет", QVariant(7));  // no record 7: nothing changes
    dialog.Cmm1[1]->setCurrentIndex(dialog.Cmm1[1]->count() - 1);
    EXPECT_EQ(dialog.Text1[1]->text(), "250");
    // Typed text selects no record either, so the outputs stay.
    dialog.Cmm1[1]->setEditText("набрано");
    EXPECT_EQ(dialog.Text1[1]->text(), "250");
    // The new-entry labels.
    dialog.Combo2->setEditText("Свой вид");
    // Typed text that is not in the list counts as a new kind; going back to a listed entry clears
    // the label.
    EXPECT_EQ(dialog.Label6->text(), "Новый вид");
    dialog.Combo2->setCurrentIndex(0);
    EXPECT_EQ(dialog.Label6->text(), "");
}

TEST_F(CardImportDialog, EnterWalksTheFieldsCtrlEnterAcceptsEscCancels) {
    dialog.Text3->setFocus();
    // The walk covers the fields of the open tab only, index 0, and ends on the OK button.
    QWidget* const order[] = {dialog.Text2, dialog.Text6, dialog.Combo1, dialog.Combo4, dialog.Combo2,
                              dialog.Cmm1[0], dialog.Text1[0], dialog.Text4[0], dialog.Text5[0], dialog.Ok};
    for (QWidget* next : order) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        QWidget* focused = dialog.focusWidget();
        // A combo box may hand the focus to a child such as its line edit, so the focused widget
        // counts when it lies inside the expected one.
        EXPECT_TRUE(focused == next || next->isAncestorOf(focused)) << next->metaObject()->className();
    }
    // Typing into the name changes nothing.
    dialog.Text3->setFocus();
    QTest::keyClicks(dialog.Text3, "xyz");
    EXPECT_EQ(dialog.Text3->text(), "Суп");

    // Enter accepts with Ctrl alone. With Shift, Alt or Ctrl and Shift together the dialog has to
    // stay open, and so it does for Esc with Ctrl below.
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
                                              Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        QTest::keyClick(dialog.Text2, Qt::Key_Return, mods);
        EXPECT_TRUE(dialog.isVisible());
    }
    QTest::keyClick(dialog.Text2, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(dialog.isVisible());
    test::messages().clear();
    QTest::keyClick(dialog.Text2, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(dialog.confirmed);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(test::messages().shown.empty());

    // The fixture's dialog is closed by now, so plain Esc is tried on another one.
    ImpCar other;
    other.prepare(draft());
    other.show();
    QTest::keyClick(other.Text2, Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), int(QDialog::Rejected));
}

TEST_F(CardImportDialog, DietsPageInColumnsOfFifteen) {
    // Two columns are visible at a time, diets 0 to 29, and a click moves on by both. With 70
    // diets the pages start at 0, 30 and 60, and the last one holds ten.
    EXPECT_EQ(shownDiets(), range(0, 29));
    dialog.Cmd1_Click(1);
    EXPECT_EQ(shownDiets(), range(30, 59));
    dialog.Cmd1_Click(1);
    EXPECT_EQ(shownDiets(), range(60, 69));
    // There is nothing after diet 69, so a further click forward keeps the last page. The third
    // click back below meets the same limit at column 0.
    dialog.Cmd1_Click(1);
    EXPECT_EQ(shownDiets(), range(60, 69));
    dialog.Cmd1_Click(0);
    EXPECT_EQ(shownDiets(), range(30, 59));
    dialog.Cmd1_Click(0);
    EXPECT_EQ(shownDiets(), range(0, 29));
    dialog.Cmd1_Click(0);
    EXPECT_EQ(dialog.FirstDietColumn, 0);
    EXPECT_EQ(shownDiets(), range(0, 29));
    // Marking and clearing reach all 70 boxes, including those on pages that are hidden at the
    // moment.
    dialog.Отметить_Click(1);
    for (QCheckBox* box : dialog.Ch1) EXPECT_TRUE(box->isChecked());
    dialog.Отметить_Click(0);
    for (QCheckBox* box : dialog.Ch1) EXPECT_FALSE(box->isChecked());

    // Fifteen diets fill one column and zero fill none, so in both cases paging forward has
    // nowhere to go and the first column stays 0. These dialogs are not shown, which isHidden
    // allows for.
    for (const int n : {15, 0}) {
        ImpCar few;
        few.prepare(draft(1, n));
        few.Cmd1_Click(1);
        EXPECT_EQ(few.FirstDietColumn, 0);
        std::vector<int> shown;
        for (size_t j = 0; j < few.Ch1.size(); ++j)
            if (!few.Ch1[j]->isHidden()) shown.push_back(int(j));
        EXPECT_EQ(shown, n ? range(0, 14) : std::vector<int>{});
    }
}

class CardImportThroughDialog : public test::ImportFixture {};

TEST_F(CardImportThroughDialog, TheCorrectedCardIsStored) {
    pugi::xml_document doc;
    ASSERT_TRUE(xml::loadText(doc, samples::collectionDocument()));
    newdatabase::ImportTables tables(db());
    newdatabase::ImportMenuTypesXml(ctx, tables, doc);
    // From here on the import calls the dialog for each card before writing it, and what the
    // dialog hands over is what gets stored.
    ctx.cardParamsOverride = newdatabase::CardParamsFromDialog(db());
    int shown = 0;
    // Every card is shown; the first gets a new number, a new collection and its own outputs.
    std::function<int(QDialog&)> answer = [&](QDialog& d) {
        auto& dialog = dynamic_cast<ImpCar&>(d);
        // The counter both picks out the first card and gives the number of dialogs compared with
        // the number of sample cards below.
        if (shown++ == 0) {
            dialog.Text2->setText("101");
            dialog.Combo1->addItem("Новый", QVariant(newdatabase::kNewEntry));
            dialog.Combo1->setCurrentIndex(dialog.Combo1->count() - 1);
            for (QLineEdit* t : dialog.Text1) t->setText("175");
        }
        dialog.Ok_Click();
        // The handler serves one dialog, so it queues itself again for the next card.
        test::onNextDialog(answer);
        return int(dialog.result());
    };
    test::onNextDialog(answer);
    newdatabase::ImportRecipeCardsXml(ctx, tables, doc);
    // After the last card one handler is still queued. It refers to local variables of this test,
    // so it has to go before they do.
    test::clearDialogs();
    EXPECT_EQ(shown, int(samples::data::cards().size()));
    const qint64 card = count("SELECT id FROM card_recipes WHERE cname = ?1", {samples::data::cards().front().name});
    EXPECT_EQ(value("SELECT number FROM card_recipes WHERE id = ?1", {card}).toString(), "101");
    EXPECT_EQ(value("SELECT r.namesh FROM card_recipes AS c JOIN receptur AS r ON r.ID = c.id_receptur WHERE c.id = ?1", {card})
                  .toString(),
              "Новый");
    EXPECT_EQ(count("SELECT count(*) FROM receptur WHERE namesh = 'Новый'"), 1);
    // The outputs typed into the tabs are stored once for each eater type, so the count of rows
    // with 175 equals the number of sample types.
    EXPECT_EQ(count("SELECT count(*) FROM output WHERE id_card_recipe = ?1 AND output1 = 175", {card}),
              qint64(samples::data::eaterTypes().size()));
}

}  // namespace
