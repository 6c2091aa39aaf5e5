/*
 * Checks the choice dialog from its input to what it leaves behind: the list of items, the places
 * of the boxes, paging and the stored result. The plain tests call the list and layout functions
 * directly, while the fixture tests open the dialog through RunChoiceDialog and work its buttons
 * from a callback. Modes 3 and 4 keep the checks as a string of ones and zeros under a settings
 * key, and modes 4 and 55 write to the table INF. The fixture points the settings at a file in a
 * temporary folder before each test, so a stored choice does not reach the next one.
 */
#include "shell/frmurdial.h"

#include "platform/settings/settings.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using shell::frmUrDial;

namespace {

// The captions a list printout hands over: the empty first column, n columns, then "id".
QVariantList listCaptions(int n) {
    QVariantList c{QString()};
    for (int i = 1; i <= n; ++i) c << QStringLiteral("Графа %1").arg(i);
    c << QStringLiteral("id");
    return c;
}

// Gives exactly n items, because univers drops the empty first caption and the closing "id":
// columns(4) passes 6 captions and gets 4 items back.
shell::ChoiceItems columns(int n) {
    return shell::univers(listCaptions(n), QString(), "Spr12", 0, QString(), 0, false, shell::kChoiceColumns);
}

class ChoiceDialog : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setFilePath(dir.file("trapevik.ini"));
        test::messages().clear();
    }
    void TearDown() override {
        test::clearDialogs();
        settings::setFilePath({});
    }
    // Opens the dialog in a mode; act works it and returns the dialog's result.
    static bool run(int mode, const shell::ChoiceItems& items, const std::function<int(frmUrDial&)>& act) {
        // The callback has to be registered before RunChoiceDialog, which returns only after the
        // dialog has ended. The cast holds because the next dialog opened is the frmUrDial.
        test::onNextDialog([&](QDialog& d) { return act(static_cast<frmUrDial&>(d)); });
        return shell::RunChoiceDialog(mode, items);
    }
    // Has the signature of act, so it can also be passed to run by itself when a test only presses
    // OK.
    static int ok(frmUrDial& d) {
        d.OKButton->click();
        return d.result();
    }
    test::TempDir dir;
};

TEST(Univers, ItemsLeaveOutTheFirstAndTheLastEntries) {
    const QVariantList captions{"", "А", "Б", "В", "Г", "id"};
    const QVariantList values{0, 1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        // insertPos counts in the incoming list, with the skipped first entry as 0, so 2 means
        // "Б". With 0 nothing is inserted.
        int insertPos, extraSkip, mode;
        bool expand;
        QVariantList caps;
        QStringList expected;
    };
    QVariantList withArray = captions;
    // The nested list takes the place of one entry, so with expand the 4 items become 6: one goes
    // and three come.
    withArray[2] = QVariantList{"Б1", "Б2", "Б3"};
    const Case cases[] = {
        {"plain", 0, 0, 3, false, captions, {"А", "Б", "В", "Г"}},
        {"one more skipped at the end", 0, 1, 3, false, captions, {"А", "Б", "В"}},
        {"filler at entry 2", 2, 0, 3, false, captions, {"А", "*", "В", "Г"}},
        {"array spliced at entry 2", 2, 0, 3, true, withArray, {"А", "Б1", "Б2", "Б3", "В", "Г"}},
        {"recipe collections offer every entry", 0, 0, 55, false, captions, {"", "А", "Б", "В", "Г", "id"}},
    };
    for (const Case& c : cases) {
        const shell::ChoiceItems items = shell::univers(c.caps, values, "K", c.insertPos, "*", c.extraSkip, c.expand, c.mode);
        EXPECT_EQ(items.captions, c.expected) << c.name;
        EXPECT_EQ(items.captions.size(), items.values.size()) << c.name;
    }
    // Values are cut in step with the captions: the value 0 goes with the empty first caption, and
    // "А" keeps 1. Without a list of values, reading one gives an invalid QVariant.
    EXPECT_EQ(shell::univers(captions, values, "K", 0, {}, 0, false, 3).values.value(0), 1);
    EXPECT_FALSE(shell::univers(captions, QString(), "K", 0, {}, 0, false, 3).values.value(0).isValid());
}

TEST(ChoiceLayout, PlacesAndWidths) {
    struct Case {
        int items;
        int frameWidth, dialogWidth;
    };
    // The width changes once, between 14 and 15 items. It stays the same at 31, since further
    // columns are reached by paging and not by a wider dialog.
    for (const Case c : {Case{3, 3735, 4050}, Case{14, 3735, 4050}, Case{15, 5310, 5640}, Case{16, 5310, 5640},
                         Case{31, 5310, 5640}}) {
        EXPECT_EQ(shell::choiceFrameWidth(c.items), c.frameWidth) << c.items;
        EXPECT_EQ(shell::choiceDialogWidth(c.items), c.dialogWidth) << c.items;
    }
    EXPECT_EQ(shell::choiceBoxPlace(0, 3), (shell::TwipsRect{240, 240, 2175, 375}));
    EXPECT_EQ(shell::choiceBoxPlace(14, 3), (shell::TwipsRect{240, 240 + 360 * 14, 2175, 375}));
    EXPECT_EQ(shell::choiceBoxPlace(15, 3), (shell::TwipsRect{2880, 240, 2175, 375}));  // the 16th tops column two
    EXPECT_EQ(shell::choiceBoxPlace(1, 4), (shell::TwipsRect{240, 840, 3175, 550}));
    // In mode 55 index 9 is back at the top, 240, because a page there holds nine items, 0 to 8.
    EXPECT_EQ(shell::choiceBoxPlace(9, 55), (shell::TwipsRect{150, 240, 3500, 550}));
}

TEST(ChoiceLayout, StoredTextShorterOrLonger) {
    EXPECT_EQ(shell::storedChoice("", 3), (std::vector<bool>{true, true, true}));
    // A text shorter than the list is not filled up but dropped as a whole, so all boxes are
    // checked. A longer one is read from its start: "01001" for 3 items gives 0, 1, 0.
    EXPECT_EQ(shell::storedChoice("01", 3), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(shell::storedChoice("01001", 3), (std::vector<bool>{false, true, false}));
}

TEST_F(ChoiceDialog, FirstUseChecksEveryColumnAndOkStoresOneCharacterEach) {
    EXPECT_TRUE(run(3, columns(4), [](frmUrDial& d) {
        EXPECT_EQ(d.windowTitle(), "Печатная форма");
        EXPECT_EQ(d.Frame1->title(), "Выберите графы для печати");
        for (QAbstractButton* b : d.Ch1) EXPECT_TRUE(b->isChecked());
        // Clearing index 1 of 4 must change only the second character, which gives "1011".
        d.Ch1[1]->setChecked(false);
        return ok(d);
    }));
    EXPECT_EQ(settings::GetSetting("User", "Spr12"), "1011");
    // A list that lost a column: the surplus character is ignored, the new length written.
    run(3, columns(3), [](frmUrDial& d) {
        EXPECT_FALSE(d.Ch1[1]->isChecked());
        return ok(d);
    });
    EXPECT_EQ(settings::GetSetting("User", "Spr12"), "101");
}

TEST_F(ChoiceDialog, PagingByColumnsAndStatesOfHiddenBoxes) {
    run(3, columns(30), [](frmUrDial& d) {
        d.Cmd1_Click(1);
        EXPECT_EQ(d.PageNo, 0);  // 30 items fit one view
        return int(QDialog::Rejected);
    });
    // A page turn moves by one column of 15, not by a whole view. With 31 items the first page
    // shows 0 to 29 and the second 15 to 30, so the middle column is on both.
    EXPECT_TRUE(run(3, columns(31), [](frmUrDial& d) {
        EXPECT_EQ(d.shownItems().size(), 30u);
        d.Ch1[0]->setChecked(false);
        d.Cmd1[1]->click();
        EXPECT_EQ(d.PageNo, 1);
        EXPECT_EQ(d.shownItems().front(), 15);
        EXPECT_EQ(d.shownItems().back(), 30);
        d.Ch1[30]->setChecked(false);
        // Already on the last page, so this click must leave PageNo at 1.
        d.Cmd1[1]->click();
        EXPECT_EQ(d.PageNo, 1);
        d.Cmd1[0]->click();
        EXPECT_EQ(d.shownItems().back(), 29);
        return ok(d);
    }));
    const QString stored = settings::GetSetting("User", "Spr12");
    // Item 0 was hidden on the second page and item 30 is hidden on the first when OK is pressed,
    // yet both cleared states are stored, with the 29 untouched items between them.
    EXPECT_EQ(stored, "0" + QString(29, '1') + "0");
}

TEST_F(ChoiceDialog, CancelStoresNothing) {
    // Starting from all zeros makes an unwanted write visible: with the first box checked it would
    // read "1000".
    settings::SaveSetting("User", "Spr12", "0000");
    EXPECT_FALSE(run(3, columns(4), [](frmUrDial& d) {
        d.Ch1[0]->setChecked(true);
        d.cmdApply->click();  // the manual; the dialog stays
        EXPECT_EQ(d.result(), 0);
        d.CancelButton->click();
        return d.result();
    }));
    EXPECT_EQ(settings::GetSetting("User", "Spr12"), "0000");
}

class ChoiceDialogDb : public ChoiceDialog {
protected:
    // The field name goes into the SQL text as it is, so pass only a literal column name.
    QVariant inf(const char* field) { return fresh.db().scalar(QStringLiteral("SELECT %1 FROM INF").arg(field)); }
    test::FreshDatabase fresh;
};

TEST_F(ChoiceDialogDb, RecipeCollectionWritesBothFieldsOrNothing) {
    QVariantList books;
    for (int i = 0; i < 12; ++i) books << QStringLiteral("Сборник %1").arg(i);
    const shell::ChoiceItems items = shell::univers(books, books, {}, 0, {}, 0, false, 55);
    // The dialog takes its first selection from vidsbornik, here index 10. The empty name shows
    // afterwards that OK filled in both fields.
    fresh.db().execute("UPDATE INF SET vidsbornik = 10, nazvSbornik = NULL");
    EXPECT_TRUE(run(55, items, [](frmUrDial& d) {
        EXPECT_EQ(d.windowTitle(), "Создание файла");
        EXPECT_TRUE(d.Ch1[10]->isChecked());
        EXPECT_EQ(d.shownItems().size(), 9u);
        d.Cmd1[1]->click();
        d.Cmd1[1]->click();  // the last page holds items 9 to 11
        EXPECT_EQ(d.shownItems(), (std::vector<int>{9, 10, 11}));
        d.Ch1[11]->setChecked(true);
        return ok(d);
    }));
    EXPECT_EQ(inf("vidsbornik").toInt(), 11);
    EXPECT_EQ(inf("nazvSbornik").toString(), "Сборник 11");

    // An index of -1 matches no button. OK still returns true, but the row keeps its value.
    fresh.db().execute("UPDATE INF SET vidsbornik = -1");
    EXPECT_TRUE(run(55, items, ok));  // no button selected: nothing written
    EXPECT_EQ(inf("vidsbornik").toInt(), -1);

    // Without a row in INF the choice has nowhere to go: OK succeeds and no row is added.
    fresh.db().execute("DELETE FROM INF");
    EXPECT_TRUE(run(55, items, [](frmUrDial& d) {
        d.Ch1[0]->setChecked(true);
        return ok(d);
    }));
    EXPECT_EQ(fresh.db().scalar("SELECT COUNT(*) FROM INF").toInt(), 0);
}

TEST_F(ChoiceDialogDb, SampleDataKeepsTheLastCheckedIndex) {
    const shell::ChoiceItems items = shell::univers(listCaptions(4), QString(), "demo", 0, {}, 0, false, 4);
    // Without a stored text the first use would check all four boxes, and the last checked index
    // would be 3 instead of 2.
    settings::SaveSetting("User", "demo", "0000");
    EXPECT_TRUE(run(4, items, [](frmUrDial& d) {
        EXPECT_EQ(d.Frame1->title(), "Заполнить справочники демо-данными:");
        d.Ch1[0]->setChecked(true);
        d.Ch1[2]->setChecked(true);
        return ok(d);
    }));
    EXPECT_EQ(inf("vidsbornik").toInt(), 2);
    EXPECT_EQ(settings::GetSetting("User", "demo"), "1010");
}

}  // namespace
