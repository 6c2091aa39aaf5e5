/*
 * Checks that an error thrown by a command, a window factory or a record source reaches the user
 * as a message and does not end the program. Each test makes one of these fail on purpose, clears
 * the recorded messages first so that the text read belongs to that failure, and then looks at the
 * state of the window.
 */
#include "calc/common.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "platform/dao/dao.h"
#include "shell/listcodes.h"
#include "shell/windows.h"
#include "support/testsupport.h"
#include "windowfixture.h"

#include <QAction>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

class ListGuard : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        test::fillReferenceBooks(fresh.db());
    }
};

// A tool-bar command or a print entry that fails shows what failed; the window stays open and
// answers the next command.
TEST_F(ListGuard, AFailingCommandIsShownAndTheWindowGoesOn) {
    int printed = 0;
    Services().bPrint_Click = [&](frmSprav&) {
        // Just the first call throws. The second has to come through, and printed reaching 2 shows
        // that the window still answers after the error.
        if (++printed == 1) throw dao::DaoError(dao::errConversion, QStringLiteral("Несоответствие типов"));
    };
    Services().Toolbar1_ButtonMenuClick = [](frmSprav&, const QString&) {
        throw calc::CalcError(QStringLiteral("Блюдо входит само в себя."));
    };
    frmSprav* w = open(shell::ListCodeProducts);
    ASSERT_TRUE(w);
    test::messages().clear();
    QAction* print = w->findChild<QAction*>(QStringLiteral("PrintV1"));
    ASSERT_TRUE(print);
    print->trigger();
    // A database error is shown with its number, here 3421, between the prefix and its text; the
    // calculation error further down shows its text alone.
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Ошибка базы данных: 3421 Несоответствие типов"));
    print->trigger();
    EXPECT_EQ(printed, 2);

    test::messages().clear();
    ASSERT_TRUE(w->printEntry(QStringLiteral("keyCard")));
    w->printEntry(QStringLiteral("keyCard"))->trigger();
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Блюдо входит само в себя."));
    EXPECT_EQ(dynamic_cast<frmSprav*>(main->activeChild()), w);
}

// A window that cannot be made says why and stays closed.
TEST_F(ListGuard, AWindowThatFailsToOpenSaysWhy) {
    shell::RegisterWindowFactory(shell::WindowKind::ListWindow, [](int) -> shell::ChildWindow* {
        throw dao::DaoError(dao::errConversion, QStringLiteral("Несоответствие типов"));
    });
    test::messages().clear();
    EXPECT_EQ(open(shell::ListCodeProducts), nullptr);
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Ошибка базы данных: 3421 Несоответствие типов"));
}

// A record source that fails used to give an empty list without a word.
TEST_F(ListGuard, ARecordSourceThatFailsSaysWhyAndShowsNoRows) {
    frmSprav* w = open(shell::ListCodeSuppliers);
    ASSERT_TRUE(w);
    // The list must hold rows before the failure, or the empty list at the end would prove
    // nothing.
    ASSERT_GT(w->Спр->topLevelItemCount(), 0);
    w->layout().RecordSource = QStringLiteral("SELECT * FROM supplier_gone");
    test::messages().clear();
    w->ref();
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Ошибка базы данных: ")))
        << test::messages().lastText().toStdString();
    EXPECT_EQ(w->Спр->topLevelItemCount(), 0);
}

}  // namespace
