/*
 * Starts the technological cards from the dishes window with the program's own list commands and
 * checks how the parameter dialog steers them. A handler queued beforehand plays the user: it
 * refuses the dialog, or ticks boxes and saves the record as OK would. The outcome is then read
 * from the messages.
 */
#include "app/listcommands.h"

#include "listwindow/dispatch.h"
#include "listwindow/windowfixture.h"
#include "platform/files/folders.h"
#include "recordeditor/frmsd1.h"
#include "recordeditor/save.h"
#include "shell/unavailable.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

class TechCardStartTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        app::InstallListCommands();
        test::messages().clear();
    }
    // Removes the installed commands before the base class closes down, so they don't carry over
    // into the next test.
    void TearDown() override {
        SetListCommands(nullptr);
        ListWindowFixture::TearDown();
    }
    // Answers the print parameters: the ticked boxes, then OK.
    static void answerParameters(std::initializer_list<int> ticked) {
        // Copied because the handler runs after this function has returned, when the list's own
        // storage is gone.
        std::vector<int> boxes(ticked);
        test::onNextDialog([boxes](QDialog& d) {
            auto& form = dynamic_cast<recordeditor::frmSD1&>(d);
            // Boxes already ticked by the stored parameters are cleared first, so that only the
            // requested ones count. A box missing from the form is passed over here, but a
            // requested one must exist.
            for (int i : {1, 2, 3, 5, 6, 8, 9})
                if (QCheckBox* b = form.check(i)) b->setChecked(false);
            for (int i : boxes) form.check(i)->setChecked(true);
            // A refused save is reported as Cancel, so the command does not go on with parameters
            // that were not stored.
            return recordeditor::SaveRecord(form) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
};

// A new database asks for cards per 100 g of output: OK prints them.
TEST_F(TechCardStartTest, CancelDoesNothingAndPerHundredGramsPrints) {
    frmSprav* w = open(shell::ListCodeDishes);
    ASSERT_NE(w, nullptr);
    test::messages().clear();
    test::onNextDialog([](QDialog&) { return int(QDialog::Rejected); });
    Commands().БлюдаСанПин(*w);
    EXPECT_TRUE(test::messages().shown.empty());

    answerParameters({3, 5});  // all cards, per 100 g of output
    Commands().БлюдаСанПин(*w);
    ASSERT_FALSE(test::messages().shown.empty());
    EXPECT_NE(test::messages().lastText(), shell::NotAvailableText());
}

TEST_F(TechCardStartTest, OnTheOutputsTheChosenCardsAreAskedFor) {
    frmSprav* w = open(shell::ListCodeDishes);
    ASSERT_NE(w, nullptr);
    test::messages().clear();
    answerParameters({1, 6});  // the chosen cards, on the outputs: none is chosen
    // With the chosen cards asked for and no row selected, the command must stop at its message.
    w->Спр->clearSelection();
    Commands().БлюдаСанПин(*w);
    EXPECT_EQ(test::messages().lastText(), "Не выбрано ни одной карты.");
}

}  // namespace
