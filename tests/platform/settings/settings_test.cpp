#include "platform/settings/settings.h"

#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { settings::setFilePath(dir.file("trapevik.ini")); }
    void TearDown() override { settings::setFilePath({}); }
    test::TempDir dir;
};

TEST_F(SettingsFile, KeepsTextsBySectionAndKeyAndTellsMissingFromEmpty) {
    EXPECT_EQ(settings::GetSetting("User", "DB", "по умолчанию"), "по умолчанию");
    EXPECT_FALSE(settings::HasSetting("User", "DB"));
    ASSERT_TRUE(settings::SaveSetting("Settings", "Округление", "3"));
    ASSERT_TRUE(settings::SaveSetting("User", "DB", "/дом/база, копия.mdb"));
    ASSERT_TRUE(settings::SaveSetting("mail", "server", ""));
    EXPECT_EQ(settings::GetSetting("Settings", "Округление"), "3");
    EXPECT_EQ(settings::GetSetting("User", "DB"), "/дом/база, копия.mdb");
    EXPECT_TRUE(settings::HasSetting("mail", "server"));
    EXPECT_EQ(settings::GetSetting("mail", "server", "x"), "");
    EXPECT_EQ(settings::GetSetting("Settings", "DB", "нет"), "нет");  // sections are apart
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsAFailure) {
    QFile blocker(dir.file("занято"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings::setFilePath(dir.file("занято/trapevik.ini"));  // a file stands where the folder should be
    EXPECT_FALSE(settings::SaveSetting("User", "Passw", "x"));
}

TEST(SettingsYesNo, ReadsTrueFalseAndNumbers) {
    struct Case {
        const char* text;
        bool ok;
        bool yes;
    } cases[] = {{"True", true, true}, {"False", true, false}, {"1", true, true}, {"0", true, false},
                 {"-1", true, true},   {"2", true, true},      {"", false, false}, {"да", false, false}};
    for (const Case& c : cases) {
        bool ok = false;
        const bool yes = settings::readYesNo(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(yes, c.yes) << c.text;
        }
    }
}

}  // namespace
