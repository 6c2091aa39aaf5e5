#pragma once
// The one message of the commands whose work comes with a later version: the store registers
// and nutrition reports, the program update and the export to an accounting system.

#include <QString>

namespace shell {

QString NotAvailableText();
// Shows NotAvailableText as an information message with the program's title.
void ShowNotAvailable();

}  // namespace shell
