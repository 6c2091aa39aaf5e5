// The main menu's "Параметры автозаказа": the dialog's OK saves and starts the automatic order.

#include "autoorder/autoorder.h"
#include "autoorderfixture.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace autoordertest;

namespace {

int press(QDialog& dialog, const QString& caption) {
    for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->text() == caption) b->click();
    return dialog.result();
}

TEST(ParametersDialogTest, WithoutEaterTypesOnAllowanceTheDialogNeverShows) {
    test::messages().clear();
    OrderDb s;
    s.eaterType(s.menuType(QStringLiteral("Сад")), QStringLiteral("Дети"), false);
    bool shown = false;
    test::onNextDialog([&](QDialog&) { shown = true; return 0; });
    autoorder::ShowAutoOrderParameters();
    test::clearDialogs();
    EXPECT_FALSE(shown);
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Для создания параметров автоматического заказа необходимо сначала внести данные о плане-меню."));
}

TEST(ParametersDialogTest, OkSavesAndStartsTheOrderCancelKeepsTheStoredParameters) {
    test::messages().clear();
    OrderDb s;
    const long long menu = s.menuType(QStringLiteral("Сад"));
    s.parameters(menu, 3, {{s.eaterType(menu, QStringLiteral("Дети")), 10}}, 0);

    test::onNextDialog([](QDialog& d) { return press(d, QStringLiteral("Отмена")); });
    autoorder::ShowAutoOrderParameters();
    EXPECT_TRUE(test::messages().shown.empty());  // nothing changed: no question
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT count(*) FROM AVTZAK1")), 0);
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT kol FROM AVTZAK_POINT")), 10);

    test::onNextDialog([](QDialog& d) { return press(d, QStringLiteral("OK")); });
    autoorder::ShowAutoOrderParameters();
    EXPECT_EQ(s.numberOf(QStringLiteral("SELECT kol FROM AVTZAK_POINT")), 10);
    // The order is due but the plan-menu is empty.
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Невозможно выполнить автоматический заказ продуктов питания, так как не заполнен справочник "
                             "\"План-меню\"."));
}

}  // namespace
