/*
 * Tests the startup password at two levels: the functions that store and check it, and the dialogs
 * through which a user enters, sets or removes it. The fixture gives a test a program folder of
 * its own, and stored() reads the raw setting, so what is kept can be told from what the check
 * accepts. The dialog tests set the text of a field, click the button and then look at the
 * dialog's result, the recorded messages and the password that still passes. The table-driven test
 * starts from a known password, so a refused change shows as the old one still passing.
 */
#include "shell/login.h"

#include "platform/crypto/password.h"
#include "shellfixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using shell::frmLogin;
using shell::frmLogin2;

QString stored() { return settings::GetSetting("User", "Passw"); }

class StartupPassword : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so a password stored by one test does
    // not reach the next.
    shelltest::ProgramFolder folder;
};

TEST_F(StartupPassword, IsKeptAsASaltedHashAndCheckedWithBlanksAtTheEndsIgnored) {
    EXPECT_FALSE(shell::StartupPasswordSet());
    ASSERT_TRUE(shell::StoreStartupPassword(" Секрет "));
    EXPECT_TRUE(shell::StartupPasswordSet());
    EXPECT_TRUE(crypto::isPasswordHash(stored()));
    EXPECT_FALSE(stored().contains("Секрет"));
    EXPECT_TRUE(shell::CheckStartupPassword("Секрет"));
    EXPECT_TRUE(shell::CheckStartupPassword("   Секрет  "));
    // Only blanks at the ends are forgiven; a difference in case alone still fails.
    EXPECT_FALSE(shell::CheckStartupPassword("секрет"));
    ASSERT_TRUE(shell::StoreStartupPassword("   "));  // blanks remove the password
    // Removing the password leaves its key in the settings, so the presence of the key does not
    // mean that a password is set.
    EXPECT_TRUE(settings::HasSetting("User", "Passw"));
    EXPECT_FALSE(shell::StartupPasswordSet());
}

TEST_F(StartupPassword, APlainPasswordOfAnOlderVersionPassesAndIsThenHashed) {
    // Written past StoreStartupPassword, so the value lies there unhashed. A wrong entry must
    // leave it as it is; the first right one replaces it with a hash that accepts the same
    // password.
    settings::SaveSetting("User", "Passw", "старый");
    EXPECT_FALSE(shell::CheckStartupPassword("новый"));
    EXPECT_EQ(stored(), "старый");
    EXPECT_TRUE(shell::CheckStartupPassword(" старый"));
    EXPECT_TRUE(crypto::isPasswordHash(stored()));
    EXPECT_TRUE(shell::CheckStartupPassword("старый"));
}

TEST_F(StartupPassword, TheCheckAsksAgainUntilRightOrCancelled) {
    ASSERT_TRUE(shell::StoreStartupPassword("пароль"));
    frmLogin login;
    EXPECT_EQ(login.windowTitle(), "Трапевик");
    for (int i = 0; i < 10; ++i) {
        login.txtPassword->setText("ПАРОЛЬ");
        login.cmdOK->click();
    }
    EXPECT_EQ(test::messages().shown.size(), 10u);
    EXPECT_EQ(test::messages().lastText(), "Неверный пароль, введите заново!");
    EXPECT_EQ(test::messages().shown.back().icon, ui::Critical);
    EXPECT_FALSE(login.Ok);
    // The refused text stays selected, so typing again replaces it.
    EXPECT_EQ(login.txtPassword->selectedText(), "ПАРОЛЬ");
    login.txtPassword->setText("пароль ");
    login.cmdOK->click();
    EXPECT_TRUE(login.Ok);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(login.txtPassword->text().isEmpty());  // not kept after the check

    frmLogin cancelled;
    cancelled.cmdCancel->click();
    EXPECT_FALSE(cancelled.Ok);
    EXPECT_EQ(stored().isEmpty(), false);
}

struct SetCase {
    const char* name;
    const char* entry;
    const char* confirmation;  // null: the confirmation is cancelled
    bool blockWrite;
    const char* message;       // null: none
    const char* storedAfter;   // the password that passes afterwards; "" when none is set
};

class SettingThePassword : public StartupPassword, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SettingThePassword, StoresOnlyAConfirmedEntry) {
    const SetCase& c = GetParam();
    ASSERT_TRUE(shell::StoreStartupPassword("прежний"));
    // Remembered before the path is redirected and put back after the click, so the checks below
    // read the file that holds the old password.
    const QString settingsFile = settings::filePath();
    if (c.blockWrite) {
        // A file stands where the folder of the settings should be, so nothing can be written.
        QFile blocker(folder.file("занято"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        settings::setFilePath(folder.file("занято/trapevik.ini"));
    }
    frmLogin login(nullptr, shell::PasswordMode::SetNew);
    // Set up before the click, because the confirmation opens while the click is being handled.
    // Both returns must be int, or the lambda's return type could not be deduced.
    test::onNextDialog([&](QDialog& d) {
        auto& confirm = static_cast<frmLogin2&>(d);
        EXPECT_EQ(confirm.windowTitle(), "Подтверждение пароля");
        EXPECT_EQ(confirm.cmdOK->text(), "ОК");
        if (!c.confirmation) return int(QDialog::Rejected);
        confirm.txtPassword->setText(QString::fromUtf8(c.confirmation));
        confirm.cmdOK->click();
        return confirm.result();
    });
    login.txtPassword->setText(QString::fromUtf8(c.entry));
    login.cmdOK->click();
    settings::setFilePath(settingsFile);

    if (c.message) {
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(c.message));
    } else {
        EXPECT_TRUE(test::messages().shown.empty());
    }
    const QString after = QString::fromUtf8(c.storedAfter);
    EXPECT_EQ(shell::StartupPasswordSet(), !after.isEmpty());
    if (!after.isEmpty()) {
        EXPECT_TRUE(shell::CheckStartupPassword(after));
    }
    // Ok means that the change was carried out, removal included: it is true for the empty result
    // and false where "прежний" still passes.
    EXPECT_EQ(login.Ok, after != "прежний");
}

const SetCase kSetCases[] = {
    {"TwoEqualEntries", "новый", "новый", false, "Пароль установлен.", "новый"},
    {"BlanksAtTheEndsAreIgnoredOnBothSides", " новый", "новый  ", false, "Пароль установлен.", "новый"},
    {"TwoEmptyEntriesRemoveIt", "", "", false, "Пароль снят.", ""},
    {"DifferentEntries", "новый", "новей", false, "Повторный ввод неверен.", "прежний"},
    {"CancelledConfirmationStoresNothing", "", nullptr, false, nullptr, "прежний"},
    {"AFailedWriteIsReportedAsAFailure", "новый", "новый", true, "Не удалось сохранить пароль. Пароль не изменен.", "прежний"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingThePassword, ::testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
