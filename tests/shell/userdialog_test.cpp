/*
 * Drives the login dialog by filling its fields and calling its handlers, then checks what it
 * hands over in login and which user name a later dialog offers. The name travels from one dialog
 * to the next through the settings file, which the fixture puts in a temporary folder so that
 * tests do not see each other's names. The password must not reach that file.
 */
#include "shell/userdialog.h"

#include "platform/settings/settings.h"
#include "support/testsupport.h"

#include <QFile>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class UserDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setFilePath(dir.file("trapevik.ini"));
    }
    // The path is shared by the whole program, so it is cleared here, while dir still exists: the
    // fixture's members are destroyed only after TearDown.
    void TearDown() override { settings::setFilePath({}); }

    // Opens the dialog, types name and password, and presses OK; what the dialog hands over.
    shell::UserLogin confirm(const QString& name, const QString& password) {
        shell::frmLoginMulti d;
        d.txtLogin->setText(name);
        d.txtPassword->setText(password);
        d.cmdOK_Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        return d.login.value_or(shell::UserLogin{});
    }
    // The name is filled in when the dialog is constructed, so a temporary one that is never shown
    // is enough.
    QString shownName() { return shell::frmLoginMulti().txtLogin->text(); }

    test::TempDir dir;
};

TEST_F(UserDialogTest, FirstOpeningOffersTheAdministrator) {
    shell::frmLoginMulti d;
    EXPECT_EQ(d.txtLogin->text(), "Администратор");
    EXPECT_EQ(d.txtPassword->text(), "");
    EXPECT_EQ(d.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.windowTitle(), ui::appTitle());
}

TEST_F(UserDialogTest, OkHandsOverWhatWasTypedAndRemembersOnlyTheName) {
    const shell::UserLogin login = confirm(" Повар ", " тайна ");
    EXPECT_EQ(login.LoginName, " Повар ");
    EXPECT_EQ(login.LoginPassword, " тайна ");
    EXPECT_EQ(shownName(), " Повар ");
    QFile ini(settings::filePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Searched without the blanks that were typed around it, so a trimmed copy of the password
    // would be found as well.
    EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains("тайна"));
    EXPECT_FALSE(settings::HasSetting("User", "Passw"));
}

TEST_F(UserDialogTest, AnEmptyNameIsRememberedAsEmpty) {
    confirm("", "");
    // A stored empty name differs from no stored name, for which the dialog would offer the
    // administrator.
    EXPECT_TRUE(settings::HasSetting("User", "Login"));
    EXPECT_EQ(shownName(), "");
}

TEST_F(UserDialogTest, CancelKeepsTheLastConfirmedName) {
    confirm("Кладовщик", "1");
    for (const bool byEscape : {false, true}) {
        shell::frmLoginMulti d;
        d.txtLogin->setText("Другой");
        if (byEscape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &esc);
        } else {
            d.cmdCancel_Click();
        }
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.login);  // nothing handed over
        EXPECT_EQ(shownName(), "Кладовщик");
    }
}

TEST_F(UserDialogTest, TheCloseBoxHandsOverNothing) {
    shell::frmLoginMulti d;
    // QDialog rejects on closing only while it is visible, so it has to be shown first.
    d.show();
    d.close();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.login);
}

TEST_F(UserDialogTest, ANameThatCannotBeRememberedIsSaidAndStillHandedOver) {
    // A plain file stands where the path needs a folder, so the settings file cannot be created
    // below it.
    QFile blocker(dir.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings::setFilePath(dir.file("blocker/trapevik.ini"));
    const shell::UserLogin login = confirm("Повар", "x");
    EXPECT_TRUE(test::messages().lastText().startsWith("Не удалось запомнить имя пользователя"));
    EXPECT_EQ(login.LoginName, "Повар");
}

}  // namespace
