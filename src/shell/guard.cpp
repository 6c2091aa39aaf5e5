/*
 * Turns a command's exception into a message box and a false result; the box opens after the
 * command's stack is unwound, with its locals already destroyed.
 */
#include "shell/guard.h"

#include "calc/common.h"
#include "platform/ui/messages.h"

#include <exception>

namespace shell {

bool RunGuarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        ui::msgBox(calc::errorText(e), ui::OkOnly | ui::Exclamation);
    } catch (...) {
        ui::msgBox(QStringLiteral("Непредвиденная ошибка. Команда не выполнена."), ui::OkOnly | ui::Critical);
    }
    return false;
}

}  // namespace shell
