/*
 * Checks that a failing command ends in one message to the user and not in an exception that
 * leaves the caller. Each kind of failure in the table is sent through three routes: a direct
 * RunGuarded call, a Qt slot wrapped by Guarded, and a main-menu action. The recorded messages are
 * shared by all routes, so they are cleared before each one.
 */
#include "shell/guard.h"

#include "calc/common.h"
#include "platform/dao/dao.h"
#include "shell/mainmenu.h"
#include "support/testsupport.h"

#include <QAction>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// What a command throws, and the text the user is shown.
struct Failure {
    const char* name;
    std::function<void()> raise;
    const char* shown;
};

// Only the database error gets a prefix and its number. The thrown int carries no text at all, so
// a fixed sentence stands in for it.
const Failure kFailures[] = {
    {"database", [] { throw dao::DaoError(dao::errConversion, QStringLiteral("Несоответствие типов")); },
     "Ошибка базы данных: 3421 Несоответствие типов"},
    {"calculation", [] { throw calc::CalcError(QStringLiteral("Блюдо «Суп» входит само в себя.")); },
     "Блюдо «Суп» входит само в себя."},
    {"other", [] { throw std::runtime_error("нет памяти"); }, "нет памяти"},
    {"not an exception class", [] { throw 7; }, "Непредвиденная ошибка. Команда не выполнена."},
};

// Hands the failure to runCurrent, which takes no arguments. It must be set before the menu action
// runs, since calling an empty std::function throws an error of its own.
std::function<void()> current;
void runCurrent() { current(); }

TEST(Guard, EveryFailureOfACommandIsShownAndTheProgramGoesOn) {
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.name);
        test::messages().clear();
        EXPECT_FALSE(shell::RunGuarded(f.raise));
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(f.shown));

        // A signal's slot: the failure stops at the guard, not in Qt's event loop.
        test::messages().clear();
        QAction action;
        int after = 0;
        QObject::connect(&action, &QAction::triggered, &action, shell::Guarded(f.raise));
        // Qt calls slots in the order of connection, so this one counts only if the failure before
        // it did not break off the signal.
        QObject::connect(&action, &QAction::triggered, &action, [&] { ++after; });
        action.trigger();
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(f.shown));
        EXPECT_EQ(after, 1);

        // A main-menu command used to drop its failure without a word.
        test::messages().clear();
        current = f.raise;
        shell::MenuAction menu;
        menu.kind = shell::ActionKind::Run;
        menu.run = runCurrent;
        shell::RunMenuAction(menu);
        ASSERT_EQ(test::messages().shown.size(), 1u);
        EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(f.shown));
    }
    EXPECT_TRUE(shell::RunGuarded([] {}));
}

TEST(Guard, ASlotGetsTheLeadingArgumentsItTakes) {
    QAction action;
    // An action that is not checkable ignores setChecked, and toggled would not be sent.
    action.setCheckable(true);
    bool seen = false;
    int plain = 0;
    QObject::connect(&action, &QAction::toggled, &action, shell::Guarded([&](bool on) { seen = on; }));
    QObject::connect(&action, &QAction::toggled, &action, shell::Guarded([&] { ++plain; }));
    action.setChecked(true);
    EXPECT_TRUE(seen);
    EXPECT_EQ(plain, 1);
}

}  // namespace
