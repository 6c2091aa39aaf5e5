/*
 * Opens the drive selection dialog against a made-up list of volumes and a fixed current drive,
 * both injected before a test and removed after it. The drive accepted last outlives the dialog
 * object, so the tests open one dialog after another and look at what the next one preselects. The
 * fixture therefore clears that memory on both sides of a test. The volume list is read through a
 * lambda, so a test can change it between two openings.
 */
#include "shell/drivechoice.h"

#include "support/testsupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

class DriveChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        volumes = {{"/", "", true}, {"/media/user/STICK", "STICK", true}, {"/media/cdrom", "CD", false}};
        shell::setVolumeSource([this] { return volumes; });
        shell::setCurrentDriveSource([] { return QStringLiteral("/"); });
        // Opens a dialog of its own, so it has to run after both sources are in place; TearDown
        // likewise calls it before removing them.
        forgetLastChoice();
    }
    void TearDown() override {
        forgetLastChoice();
        shell::setVolumeSource({});
        shell::setCurrentDriveSource({});
    }
    // Отмена forgets the drive chosen last in this run.
    static void forgetLastChoice() { shell::frmDrive().CancelButton_Click(); }
    // Opens the dialog, picks the drive and presses OK; the drive the dialog answers with, empty
    // when it stayed open.
    QString choose(const QString& drive) {
        shell::frmDrive d;
        // findData gives -1 for a drive that is not listed, which would leave the box with nothing
        // selected.
        d.Drive1->setCurrentIndex(d.Drive1->findData(drive));
        d.OKButton_Click();
        return d.result() == QDialog::Accepted ? d.chosenDrive() : QString();
    }
    QString preselected() { return shell::frmDrive().Drive1->currentData().toString(); }

    QVector<shell::Volume> volumes;
};

TEST_F(DriveChoiceTest, FirstOpeningShowsTheCurrentDrive) {
    shell::frmDrive d;
    EXPECT_EQ(d.Drive1->count(), 3);
    EXPECT_EQ(d.Drive1->currentData().toString(), "/");
    EXPECT_EQ(d.Drive1->itemText(1), "STICK (/media/user/STICK)");
    EXPECT_EQ(d.chosenDrive(), "");
}

TEST_F(DriveChoiceTest, TheLastChoiceIsPreselectedUntilCancelOrItsRemoval) {
    ASSERT_EQ(choose("/media/user/STICK"), "/media/user/STICK");
    EXPECT_EQ(preselected(), "/media/user/STICK");

    volumes.removeAt(1);  // the stick was pulled out
    // The remembered stick is no longer in the list, so the box falls back to the current drive.
    EXPECT_EQ(preselected(), "/");

    volumes.insert(1, {"/media/user/STICK", "STICK", true});
    {
        shell::frmDrive d;
        d.CancelButton_Click();
        EXPECT_EQ(d.chosenDrive(), "");
    }
    EXPECT_EQ(preselected(), "/");
}

TEST_F(DriveChoiceTest, ADriveThatIsNotReadyIsRefused) {
    ASSERT_EQ(choose("/"), "/");
    EXPECT_EQ(choose("/media/cdrom"), "");
    EXPECT_EQ(test::messages().lastText(),
              "Выбранный диск не существует, либо не готов носитель. Выберите другой диск или нажмите Отмена.");
    EXPECT_EQ(test::messages().shown.back().icon, ui::Exclamation);
    EXPECT_EQ(preselected(), "/");
}

TEST_F(DriveChoiceTest, TheCloseBoxKeepsTheLastChoice) {
    ASSERT_EQ(choose("/media/user/STICK"), "/media/user/STICK");
    {
        shell::frmDrive d;
        d.show();
        d.close();
        EXPECT_EQ(d.chosenDrive(), "");
    }
    EXPECT_EQ(preselected(), "/media/user/STICK");
}

TEST_F(DriveChoiceTest, TheSystemListsItsVolumes) {
    // An empty source takes the fixture's three volumes out of use. What is listed now depends on
    // the machine, so the test asks for no particular volume.
    shell::setVolumeSource({});
    EXPECT_FALSE(shell::MountedVolumes().isEmpty());
}

}  // namespace
