/*
 * Hands out the one RunState, built at the first call.
 */
#include "shell/runstate.h"

namespace shell {

RunState& runState() {
    static RunState state;
    return state;
}

}  // namespace shell
