/*
 * Checks the toolbar as plain data, without opening a window. ToolbarFor gives for a list kind the
 * buttons with their tips and visibility, the print entries, and the measures of the frame and the
 * combo box, while ToolbarButtons is the one table of buttons behind all kinds. The first two
 * tests compare chosen kinds with fixed values; the last goes through the whole table and checks
 * the pictures.
 */
#include "listwindow/toolbar.h"

#include "platform/ui/icons.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace listwindow;

QStringList keys(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* k : list) out << QString::fromLatin1(k);
    return out;
}

TEST(ListToolbar, VisibleButtonsOfSomeKinds) {
    struct Case {
        int kind;
        QStringList visible;
    } cases[] = {
        {7, keys({"keyAdd", "keyEdit", "keyCopy", "keyDel", "keySepImp", "keyImp", "keyFi", "keyUp", "keyDown", "keySepP"})},
        {11, keys({"keyAdd", "keyEdit", "keyCopy", "keyDel", "keySep", "keyVvesti", "ks", "keyPl", "keySepUD"})},
        {2, keys({"keyAdd", "keyEdit", "keyCopy", "keyDel", "keyImp", "keyFi", "keyExp", "keySEx", "PrintV", "keySep", "keyFind",
                  "SepBlu", "keySepAll", "keyStoimBl", "keySepF", "keyPl", "keySepUD"})},
        {35, keys({"keyAdd", "keyEdit", "keyCopy", "keyDel", "keyFi", "keyPl", "keySepUD"})},
        {66, keys({"keyAdd", "keyEdit", "keyCopy", "keyDel", "keyFi", "keyPl", "keySepUD"})},
    };
    // The lists are compared in order, and separators count as keys too, so moving a button or a
    // separator fails here as well as hiding one.
    for (const Case& c : cases) EXPECT_EQ(ToolbarFor(c.kind).visibleKeys(), c.visible) << c.kind;
    // The size of the table is fixed here, so adding or removing a button means changing this
    // number.
    EXPECT_EQ(ToolbarButtons().size(), 42u);
}

TEST(ListToolbar, TipsPrintEntriesFrameAndCombo) {
    const ToolbarState plan = ToolbarFor(6);
    EXPECT_EQ(plan.button("keyCopy1")->tip, "Копировать день");
    EXPECT_EQ(plan.button("keyDelAll")->tip, "Удалить план-меню");
    EXPECT_EQ(plan.printEntries, keys({"keyPlan", "keyPlanCalc", "keypl", "keyplCalc", "keyCard"}));
    EXPECT_EQ(plan.frameLeft, 5400);
    EXPECT_EQ(plan.comboWidth, 5000);
    EXPECT_TRUE(plan.planPanelVisible);

    const ToolbarState dishes = ToolbarFor(2);
    EXPECT_EQ(dishes.button("keyImp")->tip, "Импорт технологических карт из XML");
    EXPECT_EQ(dishes.button("keyExp")->tip, "Экспорт технологических карт в XML");
    EXPECT_EQ(dishes.printEntries, keys({"keyCard", "keyCalc", "HimSostav"}));
    // Visible and enabled are separate: for the dishes the search button is shown but cannot be
    // pressed at first.
    EXPECT_FALSE(dishes.button("keyFind")->enabled);
    EXPECT_TRUE(dishes.button("keyFind")->visible);
    EXPECT_FALSE(dishes.planPanelVisible);

    EXPECT_EQ(ToolbarFor(8).button("keyDelAll")->tip, "Удалить нормы полностью");
    EXPECT_EQ(ToolbarFor(8).button("keyCopy1")->tip, "Копировать все строки норм");
    EXPECT_EQ(ToolbarFor(13).button("keyper")->tip, "Включить все витамины");
    EXPECT_EQ(ToolbarFor(12).comboWidth, 5900);
    EXPECT_EQ(ToolbarFor(15, 3000).comboWidth, 5930);
    // A kind without a width of its own keeps the designed one.
    EXPECT_EQ(ToolbarFor(0).comboWidth, kDesignedComboWidth);
    EXPECT_EQ(ToolbarFor(24).frameLeft, 1480);

    const ToolbarState meals = ToolbarFor(7);
    EXPECT_FALSE(meals.frameVisible);
    EXPECT_FALSE(meals.button("keyPl")->visible);
    // These kinds show the print button although it has no entries to offer.
    for (int kind : {62, 63}) {
        EXPECT_TRUE(ToolbarFor(kind).button("PrintV")->visible);
        EXPECT_TRUE(ToolbarFor(kind).printEntries.isEmpty());
        EXPECT_EQ(ToolbarFor(kind).frameLeft, 2250);
    }
    EXPECT_TRUE(ToolbarFor(68).button("PrintV1")->visible);
    // PrintV1 takes the place of PrintV here; the picture test below relies on the two not showing
    // together.
    EXPECT_FALSE(ToolbarFor(68).button("PrintV")->visible);
}

// Every button has a picture; two buttons that can show together never share one, except the two
// print buttons, of which a window shows one.
TEST(ListToolbar, EveryButtonHasItsOwnPicture) {
    std::map<QString, QString> keyOfIcon;
    for (const ToolButtonSpec& b : ToolbarButtons()) {
        // Other styles, such as separators, need no picture and are passed over.
        if (b.style != ButtonStyle::Button && b.style != ButtonStyle::DropDown) continue;
        const QString icon = QString::fromLatin1(b.icon);
        EXPECT_FALSE(ui::commandIcon(icon).isNull()) << b.key;
        const QString key = QString::fromLatin1(b.key);
        // emplace keeps the entry already there, so for a picture in use it->second is the first
        // button with it and key the later one. The allowed pairs must therefore be written in the
        // order of the table, and a third button with the same picture fails too.
        const auto [it, fresh] = keyOfIcon.emplace(icon, key);
        const QStringList pair{it->second, key};
        if (!fresh) {
            EXPECT_TRUE(pair == QStringList({"PrintV", "PrintV1"}) || pair == QStringList({"keyDelAll11", "keyDelAll"})) << b.key;
        }
    }
}

}  // namespace
