#pragma once
// What the list-window tests share: the program folder, a fresh database, the main window with
// the list window registered, and the window services put back afterwards.

#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/shellfixture.h"
#include "shell/windows.h"
#include "support/testsupport.h"
#include "shell/startupsettings.h"

#include <gtest/gtest.h>

namespace listwindow {

class ListWindowFixture : public ::testing::Test {
protected:
    // The main window of a started program; the window clock reads 1 March 2024, 10:00.
    void openMainWindow() {
        shell::changeSettings([&](shell::StartupSettings& s) {
            s.PortionMassTitle = "Масса порции";
            s.MainCaption = "Трапевик";
            s.DbOpened = true;
        });
        main = new shell::frmMain;
        RegisterListWindow();
        Services() = ListWindowServices{};
        Services().now = [] { return QDateTime(QDate(2024, 3, 1), QTime(10, 0)); };
    }
    // The list codes and the filled reference books, without a main window: for the commands that
    // work on the database alone.
    void fillWithoutWindow() {
        test::fillReferenceBooks(db());
        test::messages().clear();
    }
    void TearDown() override {
        shell::RegisterWindowFactory(shell::WindowKind::ListWindow, {});
        shelltest::closeEveryWindow();
        Services() = ListWindowServices{};
        Services().now = [] { return QDateTime::currentDateTime(); };
    }
    // Opens the list of a code as the program does and gives the window that came forward.
    frmSprav* open(int code) {
        shell::ShowListWindow(code);
        return dynamic_cast<frmSprav*>(main->activeChild());
    }

    dao::Database& db() { return fresh.db(); }
    // A number the query gives, as a whole number.
    long long scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toLongLong(); }

    shelltest::ProgramFolder folder;
    test::FreshDatabase fresh;
    shell::frmMain* main = nullptr;
};

}  // namespace listwindow
