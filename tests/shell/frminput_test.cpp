/*
 * Runs the input dialog in its various modes and checks what it answers, what it leaves alone and
 * how its controls are laid out. A test describes the dialog in an InputRequest, registers a
 * handler with test::onNextDialog and calls shell::RunInputDialog. The handler stands in for the
 * user: it works the controls and returns the dialog's result code, and the answer comes back as
 * an InputResult. The statement mode also leaves its ticks in the settings and in shell::runState,
 * so the fixture resets both. Tests that need the settings row or dishes add a fresh database, and
 * the last ones send real key presses.
 */
#include "shell/frminput.h"

#include "calc/common.h"
#include "database/access.h"
#include "platform/settings/settings.h"
#include "shell/runstate.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using shell::frmInput;
using shell::InputRequest;
using shell::InputResult;

namespace {

// Settings, messages, run state and the clock all outlive a dialog, so they are reset around each
// test. The settings path is dropped in TearDown, while the temporary directory it points into
// still exists; a handler that no dialog used up is discarded there too.
class InputDialog : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setFilePath(dir.file("trapevik.ini"));
        test::messages().clear();
        shell::runState().ReportCounter = 0;
        shell::runState().StatementWithSum = shell::runState().StatementWithQuantity = false;
    }
    void TearDown() override {
        test::clearDialogs();
        settings::setFilePath({});
        calc::setClock({});
    }

    // Runs the dialog: act sets its controls, then OK is pressed (Cancel when ok is false).
    static InputResult run(const InputRequest& request, const std::function<void(frmInput&)>& act, bool ok = true) {
        // The handler holds act and ok by reference, which works because the dialog runs before
        // this function returns.
        test::onNextDialog([&](QDialog& d) {
            auto& f = static_cast<frmInput&>(d);
            if (act) act(f);
            (ok ? f.bPrint : f.bCancel)->click();
            // When the dialog turns OK down, the result is still 0, the same value as Rejected, so
            // the run ends as if cancelled.
            return f.result();
        });
        return shell::RunInputDialog(request);
    }

    // The ids 11 and 22 differ from the row indexes 0 and 1, so a test can tell whether an id or
    // an index was stored: choosing index 1 must give 22.
    static InputRequest rows(int mode) {
        InputRequest r;
        r.mode = mode;
        r.caption = "Выбор";
        r.rows = {{"Первый", 11}, {"Второй", 22}};
        return r;
    }

    test::TempDir dir;
};

const QDate k1March{2024, 3, 1}, k10March{2024, 3, 10};

// Each case works the controls, presses OK and looks at the fields its mode fills. A chosenId of
// -1 means that no row was stored.
TEST_F(InputDialog, OkStoresWhatTheModeStores) {
    struct Case {
        const char* name;
        InputRequest request;
        std::function<void(frmInput&)> act;
        std::function<void(const InputResult&)> check;
    };
    InputRequest empty = rows(1);
    empty.rows.clear();
    // With confirmMode set to 1, a request of mode 7 stores the chosen row as mode 1 does. Plain
    // mode 7 is answered as well, but leaves chosenId at -1 even though a row was selected.
    InputRequest confirmed = rows(7);
    confirmed.confirmMode = 1;
    const Case cases[] = {
        {"mode 1 with a row chosen", rows(1), [](frmInput& f) { f.Cm1->setCurrentIndex(1); },
         [](const InputResult& r) {
             EXPECT_EQ(r.chosenId, 22);
         }},
        {"mode 1 on an empty list", empty, nullptr,
         [](const InputResult& r) {
             // OK on an empty list still counts as an answer, so answered alone does not tell a
             // caller that there is a row to use.
             EXPECT_TRUE(r.answered);
             EXPECT_EQ(r.chosenId, -1);
         }},
        {"mode 1 with a typed text that names no row", rows(1), [](frmInput& f) { f.Cm1->setEditText("Третий"); },
         [](const InputResult& r) { EXPECT_EQ(r.chosenId, -1); }},
        {"mode 7 switched to 1 before showing", confirmed, [](frmInput& f) { f.Cm1->setCurrentIndex(1); },
         [](const InputResult& r) { EXPECT_EQ(r.chosenId, 22); }},
        {"mode 7 not switched", rows(7), [](frmInput& f) { f.Cm1->setCurrentIndex(1); },
         [](const InputResult& r) {
             EXPECT_TRUE(r.answered);
             EXPECT_EQ(r.chosenId, -1);
         }},
        {"mode 3 with a period entered backwards", rows(3),
         [](frmInput& f) {
             f.DT1->setDate(k10March);
             f.DT2->setDate(k1March);
         },
         [](const InputResult& r) {
             // The start was entered as 10 March and the end as 1 March. OK stores them in
             // ascending order, and dialogDate takes the earlier one.
             EXPECT_EQ(r.reportDate, k1March);
             EXPECT_EQ(r.reportDate2, k10March);
             EXPECT_EQ(r.dialogDate, k1March);
         }},
        {"mode 0 with the price", rows(0), [](frmInput& f) { f.Check3->setChecked(true); },
         [](const InputResult& r) { EXPECT_TRUE(r.withPrice); }},
        {"mode 10", rows(10), [](frmInput& f) { f.DTPicker2->setDate(k10March); },
         [](const InputResult& r) {
             EXPECT_EQ(r.reportDate, k10March);
             EXPECT_EQ(r.dialogDate, k10March);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(run(c.request, c.act));
    }
}

TEST_F(InputDialog, CancelKeepsEveryPreset) {
    for (int mode : {0, 1, 3, 5, 10, 11, 13, 14, 16}) {
        SCOPED_TRACE(mode);
        InputRequest r = rows(mode);
        r.preset.reportDate = k1March;
        r.preset.reportDate2 = k10March;
        r.preset.targetDishId = 7;
        // The controls are changed before Cancel, so a value stored by mistake would show: DT1 is
        // moved to 15 March, yet reportDate must come back as the preset 1 March.
        const InputResult got = run(r, [](frmInput& f) {
            f.Cm1->setCurrentIndex(1);
            f.DT1->setDate(k10March.addDays(5));
            f.Check1->setChecked(true);
        }, false);
        EXPECT_FALSE(got.answered);
        EXPECT_EQ(got.chosenId, -1);
        EXPECT_EQ(got.reportDate, k1March);
        EXPECT_EQ(got.reportDate2, k10March);
        EXPECT_EQ(got.targetDishId, 7);
    }
    // Mode 14 is among the modes cancelled above with Check1 ticked, and even there the tick is
    // not written to the settings.
    EXPECT_FALSE(settings::HasSetting("User", "ps"));
}

TEST_F(InputDialog, LayoutPerModeAndCallerCaptions) {
    frmInput day(10);
    EXPECT_EQ(day.windowTitle(), "Меню-требование");
    EXPECT_FALSE(day.Frame3->isHidden());
    EXPECT_TRUE(day.Frame1->isHidden());
    EXPECT_EQ(day.DTPicker2->date(), calc::today());  // no date given: today

    frmInput other(99);
    EXPECT_FALSE(other.Frame1->isHidden());
    EXPECT_TRUE(other.Frame2->isHidden());

    InputRequest r = rows(1);
    // A null list caption must give the frame an empty title, and a default row of -1 must leave
    // the list without a selection although it has two rows.
    r.listCaption = QString();
    r.defaultRow = -1;
    run(r, [](frmInput& f) {
        EXPECT_EQ(f.windowTitle(), "Выбор");
        EXPECT_EQ(f.Frame2->title(), "");
        EXPECT_FALSE(f.Frame2->isHidden());
        EXPECT_EQ(f.bPrint->text(), "OK");
        EXPECT_EQ(f.Cm1->currentIndex(), -1);
    });
}

TEST_F(InputDialog, ACallerStopsOnAnEmptyListWithoutShowingTheDialog) {
    InputRequest r = rows(1);
    r.rows.clear();
    bool shown = false;
    // Accepting here means that a dialog shown by mistake would fail both checks below.
    test::onNextDialog([&](QDialog&) {
        shown = true;
        return int(QDialog::Accepted);
    });
    // Runs when the list has already been filled from the rows. Returning false ends the call
    // unanswered before the dialog is shown.
    r.prepare = [](frmInput& f) { return f.Cm1->count() > 0; };
    EXPECT_FALSE(shell::RunInputDialog(r).answered);
    EXPECT_FALSE(shown);
}

TEST_F(InputDialog, HelpKeepsTheDialogOpen) {
    bool open = false;
    test::onNextDialog([&](QDialog& d) {
        static_cast<frmInput&>(d).Комманда2->click();
        open = d.result() == 0 && !static_cast<frmInput&>(d).values.answered;
        return int(QDialog::Rejected);
    });
    shell::RunInputDialog(rows(1));
    EXPECT_TRUE(open);
}

// The start is itself day one when it is a working day. With five days, Monday 4 March counts 4 to
// 8 and 11 to 15, so the tenth is the 15th. With six days it counts 4 to 9 and 11 to 14, giving
// the 14th. A start on a day off counts from the next Monday.
TEST(WorkingDays, TenthWorkingDay) {
    struct Case {
        QDate start;
        bool fiveDays;
        QDate end;
    };
    const Case cases[] = {
        {{2024, 3, 4}, true, {2024, 3, 15}},   // Monday → Friday of the following week
        {{2024, 3, 2}, true, {2024, 3, 15}},   // Saturday → Friday of the second following week
        {{2024, 3, 4}, false, {2024, 3, 14}},  // six days: Monday → Thursday of the following week
        {{2024, 3, 3}, false, {2024, 3, 14}},  // a Sunday start does not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::TenthWorkingDay(c.start, c.fiveDays), c.end) << c.start.toString(Qt::ISODate).toStdString();
}

// Adds a new database for the tests that read or change INF or card_recipes.
class InputDialogDb : public InputDialog {
protected:
    test::FreshDatabase fresh;
};

TEST_F(InputDialogDb, WorkingWeekOfTheSettingsRow) {
    // The column name starts with a digit, so SQL accepts it only in quotes.
    fresh.db().execute("UPDATE INF SET \"5week\" = -1");
    EXPECT_TRUE(shell::FiveDayWeek());
    fresh.db().execute("UPDATE INF SET \"5week\" = 0");
    EXPECT_FALSE(shell::FiveDayWeek());
    // With no settings row at all the answer is false, the same as for a six-day week.
    fresh.db().execute("DELETE FROM INF");
    EXPECT_FALSE(shell::FiveDayWeek());
}

TEST_F(InputDialogDb, NewStartDateSetsTheEndInModes5And11) {
    fresh.db().execute("UPDATE INF SET \"5week\" = -1");
    const QDate monday{2024, 3, 4}, friday{2024, 3, 15};
    InputRequest five = rows(5);
    const InputResult r5 = run(five, [&](frmInput& f) {
        // Setting the start is enough to move the end at once: 4 March gives 15 March in a
        // five-day week.
        f.DT1->setDate(monday);
        EXPECT_EQ(f.DT2->date(), friday);
    });
    EXPECT_EQ(r5.reportDate2, friday);

    InputRequest eleven = rows(11);
    const InputResult r11 = run(eleven, [&](frmInput& f) {
        f.DT1->setDate(monday);
        // In mode 11 the end follows from the start: 3 April is put into the box here, but 15
        // March is stored.
        f.DT2->setDate(monday.addDays(30));  // not taken
    });
    EXPECT_EQ(r11.reportDate, monday);
    EXPECT_EQ(r11.reportDate2, friday);

    eleven.preset.reportDate = k1March;
    // The start keeps its preset, so no end is worked out, and the 10 March put into DT2 is
    // ignored as well. The stored end stays invalid, which a caller of mode 11 has to expect.
    const InputResult unchanged = run(eleven, [](frmInput& f) { f.DT2->setDate(k10March); });
    EXPECT_EQ(unchanged.reportDate, k1March);
    EXPECT_FALSE(unchanged.reportDate2.isValid());

    InputRequest three = rows(3);  // other modes do not follow the start date
    run(three, [&](frmInput& f) {
        // The end is set first, so that a start of 4 March would overwrite it if mode 3 worked out
        // the tenth working day.
        f.DT2->setDate(k1March);
        f.DT1->setDate(monday);
        EXPECT_EQ(f.DT2->date(), k1March);
    });
}

TEST_F(InputDialog, StatementNeedsSumOrQuantityAndStaysOpen) {
    InputRequest r = rows(14);
    bool stayed = false;
    test::onNextDialog([&](QDialog& d) {
        auto& f = static_cast<frmInput&>(d);
        // Neither box is ticked, so OK shows a message and leaves the dialog open. The settings
        // checks below show that both ticks are written as "0" even by this refused attempt.
        f.bPrint->click();
        stayed = f.result() == 0 && !f.values.answered;
        return int(QDialog::Rejected);
    });
    shell::RunInputDialog(r);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(test::messages().lastText(), "Выберите по какому принципу формировать ведомость.");
    EXPECT_EQ(settings::GetSetting("User", "ps"), "0");
    EXPECT_EQ(settings::GetSetting("User", "pk"), "0");

    // The preset period runs backwards, and OK puts it in order for statementFrom and statementTo.
    r.preset.reportDate = k10March;
    r.preset.reportDate2 = k1March;
    const InputResult got = run(r, [](frmInput& f) {
        f.Check2->setChecked(true);
        // The same rows fill Cmb1 in this mode, so one selection gives two results: the index 1 in
        // statementStoreIndex and the id 22 in chosenId.
        f.Cmb1->setCurrentIndex(1);
    });
    EXPECT_EQ(got.statementFrom, k1March);
    EXPECT_EQ(got.statementTo, k10March);
    EXPECT_EQ(got.statementStoreIndex, 1);
    EXPECT_EQ(got.chosenId, 22);
    EXPECT_TRUE(got.withQuantity);
    EXPECT_FALSE(got.withSum);
    EXPECT_TRUE(shell::runState().StatementWithQuantity);  // shown again at the next opening
    EXPECT_FALSE(shell::runState().StatementWithSum);
    EXPECT_EQ(settings::GetSetting("User", "pk"), "1");
}

TEST_F(InputDialog, StatementBoxesComeUpUntickedAtTheFirstStatementOfARun) {
    // Both remembered ticks are on for both passes, so the counter alone decides: at 1 the boxes
    // come up empty, at 2 they show what was remembered.
    shell::runState().StatementWithSum = shell::runState().StatementWithQuantity = true;
    for (int counter : {1, 2}) {
        shell::runState().ReportCounter = counter;
        frmInput f(14);
        EXPECT_EQ(f.Check1->isChecked(), counter == 2) << counter;
        EXPECT_EQ(f.Check2->isChecked(), counter == 2) << counter;
        EXPECT_FALSE(f.Frame4->isHidden());
        EXPECT_GT(f.bPrint->y(), f.Frame4->y() + f.Frame4->height() / 2);
    }
}

TEST_F(InputDialog, YearStepStoresTheTextWithItsLeadingBlank) {
    // A fixed clock makes the starting year 2025 whenever the test runs.
    calc::setClock([] { return QDate(2025, 6, 1); });
    const InputResult got = run(rows(13), [](frmInput& f) {
        EXPECT_EQ(f.Txt1->text(), "2025");
        f.UpDown1->stepUp();
    });
    // The box shows the year without a blank, but the stored text has five characters. Code that
    // compares or joins yearText must allow for the leading one.
    EXPECT_EQ(got.yearText, " 2026");
}

TEST_F(InputDialogDb, DishCategoryRefillsTheDishesUnlessHeldBack) {
    auto insertDish = [&](const char* name, long long category) {
        fresh.db().execute("INSERT INTO card_recipes (cname, id_type_meal) VALUES (?1, ?2)", {name, category});
        return fresh.db().lastInsertId();
    };
    insertDish("Суп", 1);
    const long long porridge = insertDish("Каша", 2);
    InputRequest r = rows(16);
    r.rows.clear();
    r.prepare = [](frmInput& f) {
        // The first item added to an empty combo box becomes current and signals it, which would
        // refill the dishes while they are still being set up.
        const QSignalBlocker asFillComboDoes(f.Combo1);  // filling selects no category
        f.Combo1->addItem("Первые", 1LL);
        f.Combo1->addItem("Вторые", 2LL);
        f.Combo1->setCurrentIndex(-1);
        // This dish is not in the database, so it stays in the list just as long as no refill has
        // taken place.
        f.Combo2->addItem("Старое блюдо", 99LL);
        return true;
    };
    const InputResult got = run(r, [&](frmInput& f) {
        EXPECT_FALSE(f.Frame5->isHidden());
        // While this flag is set, a new category leaves the dishes alone. After it is cleared, the
        // next change of category replaces them with those from the database.
        f.ChooseDishMode = true;
        f.Combo1->setCurrentIndex(1);
        EXPECT_EQ(f.Combo2->count(), 1);
        EXPECT_EQ(f.Combo2->itemText(0), "Старое блюдо");
        f.ChooseDishMode = false;
        f.Combo1->setCurrentIndex(0);
        ASSERT_EQ(f.Combo2->count(), 1);
        EXPECT_TRUE(f.Combo2->itemText(0).startsWith("Суп"));
        f.Combo1->setEditText("Нет такой");  // names no category: the dishes stay
        EXPECT_TRUE(f.Combo2->itemText(0).startsWith("Суп"));
        f.Combo1->setCurrentIndex(1);
        ASSERT_EQ(f.Combo2->count(), 1);
        EXPECT_EQ(f.Combo2->currentIndex(), 0);
    });
    // The target comes back as 2, the id added with "Вторые", and the source as the row id of the
    // porridge, which the last refill had selected.
    EXPECT_EQ(got.targetDishId, 2);
    EXPECT_EQ(got.sourceDishId, porridge);
}

}  // namespace

namespace {

TEST_F(InputDialog, FurtherListsStandUnderTheFramesAndOkStoresTheirRows) {
    for (int mode : {3, 10, 14}) {
        InputRequest r = rows(mode);
        // Each further list has a caption, its rows and a default row. The first starts on row 0
        // and is moved to row 1, which has id 5; the second starts with nothing selected and is
        // left so, which gives -1.
        r.choices = {{"Склад:", {{"Все склады", 0}, {"Основной", 5}}, 0}, {"Группа:", {{"Овощи", 7}}, -1}};
        if (mode == 14) r.preset.reportDate = k1March;
        const InputResult got = run(r, [&](frmInput& f) {
            // Stops the handler before the lists are indexed, should there be fewer than two.
            ASSERT_EQ(f.choiceLists.size(), 2u);
            // Below every shown frame, above the buttons, inside the window.
            EXPECT_GT(f.choiceLists[0]->y(), (mode == 14 ? f.Frame4 : mode == 10 ? f.Frame3 : f.Frame1)->geometry().bottom() - 1);
            EXPECT_GT(f.choiceLists[1]->y(), f.choiceLists[0]->y());
            EXPECT_GT(f.bPrint->y(), f.choiceLists[1]->geometry().bottom());
            EXPECT_LE(f.bPrint->geometry().bottom(), f.height());
            f.choiceLists[0]->setCurrentIndex(1);
            // Mode 14 refuses OK without a sum or a quantity, which would leave the run
            // unanswered.
            if (mode == 14) f.Check1->setChecked(true);
        });
        EXPECT_TRUE(got.answered) << mode;
        EXPECT_EQ(got.choiceIds, (std::vector<long long>{5, -1})) << mode;
    }
}

}  // namespace

// The period is typed: a click into the day of the start, Home in the end, then the digits.
TEST_F(InputDialog, APeriodTypedIntoTheDateBoxesIsTheOneStored) {
    InputRequest period = rows(3);
    period.preset.reportDate = k1March;
    period.preset.reportDate2 = k10March;
    const InputResult r = run(period, [](frmInput& f) {
        f.show();
        // Mouse and key events are sent to the boxes as a user would send them, so the window has
        // to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        auto* startLine = f.DT1->findChild<QLineEdit*>();
        // The point three pixels from the left edge lies in the day, so "14" replaces the day
        // while the month and year of the preset stay.
        QTest::mouseClick(startLine, Qt::LeftButton, {}, QPoint(3, startLine->height() / 2));
        QTest::keyClicks(f.DT1, "14");
        QTest::keyClick(f.DT2, Qt::Key_Home);
        QTest::keyClicks(f.DT2, "20");
    });
    EXPECT_EQ(r.reportDate, QDate(2024, 3, 14));
    EXPECT_EQ(r.reportDate2, QDate(2024, 3, 20));
}

namespace {

using DateBoxOf = QDateEdit* frmInput::*;

// Pointers to members let a test table name a date box before any dialog exists. The order here is
// also the order of the dates in shownDates.
const DateBoxOf kDateBoxes[] = {&frmInput::DT1, &frmInput::DT2, &frmInput::DTPicker2, &frmInput::DTP3, &frmInput::DTP1};

std::vector<QDate> shownDates(const frmInput& f) {
    std::vector<QDate> dates;
    for (DateBoxOf box : kDateBoxes) dates.push_back((f.*box)->date());
    return dates;
}

// What the user's keys did to the dialog: the dates every box showed before and after them, and
// whether they closed it as OK does.
struct Keyed {
    std::vector<QDate> before, after;
    bool accepted = false;
    InputResult result;
};

// The digits typed, from the date the box shows.
using Typing = std::function<QString(const QDate& shown)>;

Typing typed(const char* digits) {
    return [digits](const QDate&) { return QString::fromLatin1(digits); };
}

// The first n digits of the date shown, typed again.
Typing retyped(int n) {
    // For 1 December 2026, 0 gives no digits at all, 2 gives "01" and 8 gives "01122026".
    return [n](const QDate& shown) { return shown.toString(QStringLiteral("ddMMyyyy")).left(n); };
}

// The user goes into the box, types from its start and presses Enter; a dialog Enter leaves open is
// cancelled.
class PeriodKeys : public InputDialogDb {
protected:
    void SetUp() override {
        // The override replaces the base version, so the base must be called to set up the
        // settings file and run state.
        InputDialogDb::SetUp();
        fresh.db().execute("UPDATE INF SET \"5week\" = -1");
    }
    static Keyed type(int mode, DateBoxOf box, const Typing& digits) {
        InputRequest r = rows(mode);
        r.preset.reportDate = kFirst;
        // The tenth working day from Tuesday 1 December is Monday the 14th. The end shown is the
        // 16th, so it would jump back if confirming the same start worked out the end again.
        r.preset.reportDate2 = kShownEnd;
        Keyed keyed;
        test::onNextDialog([&](QDialog& d) {
            auto& f = static_cast<frmInput&>(d);
            f.Check1->setChecked(true);  // the statement wants its sum or quantity
            f.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
            keyed.before = shownDates(f);
            QDateEdit* edit = f.*box;
            edit->setFocus();
            // Home puts the cursor at the start of the text, so the digits begin with the day.
            // With no digits, the Enter below arrives alone.
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClicks(edit, digits(edit->date()));
            QTest::keyClick(edit, Qt::Key_Return);
            // Must be read inside the handler, while the dialog still exists; the stored answer is
            // added to keyed after the dialog has ended.
            keyed.after = shownDates(f);
            keyed.accepted = f.result() == QDialog::Accepted;
            return f.result();
        });
        keyed.result = shell::RunInputDialog(r);
        return keyed;
    }
    // The default period of a ten-day report opened on 16.12.2026: past the tenth working day.
    inline static const QDate kFirst{2026, 12, 1}, kShownEnd{2026, 12, 16};
};

// Enter, alone or after the digits of the date the box already shows, keeps every date shown and
// closes the dialog as its "Печать" does, in every date box of every mode that shows one.
TEST_F(PeriodKeys, EnterConfirmsThePeriodShownInEveryDateBox) {
    const struct {
        int mode;
        DateBoxOf box;
        const char* name;
    } boxes[] = {{shell::InputPeriodWithPrice, &frmInput::DT1, "DT1"}, {shell::InputPeriod, &frmInput::DT1, "DT1"},
                 {shell::InputPeriod, &frmInput::DT2, "DT2"},          {shell::InputTenDayPeriod, &frmInput::DT1, "DT1"},
                 {shell::InputTenDayPeriod, &frmInput::DT2, "DT2"},    {shell::InputTenDayPeriodFixed, &frmInput::DT1, "DT1"},
                 {shell::InputPeriodOnly, &frmInput::DT1, "DT1"},      {shell::InputDay, &frmInput::DTPicker2, "DTPicker2"},
                 {shell::InputStatement, &frmInput::DTP3, "DTP3"},      {shell::InputStatement, &frmInput::DTP1, "DTP1"}};
    // Stands for Enter alone, the day typed again and the whole date typed again. With ten boxes
    // in the table, that makes thirty dialogs.
    for (int digits : {0, 2, 8}) {
        for (const auto& b : boxes) {
            SCOPED_TRACE(testing::Message() << "mode " << b.mode << ", " << b.name << ", " << digits << " digits typed again");
            const Keyed k = type(b.mode, b.box, retyped(digits));
            EXPECT_TRUE(k.accepted);
            // Compares all five date boxes, so a change in a box other than the one typed into
            // also fails.
            EXPECT_EQ(k.after, k.before);
            EXPECT_TRUE(k.result.answered);
            if (b.mode == shell::InputTenDayPeriod) {
                EXPECT_EQ(k.result.reportDate, kFirst);
                EXPECT_EQ(k.result.reportDate2, kShownEnd);
            }
        }
    }
}

// Digits that make another date are taken; a start typed anew in a ten-day period moves the end
// to its tenth working day, in no other period.
TEST_F(PeriodKeys, TypedDatesAreTakenAndANewTenDayStartMovesTheEnd) {
    const QDate monday{2026, 12, 7}, friday{2026, 12, 18}, twentieth{2026, 12, 20};
    // Typing "07" over the day of 1 December gives Monday the 7th. In the ten-day period the end
    // moves from the 16th to Friday the 18th, while in the plain period it stays. An end typed as
    // "20" is kept in both, although that is a Sunday, and the start does not move.
    const struct {
        int mode;
        DateBoxOf box;
        const char* digits;
        QDate from, to;
    } cases[] = {
        {shell::InputTenDayPeriod, &frmInput::DT1, "07", monday, friday},
        {shell::InputTenDayPeriod, &frmInput::DT2, "20", kFirst, twentieth},
        {shell::InputPeriod, &frmInput::DT1, "07", monday, kShownEnd},
        {shell::InputPeriod, &frmInput::DT2, "20", kFirst, twentieth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", typed " << c.digits);
        const Keyed k = type(c.mode, c.box, typed(c.digits));
        EXPECT_TRUE(k.accepted);
        EXPECT_EQ(k.result.reportDate, c.from);
        EXPECT_EQ(k.result.reportDate2, c.to);
    }
}

}  // namespace
