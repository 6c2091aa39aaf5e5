/*
 * Checks the print settings dialog of the menu-requirement against a settings file and a database
 * made for each test. The schab value in INF picks the layout, the stored keys fill five boxes and
 * three font sizes, and OK writes them back while Cancel leaves them alone. Some tests build the
 * dialog directly and read its widgets without showing it. Others go through
 * ShowRequirementPrintSettings, where a handler registered beforehand acts as the user, so
 * registration has to precede the call.
 */
#include "requirement/printsettingsdialog.h"

#include "platform/settings/settings.h"
#include "shell/placement.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using requirement::FrmParamMT;

// The order matters: the first five keys belong to Check1[0] to Check1[4], the last three to
// Text1[0] to Text1[2]. The lists of expected values are matched to it by index.
const char* const kKeys[] = {"Dub", "ProdMT", "GroupMT", "MinGr", "SortShif", "Schrif", "Schrif1", "Schrif2"};

// Starts with nothing stored and schab 0, the full layout; a test that needs another state stores
// it before opening the dialog, which reads its settings while being built.
class PrintSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setFilePath(dir.file("trapevik.ini"));
        test::messages().clear();
        setSchab(0);
    }
    void TearDown() override {
        settings::setFilePath({});
        // The failure hook and the waiting dialog handlers are global, so one left behind would
        // act in the next test.
        settings::setWriteFailure({});
        test::clearDialogs();
        test::messages().clear();
    }
    void setSchab(const QVariant& v) { db.db().execute(QStringLiteral("UPDATE INF SET schab = ?1"), {v}); }
    void store(const char* key, const char* value) { ASSERT_TRUE(settings::SaveSetting("User", key, value)); }
    // The fallback text tells a key that was never written from one stored as empty or "0".
    QString stored(const char* key) { return settings::GetSetting("User", key, "<none>"); }
    std::unique_ptr<FrmParamMT> open() { return std::make_unique<FrmParamMT>(); }
    // Asks isHidden, not isVisible: the dialog itself is not shown here, so isVisible would be
    // false for its children whatever the layout.
    static bool shown(const QWidget* w) { return !w->isHidden(); }

    test::TempDir dir;
    test::FreshDatabase db;
};

TEST_F(PrintSettingsDialog, NothingStoredOpensTheFullLayoutWithTheDefaults) {
    const auto d = open();
    EXPECT_FALSE(d->okudLayout());
    EXPECT_EQ(d->Check1[0]->checkState(), Qt::Checked);
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(shown(d->Check1[i])) << i;
        EXPECT_EQ(d->Check1[i]->checkState(), Qt::Unchecked) << i;
    }
    EXPECT_EQ(d->Text1[0]->text(), "8");
    EXPECT_EQ(d->Text1[1]->text(), "10");
    EXPECT_EQ(d->Text1[2]->text(), "8");
    EXPECT_TRUE(d->Text1[0]->isReadOnly());
    EXPECT_FALSE(d->MtPrintOk);
    EXPECT_EQ(d->windowTitle(), "Параметры печати меню-требования");
    // The layout is given in twips and converted the way the expected pixels are, so the check
    // does not depend on the screen's resolution.
    EXPECT_EQ(d->Frame1->height(), shell::twipsToPixelsY(3855));
    EXPECT_EQ(d->Text1[2]->y(), shell::twipsToPixelsY(3120));
    EXPECT_EQ(d->Ok->y(), shell::twipsToPixelsY(4080));

    // Empty size texts show their own fallbacks.
    for (const char* key : {"Schrif", "Schrif1", "Schrif2"}) store(key, "");
    const auto e = open();
    EXPECT_EQ(e->Text1[0]->text(), "8");
    EXPECT_EQ(e->Text1[1]->text(), "10");
    // The third size has two fallbacks: 8 when the key is absent, 12 when it is stored empty.
    EXPECT_EQ(e->Text1[2]->text(), "12");
}

TEST_F(PrintSettingsDialog, StoredValuesAndTheProductNamesCoupling) {
    store("Dub", "1");
    store("ProdMT", "1");
    store("MinGr", "0");
    // The stored numbers are not Qt's: 1 means ticked and 2 means partly ticked, while
    // Qt::PartiallyChecked is 1 and Qt::Checked is 2.
    store("GroupMT", "2");
    store("SortShif", "7");  // names no state: the box stays as it was
    store("Schrif", "40");
    {
        const auto d = open();
        EXPECT_EQ(d->Check1[1]->checkState(), Qt::Checked);
        // Dub is stored as 1, yet the ticked product names box clears and disables this one.
        EXPECT_EQ(d->Check1[0]->checkState(), Qt::Unchecked);
        EXPECT_FALSE(d->Check1[0]->isEnabled());
        EXPECT_EQ(d->Check1[3]->checkState(), Qt::Unchecked);  // MinGr is read after ProdMT
        EXPECT_FALSE(d->Check1[3]->isEnabled());
        EXPECT_EQ(d->Check1[2]->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(d->Check1[4]->checkState(), Qt::Unchecked);
        EXPECT_EQ(d->Text1[0]->text(), "40");
    }
    // The same keys under form OKUD 0504202: only the first box is read and shown.
    setSchab(2);
    {
        const auto d = open();
        EXPECT_TRUE(d->okudLayout());
        // ProdMT is still 1 in the file, but this layout does not read it, so the coupling does
        // not clear the first box.
        EXPECT_EQ(d->Check1[0]->checkState(), Qt::Checked);
        EXPECT_TRUE(d->Check1[0]->isEnabled());
        for (int i = 1; i < 5; ++i) {
            EXPECT_FALSE(shown(d->Check1[i])) << i;
            EXPECT_EQ(d->Check1[i]->checkState(), Qt::Unchecked) << i;
        }
        EXPECT_EQ(d->Frame1->height(), shell::twipsToPixelsY(2295));
        EXPECT_EQ(d->Text1[0]->y(), shell::twipsToPixelsY(720));
        EXPECT_EQ(d->Cancel->y(), shell::twipsToPixelsY(2520));
        // OK stores the hidden boxes cleared.
        d->Ok_Click();
        EXPECT_TRUE(d->MtPrintOk);
        for (const char* key : {"ProdMT", "GroupMT", "MinGr", "SortShif"}) EXPECT_EQ(stored(key), "0") << key;
        EXPECT_EQ(stored("Dub"), "1");
    }
    // Text that is no number leaves the box at its default, ticked. This relies on the OK above
    // having stored ProdMT as "0"; a stored 1 would clear the box.
    store("Dub", "x");
    setSchab(QVariant());  // Null: the full layout
    const auto d = open();
    EXPECT_FALSE(d->okudLayout());
    EXPECT_EQ(d->Check1[0]->checkState(), Qt::Checked);
}

TEST_F(PrintSettingsDialog, TickingAndClearingProductNames) {
    const auto d = open();
    d->Check1[1]->click();
    EXPECT_EQ(d->Check1[3]->checkState(), Qt::Checked);
    EXPECT_EQ(d->Check1[0]->checkState(), Qt::Unchecked);
    EXPECT_FALSE(d->Check1[0]->isEnabled());
    EXPECT_FALSE(d->Check1[3]->isEnabled());
    // Clearing the box gives the two others back to the user but does not restore them: the fourth
    // stays ticked and the first stays clear.
    d->Check1[1]->click();
    EXPECT_TRUE(d->Check1[0]->isEnabled());
    EXPECT_TRUE(d->Check1[3]->isEnabled());
    EXPECT_EQ(d->Check1[3]->checkState(), Qt::Checked);
    EXPECT_EQ(d->Check1[0]->checkState(), Qt::Unchecked);
    // The other boxes change nothing else.
    for (int i : {0, 2, 3, 4}) d->Check1[i]->setCheckState(Qt::Checked);
    EXPECT_EQ(d->Check1[1]->checkState(), Qt::Unchecked);
}

// A step is 0.5, read with a comma or a point and written with a comma. The limits 3 and 25 stop a
// step only from exactly that value: 25 stays 25, but 26 goes up to 26,5 and 3,2 goes down to 2,7.
// Empty text counts as 3, other unreadable text as 0.
TEST_F(PrintSettingsDialog, SpinnerSteps) {
    const struct {
        const char* text;
        bool up;
        const char* expected;
    } cases[] = {
        {"8", true, "8,5"},   {"8,5", true, "9"},   {"25", true, "25"},  {"", true, "3,5"},  {"", false, "3"},
        {"3", false, "3"},    {"3,5", false, "3"},  {"24,5", true, "25"}, {"3,2", false, "2,7"}, {"2,5", false, "2"},
        {"26", true, "26,5"}, {"8.5", true, "9"},  {"abc", true, "0,5"}, {"abc", false, "-0,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requirement::SteppedFontSize(c.text, c.up), QString::fromUtf8(c.expected)) << c.text << c.up;
    const auto d = open();
    // The argument is the index of the size box: 1 raises Text1[1] from its default 10.
    d->UpDn1_UpClick(1);
    EXPECT_EQ(d->Text1[1]->text(), "10,5");
    d->UpDn1_DownClick(0);
    EXPECT_EQ(d->Text1[0]->text(), "7,5");
}

TEST_F(PrintSettingsDialog, OkStoresEveryKeyCancelNone) {
    test::onNextDialog([](QDialog& dialog) {
        auto& d = static_cast<FrmParamMT&>(dialog);
        d.Check1[2]->click();
        d.UpDn1_UpClick(2);
        d.Ok->click();
        return d.result();
    });
    EXPECT_TRUE(requirement::ShowRequirementPrintSettings(nullptr));
    // In the order of kKeys: the clicked Check1[2] gives GroupMT 1, and the raised third size
    // gives 8,5 in Schrif2; the rest are defaults, written out as well.
    const char* const expected[] = {"1", "0", "1", "0", "0", "8", "10", "8,5"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(stored(kKeys[i]), expected[i]) << kKeys[i];

    test::onNextDialog([](QDialog& dialog) {
        auto& d = static_cast<FrmParamMT&>(dialog);
        d.Check1[0]->click();
        d.UpDn1_UpClick(0);
        d.Cancel->click();
        return d.result();
    });
    EXPECT_FALSE(requirement::ShowRequirementPrintSettings(nullptr));
    // The values of the confirmed dialog must still stand, though a box and a size were changed
    // before Cancel.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(stored(kKeys[i]), expected[i]) << kKeys[i];

    // Closed by its frame: rejected, nothing stored.
    EXPECT_FALSE(requirement::ShowRequirementPrintSettings(nullptr));
}

// Everything a dialog shows of its boxes and sizes, for comparing one opening with another.
std::vector<QString> shownState(const FrmParamMT& d) {
    // Flattened to strings so that two openings compare with one == and a failure prints the
    // differing entry.
    std::vector<QString> state{d.okudLayout() ? "okud" : "full"};
    for (const QCheckBox* box : d.Check1)
        state.push_back(QStringLiteral("%1 %2 %3").arg(int(box->checkState())).arg(box->isHidden()).arg(box->isEnabled()));
    for (const QLineEdit* size : d.Text1) state.push_back(size->text());
    return state;
}

TEST_F(PrintSettingsDialog, OpenedAgainItShowsWhatANewDialogShows) {
    std::vector<QString> seen;
    // Each opening: what it showed is kept, then the user's acts.
    const auto openAndDo = [&](const std::function<void(FrmParamMT&)>& act) {
        // Capturing by reference is sound because the handler runs inside the call below, while
        // act and seen still exist.
        test::onNextDialog([&](QDialog& dialog) {
            auto& d = static_cast<FrmParamMT&>(dialog);
            seen = shownState(d);
            act(d);
            return d.result();
        });
        return requirement::ShowRequirementPrintSettings(nullptr);
    };
    const auto cancel = [](FrmParamMT& d) { d.Cancel->click(); };
    // Ticks that disable others and a size raised, all left unstored; then stored texts that name
    // no state, the other layout, and back; each opening shows what a new dialog shows.
    store("SortShif", "1");
    EXPECT_FALSE(openAndDo([](FrmParamMT& d) {
        d.Check1[1]->click();
        d.UpDn1_UpClick(0);
        d.Cancel->click();
    }));
    const struct {
        const char* key;
        const char* value;
        int schab;
    } steps[] = {{"Dub", "1", 0}, {"SortShif", "7", 0}, {"Dub", "7", 0}, {"ProdMT", "1", 0}, {"Schrif", "11", 2}, {"ProdMT", "0", 0}};
    // The steps build on each other, since nothing resets the file between them. SortShif was
    // shown ticked from "1" at the first opening; once it is "7", a tick carried over from there
    // would differ from the new dialog's clear box.
    for (const auto& step : steps) {
        store(step.key, step.value);
        setSchab(step.schab);
        // Taken after the store and before the opening, so both dialogs read the same settings;
        // the cancel then leaves them unchanged for the next step.
        const std::vector<QString> fresh = shownState(*open());
        EXPECT_FALSE(openAndDo(cancel));
        EXPECT_EQ(seen, fresh) << step.key << "=" << step.value;
    }
    // Confirmed, it stores what it shows: the box whose text names no state as a new one leaves it.
    EXPECT_TRUE(openAndDo([](FrmParamMT& d) { d.Ok->click(); }));
    EXPECT_EQ(stored("SortShif"), "0");
    EXPECT_EQ(stored("Schrif"), "11");
}

TEST_F(PrintSettingsDialog, AFailedWriteKeepsTheDialogOpen) {
    // Returning true makes the write fail, whatever keys it is given.
    settings::setWriteFailure([](const QStringList&) { return true; });
    const auto d = open();
    d->Check1[2]->click();
    d->Ok_Click();
    EXPECT_FALSE(d->MtPrintOk);
    // Still 0, so the dialog was not accepted and the user can try again.
    EXPECT_EQ(d->result(), 0);
    EXPECT_TRUE(test::messages().lastText().startsWith("Параметры печати не сохранены")) << test::messages().lastText().toStdString();
    EXPECT_EQ(stored("GroupMT"), "<none>");
    settings::setWriteFailure({});
    // The same dialog is confirmed again: the tick made before the failure is still there and is
    // now stored.
    d->Ok_Click();
    EXPECT_TRUE(d->MtPrintOk);
    EXPECT_EQ(stored("GroupMT"), "1");
}

TEST_F(PrintSettingsDialog, HelpWithoutTheManualKeepsTheDialogOpen) {
    const auto d = open();
    d->UpDn1_UpClick(0);
    d->Комманда2->click();
    EXPECT_TRUE(test::messages().lastText().startsWith("Руководство пользователя не найдено"));
    // The unsaved step from 8 to 8,5 survives the failed help call.
    EXPECT_EQ(d->Text1[0]->text(), "8,5");
    EXPECT_FALSE(d->MtPrintOk);
}

}  // namespace
