#pragma once
// A program stopped at a chosen moment, as by a power cut: for the tests of what a kill leaves.

#include <functional>

namespace test {

// Runs `child` in a forked process until it writes a byte to the descriptor it is given, then
// kills it there. True when the child was ready and the kill ended it.
bool killedWhenReady(const std::function<void(int readyFd)>& child);

// In a forked child: a user's rights alone, as a user without the system's rights has them. A
// process of root takes on the user "nobody" for good; another process is such a user already.
// False when the system refuses.
bool withoutRootsRights();

// The user a process of root takes on.
constexpr unsigned kNobody = 65534;

}  // namespace test
