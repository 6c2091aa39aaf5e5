#include "app/listcommands.h"

#include <memory>

namespace app {

void InstallListCommands() { listwindow::SetListCommands(std::make_unique<ProgramListCommands>()); }

}  // namespace app
