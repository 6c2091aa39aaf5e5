#pragma once
// Under callgrind (tests/bench/countinstructions.sh), the instructions of one piece of work are
// dumped under a label of its own: "<benchmark's arguments> <piece>", the arguments without a
// space. Elsewhere the requests do nothing.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(label) static_cast<void>(label)
#endif

#include <string>

namespace benchdata {

template <class Work>
auto counted(const std::string& arguments, const char* piece, Work&& work) {
    CALLGRIND_ZERO_STATS;
    auto result = work();
    const std::string label = arguments + " " + piece;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    return result;
}

}  // namespace benchdata
