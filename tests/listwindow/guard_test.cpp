#include "calc/common.h"
#include "listwindow/frmsprav.h"
#include "listwindow/services.h"
#include "platform/dao/dao.h"
#include "shell/listcodes.h"
#include "support/testsupport.h"
#include "windowfixture.h"

#include <QAction>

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
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Ошибка базы данных: 3421 Несоответствие типов"));
    print->trigger();
    EXPECT_EQ(printed, 2);

    test::messages().clear();
    ASSERT_TRUE(w->printEntry(QStringLiteral("keyCard")));
    w->printEntry(QStringLiteral("keyCard"))->trigger();
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Блюдо входит само в себя."));
    EXPECT_EQ(dynamic_cast<frmSprav*>(main->activeChild()), w);
}

}  // namespace
