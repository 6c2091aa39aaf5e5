#include "platform/settings/settings.h"

#include "support/diskfaults.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

#include <memory>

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

// Values the file holds already are not written again: the file keeps its own text; a new key,
// even an empty one, or a changed value is written.
TEST_F(SettingsFile, SavingWhatTheFileHoldsLeavesItAsItIs) {
    const QByteArray handWritten = "; заметка\n[User]\nDB = /база.mdb\n";
    {
        QFile f(dir.file("trapevik.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(handWritten);
    }
    const auto text = [&] {
        QFile f(dir.file("trapevik.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(settings::SaveSettings({{"User", "DB", "/база.mdb"}}));
    EXPECT_EQ(text(), handWritten);
    EXPECT_TRUE(settings::SaveSettings({{"User", "DB", "/база.mdb"}, {"mail", "server", ""}}));
    EXPECT_NE(text(), handWritten);
    EXPECT_TRUE(settings::HasSetting("mail", "server"));
    EXPECT_TRUE(settings::SaveSetting("User", "DB", "/другая.mdb"));
    EXPECT_EQ(settings::GetSetting("User", "DB"), "/другая.mdb");
    EXPECT_EQ(settings::GetSetting("mail", "server", "x"), "");
}

// Values enough for a file well over 16 KB, each `width` characters long.
std::vector<settings::Setting> manyValues(const QString& fill, int width) {
    std::vector<settings::Setting> values;
    for (int i = 0; i < 300; ++i)
        values.push_back({"User", QString("ключ%1").arg(i), QString(width, fill[0]) + ", ; \"кавычки\""});
    return values;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A save that meets a real fault of the file system leaves the old file whole on the disk and
// the program reading the old values, says so, and goes through once the fault is gone.
enum class Fault { ReadOnlyFolder, FileSizeLimit, FullDisk };

std::string faultName(Fault f) {
    switch (f) {
    case Fault::ReadOnlyFolder: return "ReadOnlyFolder";
    case Fault::FileSizeLimit: return "FileSizeLimit";
    case Fault::FullDisk: return "FullDisk";
    }
    return {};
}

class SettingsFault : public ::testing::TestWithParam<Fault> {
protected:
    void TearDown() override { settings::setFilePath({}); }
    test::TempDir dir;
};

TEST_P(SettingsFault, LeavesTheOldFileWholeAndTheOldValuesRead) {
    QString folder = dir.path();
    std::unique_ptr<test::SmallDisk> disk;
    if (GetParam() == Fault::FullDisk) {
        folder = dir.file("диск");
        disk = std::make_unique<test::SmallDisk>(folder, 128);
        if (!disk->mounted()) GTEST_SKIP() << disk->why().toStdString();
    }
    const QString path = QDir(folder).filePath("trapevik.ini");
    settings::setFilePath(path);
    ASSERT_TRUE(settings::SaveSettings(manyValues("а", 40)));
    const QByteArray before = bytesOf(path);
    ASSERT_GT(before.size(), 16 * 1024);

    {
        std::unique_ptr<test::ReadOnlyFolder> readOnly;
        std::unique_ptr<test::FileSizeLimit> limit;
        if (GetParam() == Fault::ReadOnlyFolder) {  // the file itself may be written, its folder not
            QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOther | QFile::ReadOther);
            readOnly = std::make_unique<test::ReadOnlyFolder>(folder);
        }
        if (GetParam() == Fault::FileSizeLimit) limit = std::make_unique<test::FileSizeLimit>(before.size());
        if (GetParam() == Fault::FullDisk) {
            ASSERT_TRUE(disk->fill(4096));
        }
        EXPECT_FALSE(settings::SaveSettings(manyValues("б", 60)));
    }
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(QDir(folder).entryList({"trapevik.ini*"}, QDir::Files), QStringList{"trapevik.ini"});
    EXPECT_TRUE(settings::GetSetting("User", "ключ7").startsWith(QString(40, u'а')));

    if (disk) QFile::remove(QDir(folder).filePath("filler"));
    ASSERT_TRUE(settings::SaveSettings(manyValues("б", 60)));
    EXPECT_EQ(settings::GetSetting("User", "ключ7"), QString(60, u'б') + ", ; \"кавычки\"");
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFault,
                         ::testing::Values(Fault::ReadOnlyFolder, Fault::FileSizeLimit, Fault::FullDisk),
                         [](const auto& info) { return faultName(info.param); });

// Lines that cannot be read do not turn a save that wrote the file into a failure, and are
// kept in a copy of the old file.
TEST_F(SettingsFile, AFileWithUnreadableLinesIsSavedAndItsOldTextKept) {
    const QByteArray damaged = "[User]\nDB=/база.mdb\n[Settin\xff\xfe\ngs\n\x01\x02=\n";
    {
        QFile f(dir.file("trapevik.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    EXPECT_TRUE(settings::SaveSetting("Settings", "Округление", "3"));
    EXPECT_EQ(settings::GetSetting("Settings", "Округление"), "3");
    EXPECT_EQ(settings::GetSetting("User", "DB"), "/база.mdb");
    const QStringList copies = QDir(dir.path()).entryList({"trapevik.ini.*.bak"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(bytesOf(dir.file(copies[0])), damaged);
}

// Bytes the program never writes spoil the section line they stand on: the file is damaged, it
// is kept in a copy, and the keys after it are not taken for keys of no section.
TEST_F(SettingsFile, BinaryBytesBeforeASectionMakeTheFileDamaged) {
    const QByteArray damaged = "\x01\x02\xff[User]\nDB=/база.mdb\n[Settings]\nОкругление=2\n";
    {
        QFile f(dir.file("trapevik.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    EXPECT_TRUE(settings::FileDamaged());
    EXPECT_FALSE(settings::HasSetting("User", "DB"));
    EXPECT_TRUE(settings::SaveSetting("Settings", "Округление", "3"));
    EXPECT_FALSE(settings::FileDamaged());
    EXPECT_EQ(settings::GetSetting("Settings", "Округление"), "3");
    EXPECT_FALSE(bytesOf(dir.file("trapevik.ini")).contains("DB="));
    const QStringList copies = QDir(dir.path()).entryList({"trapevik.ini.*.bak"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(bytesOf(dir.file(copies[0])), damaged);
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
