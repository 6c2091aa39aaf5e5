/*
 * Runs the passed work and turns a thrown error into a critical message box, then returns
 * normally.
 */
#include "cards/guard.h"

#include "platform/dao/dao.h"
#include "platform/ui/messages.h"

namespace cards {

void guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const dao::DaoError& e) {
        // The description goes in last, so a "%1" inside it stays as text.
        ui::msgBox(QStringLiteral("Ошибка базы данных %1: %2").arg(e.number()).arg(e.description()),
                   ui::OkOnly | ui::Critical, ui::appTitle());
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromUtf8(e.what()), ui::OkOnly | ui::Critical, ui::appTitle());
    }
}

}  // namespace cards
