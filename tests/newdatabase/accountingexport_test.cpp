/*
 * Checks the parameters dialog for the export to 1С: how its period and check boxes are filled,
 * stored and hidden. What a new dialog shows depends on two sources that the tests set before
 * building it, the VestSkl flag of the fresh database and the values kept in a settings file.
 * Ok_Click writes the fields back to those settings, Cancel_Click leaves them alone, and the next
 * dialog starts from what was stored. The last test goes through the menu command, with the dialog
 * answered by a handler queued beforehand.
 */
#include "newdatabase/accountingexport.h"

#include "calc/common.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "shell/mainmenu.h"
#include "shell/mainmenu_commands.h"
#include "shell/unavailable.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QDateEdit>

#include <gtest/gtest.h>

namespace {

using newdatabase::Frm1c;

const QDate kToday(2025, 2, 14);

class AccountingExport : public ::testing::Test {
protected:
    // The program folder, settings path and clock are set through free functions and outlive the
    // fixture, so TearDown resets them in reverse order. The fixed clock makes the default dates
    // predictable.
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
        calc::setClock([] { return kToday; });
    }
    void TearDown() override {
        calc::setClock({});
        settings::setFilePath({});
        files::setProgramFolder({});
    }
    // A flag that is on is written as -1, not 1.
    void setWarehouse(bool on) { fresh.db().execute("UPDATE INF SET VestSkl = ?1", {on ? -1 : 0}); }
    // The fallback text tells a key that was not stored from one stored as 0 or empty.
    static QString stored(const QString& key) { return settings::GetSetting("Settings", key, "<none>"); }

    test::TempDir dir;
    test::FreshDatabase fresh;
};

TEST_F(AccountingExport, FirstUseOffersTodayAndEveryKind) {
    setWarehouse(true);
    Frm1c dialog(fresh.db());
    EXPECT_EQ(dialog.windowTitle(), "Параметры экспорта в 1С");
    EXPECT_EQ(dialog.DTPicker1->date(), kToday);
    EXPECT_EQ(dialog.DTPicker2->date(), kToday);
    for (QCheckBox* box : dialog.Ch1) {
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
        EXPECT_FALSE(box->isHidden());
    }
    EXPECT_EQ(dialog.Ch1[4]->text(), "Меню-требование");
}

TEST_F(AccountingExport, OkStoresThePeriodAndTheKindsCancelStoresNothing) {
    setWarehouse(true);
    // One valid date, one text that is no date and one cleared box: the dialog must take the first
    // and third and fall back to today for the second.
    settings::SaveSettings({{"Settings", "PeriodS", "01.01.2025"}, {"Settings", "PeriodPo", "не дата"}, {"Settings", "Ch1(2)", "0"}});
    {
        Frm1c dialog(fresh.db());
        EXPECT_EQ(dialog.DTPicker1->date(), QDate(2025, 1, 1));
        EXPECT_EQ(dialog.DTPicker2->date(), kToday);  // no date stored: left as it was
        EXPECT_FALSE(dialog.Ch1[2]->isChecked());
        dialog.DTPicker2->setDate(QDate(2025, 1, 31));
        dialog.Ch1[0]->setChecked(false);
        dialog.Ok_Click();
        EXPECT_TRUE(dialog.confirmed);
    }
    EXPECT_EQ(stored("PeriodS"), "01.01.2025");
    EXPECT_EQ(stored("PeriodPo"), "31.01.2025");
    EXPECT_EQ(stored("Ch1(0)"), "0");
    EXPECT_EQ(stored("Ch1(1)"), "1");
    EXPECT_EQ(stored("Ch1(2)"), "0");
    {
        Frm1c dialog(fresh.db());
        dialog.DTPicker1->setDate(QDate(2024, 6, 1));
        dialog.Cancel_Click();
        EXPECT_FALSE(dialog.confirmed);
    }
    EXPECT_EQ(stored("PeriodS"), "01.01.2025");
}

TEST_F(AccountingExport, WithoutStoreAccountingOnlyTheRequirementIsOffered) {
    setWarehouse(false);
    Frm1c dialog(fresh.db());
    for (std::size_t i = 0; i < dialog.Ch1.size(); ++i) {
        // Index 4 is the requirement, the one box left visible and checked; the other boxes are
        // hidden and unchecked, so OK stores 0 for them.
        EXPECT_EQ(dialog.Ch1[i]->isHidden(), i != 4) << i;
        EXPECT_EQ(dialog.Ch1[i]->isChecked(), i == 4) << i;
    }
    dialog.Ok_Click();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stored(QString("Ch1(%1)").arg(i)), i == 4 ? "1" : "0") << i;
}

TEST_F(AccountingExport, TheMenuCommandOpensTheDialogAndThenSaysTheExportIsNotAvailable) {
    setWarehouse(true);
    // The hook is shared by the whole process, so the old one is kept and put back at the end.
    const auto saved = shell::mainCommandHooks().accountingExport;
    shell::mainCommandHooks().accountingExport = newdatabase::ShowAccountingExportParameters;
    for (const bool ok : {true, false}) {
        test::messages().clear();
        bool opened = false;
        test::onNextDialog([&](QDialog& d) {
            auto& dialog = dynamic_cast<Frm1c&>(d);
            opened = true;
            if (ok) dialog.Ok_Click();
            else dialog.Cancel_Click();
            return int(dialog.result());
        });
        shell::mnu1C_Click();
        EXPECT_TRUE(opened);
        if (ok) {
            ASSERT_EQ(test::messages().shown.size(), 1u);
            EXPECT_EQ(test::messages().lastText(), shell::NotAvailableText());
        } else {
            EXPECT_TRUE(test::messages().shown.empty());
        }
    }
    shell::mainCommandHooks().accountingExport = saved;
}

}  // namespace
