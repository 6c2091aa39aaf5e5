// A progress text leaves the status bar when its work ends, however it ends.
#include "platform/ui/status.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Both texts that vanish begin with the scope's own text, though the work has added to it since;
// the row count does not begin so, and stays.
TEST(ProgressTextScope, TakesItsTextOffWhenTheWorkEndsAndKeepsAnyOther) {
    {
        const ui::ProgressTextScope scope("Идет создание");
        ui::setStatusText("Идет создание печатной формы...50%");
    }
    EXPECT_EQ(ui::statusText(), QString());

    try {
        const ui::ProgressTextScope scope("Идет заполнение");
        ui::setStatusText("Идет заполнение меню на день...");
        // The throw leaves the block by unwinding, so the scope's destructor has to clear the bar
        // before the handler runs.
        throw std::runtime_error("сбой");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ui::statusText(), QString());

    {
        const ui::ProgressTextScope scope("Идет заполнение");
        ui::setStatusText("Идет заполнение меню на день...");
        ui::setStatusText("Строка: 1. Всего строк: 3. ");
    }
    EXPECT_EQ(ui::statusText(), "Строка: 1. Всего строк: 3. ");
}
