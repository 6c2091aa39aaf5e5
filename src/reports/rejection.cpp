#include "reports/families.h"

#include "shell/unavailable.h"

namespace reports {

void RunRejectionJournal(shell::Report, std::optional<bool>) { shell::ShowNotAvailable(); }

}  // namespace reports
