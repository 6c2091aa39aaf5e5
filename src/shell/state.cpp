#include "shell/state.h"

namespace shell {

int CurrentListCode = 0;
long long CurrentRecordId = 0;

}  // namespace shell
