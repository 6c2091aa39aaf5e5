#include "shell/state.h"

namespace shell {

long long CurrentRecordId = 0;

}  // namespace shell
