#include "shell/drivechoice.h"

#include "shell/state.h"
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
        shell::SelectedDrive.clear();
    }
    void TearDown() override {
        shell::setVolumeSource({});
        shell::setCurrentDriveSource({});
        shell::SelectedDrive.clear();
    }
    // Opens the dialog, picks the drive and presses OK; true when it closed.
    bool choose(const QString& drive) {
        shell::frmDrive d;
        d.Drive1->setCurrentIndex(d.Drive1->findData(drive));
        d.OKButton_Click();
        return d.result() == QDialog::Accepted;
    }
    QString preselected() { return shell::frmDrive().Drive1->currentData().toString(); }

    QVector<shell::Volume> volumes;
};

TEST_F(DriveChoiceTest, FirstOpeningShowsTheCurrentDrive) {
    shell::DialogResult = true;
    shell::frmDrive d;
    EXPECT_EQ(d.Drive1->count(), 3);
    EXPECT_EQ(d.Drive1->currentData().toString(), "/");
    EXPECT_EQ(d.Drive1->itemText(1), "STICK (/media/user/STICK)");
    EXPECT_FALSE(shell::DialogResult);
}

TEST_F(DriveChoiceTest, TheLastChoiceIsPreselectedUntilCancelOrItsRemoval) {
    ASSERT_TRUE(choose("/media/user/STICK"));
    EXPECT_TRUE(shell::DialogResult);
    EXPECT_EQ(shell::SelectedDrive, "/media/user/STICK");
    EXPECT_EQ(preselected(), "/media/user/STICK");

    volumes.removeAt(1);  // the stick was pulled out
    EXPECT_EQ(preselected(), "/");

    volumes.insert(1, {"/media/user/STICK", "STICK", true});
    {
        shell::frmDrive d;
        d.CancelButton_Click();
        EXPECT_FALSE(shell::DialogResult);
    }
    EXPECT_EQ(shell::SelectedDrive, "");
    EXPECT_EQ(preselected(), "/");
}

TEST_F(DriveChoiceTest, ADriveThatIsNotReadyIsRefused) {
    ASSERT_TRUE(choose("/"));
    EXPECT_FALSE(choose("/media/cdrom"));
    EXPECT_EQ(test::messages().lastText(),
              "Выбранный диск не существует, либо не готов носитель. Выберите другой диск или нажмите Отмена.");
    EXPECT_EQ(test::messages().shown.back().icon, ui::Exclamation);
    EXPECT_EQ(shell::SelectedDrive, "/");
}

TEST_F(DriveChoiceTest, TheCloseBoxKeepsTheLastChoice) {
    ASSERT_TRUE(choose("/media/user/STICK"));
    shell::frmDrive d;
    d.show();
    d.close();
    EXPECT_FALSE(shell::DialogResult);
    EXPECT_EQ(shell::SelectedDrive, "/media/user/STICK");
}

TEST_F(DriveChoiceTest, TheSystemListsItsVolumes) {
    shell::setVolumeSource({});
    EXPECT_FALSE(shell::MountedVolumes().isEmpty());
}

}  // namespace
