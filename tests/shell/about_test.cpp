/*
 * Checks the texts of the About box and how it finds and starts a system information program. The
 * search is pointed at a temporary folder where a test puts small shell scripts under the names of
 * known programs. A script leaves a mark file, which shows that the program was really run and not
 * just found.
 */
#include "shell/about.h"

#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class AboutTest : public ::testing::Test {
protected:
    // With this folder as the only search path, programs installed on the test machine cannot
    // change the result.
    void SetUp() override { shell::setSysInfoSearchPaths({dir.path()}); }
    void TearDown() override { shell::setSysInfoSearchPaths({}); }

    // A stand-in program that leaves a mark when it runs.
    QString addProgram(const QString& name) {
        const QString path = dir.file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(dir.file(name + ".ran")).toUtf8());
        f.close();
        // Without the owner's execute right the script could not be started.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // The program runs as a separate process, so its mark file is polled for, every 20 ms and for
    // up to 10 seconds. The last look after the loop decides the result.
    static bool waitFor(const QString& path) {
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(path) && t.elapsed() < 10000) QThread::msleep(20);
        return QFile::exists(path);
    }

    test::TempDir dir;
};

TEST_F(AboutTest, ShowsTitleVersionAndPurpose) {
    shell::frmAbout box;
    EXPECT_EQ(box.windowTitle(), "О программе");
    EXPECT_EQ(box.lblTitle->text(), ui::appTitle());
    EXPECT_EQ(box.lblTitle->font().pointSize(), 8);
    EXPECT_EQ(box.lblVersion->text(), QStringLiteral("Версия %1.%2.%3")
                                          .arg(TRAPEVIK_VERSION_MAJOR)
                                          .arg(TRAPEVIK_VERSION_MINOR)
                                          .arg(TRAPEVIK_VERSION_PATCH));
    EXPECT_TRUE(box.lblDescription->text().startsWith(
        "Программа для организации питания и учета продуктов в дошкольных организациях образования Республики "));
}

// The folder is empty here, so the search finds nothing and one plain message takes the place of a
// started program.
TEST_F(AboutTest, WithoutASystemInformationProgramSaysSo) {
    shell::frmAbout box;
    box.StartSysInfo();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), "System Information Is Unavailable At This Time");
    EXPECT_EQ(test::messages().shown.back().buttons, ui::OkOnly);
    EXPECT_EQ(test::messages().shown.back().icon, ui::NoIcon);
}

TEST_F(AboutTest, StartsTheFirstKnownProgramInstalled) {
    // The less preferred program is added first, so the choice of hardinfo cannot come from the
    // order of creation.
    addProgram("gnome-system-monitor");
    const QString preferred = addProgram("hardinfo");
    EXPECT_EQ(shell::FindSysInfoProgram(), preferred);
    shell::frmAbout box;
    box.StartSysInfo();
    EXPECT_TRUE(waitFor(dir.file("hardinfo.ran")));
    EXPECT_TRUE(test::messages().shown.empty());
}

}  // namespace
