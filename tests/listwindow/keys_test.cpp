/*
 * Checks which action a key gives for a kind of list window and a list number. All three values
 * matter: Delete with kind 19 gives DeleteMaster for list 0 but DeleteDetail for list 1, and a
 * combination without an action gives nullopt.
 */
#include "listwindow/keys.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;
using A = KeyAction;

TEST(ListKeys, TheTableChoosesTheActionByKeyKindAndList) {
    struct Case {
        int key, kind, list;
        std::optional<KeyAction> action;
    } cases[] = {
        {Qt::Key_Insert, 22, 1, A::Add},
        {Qt::Key_Return, 4, 0, A::FocusDetail},
        {Qt::Key_Enter, 4, 1, A::EditDetail},
        {Qt::Key_Return, 2, 1, A::EditMaster},
        {Qt::Key_F9, 4, 0, A::Copy},
        {Qt::Key_Delete, 4, 0, A::DeleteDetail},
        {Qt::Key_Delete, 5, 1, A::DeleteDetail},
        {Qt::Key_Delete, 8, 1, A::DeleteMaster},
        {Qt::Key_Delete, 19, 0, A::DeleteMaster},
        {Qt::Key_Delete, 19, 1, A::DeleteDetail},
        {Qt::Key_Escape, 2, 0, A::FocusFilter},
        {Qt::Key_Escape, 2, 1, A::FocusMaster},
        {Qt::Key_Escape, 22, 0, std::nullopt},
        {Qt::Key_Space, 2, 0, std::nullopt},
    };
    // All cases share this one check, so the printed values tell which case failed.
    for (const Case& c : cases) EXPECT_EQ(ListKeyAction(c.key, c.kind, c.list), c.action) << c.key << " " << c.kind << " " << c.list;
}

}  // namespace
