#pragma once
// A report's run as the user starts it: in a program folder of its own, on a set day, with the
// parameter dialog answered by the test.

#include "calc/common.h"
#include "platform/files/folders.h"
#include "shell/frminput.h"
#include "support/savedbooks.h"
#include "support/testsupport.h"

#include <QDate>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace reporttest {

class ReportRunTest : public ::testing::Test {
protected:
    explicit ReportRunTest(const QDate& today) : today_(today) {}
    void SetUp() override {
        test::messages().clear();
        calc::setClock([d = today_] { return d; });
        files::setProgramFolder(folder.path());
    }
    void TearDown() override {
        test::clearDialogs();
        calc::setClock({});
        files::setProgramFolder({});
    }
    // Answers the next parameter dialog: act sets its controls, then OK.
    static void answer(const std::function<void(shell::frmInput&)>& act) {
        test::onNextDialog([act](QDialog& d) {
            auto& f = static_cast<shell::frmInput&>(d);
            act(f);
            f.bPrint->click();
            return f.result();
        });
    }
    static QStringList saved() { return test::savedWorkbooks(); }
    static QString sheetText(const QString& path) { return test::workbookText(path); }

    test::TempDir folder;

private:
    QDate today_;
};

}  // namespace reporttest
