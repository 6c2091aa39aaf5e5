#include "reports/families.h"

#include "shell/unavailable.h"

namespace reports {

void RunStoreRegister(shell::Report, std::optional<bool>) { shell::ShowNotAvailable(); }

}  // namespace reports
