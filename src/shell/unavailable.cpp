/*
 * Supplies one fixed refusal text and shows it in an information box with OK.
 */
#include "shell/unavailable.h"

#include "platform/ui/messages.h"

namespace shell {

QString NotAvailableText() { return QStringLiteral("Эта возможность недоступна в данной версии программы."); }

void ShowNotAvailable() { ui::msgBox(NotAvailableText(), ui::OkOnly | ui::Information); }

}  // namespace shell
