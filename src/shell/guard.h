#pragma once
// The one guard around every entry from the event loop (menu commands, tool-bar buttons, keys,
// timers, dialog buttons). A command that fails shows what failed (a database error with its
// number and description, a calculation error with its text) and the program goes on: no
// exception ever reaches Qt's event loop, and none is swallowed.

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace shell {

// Runs the command. On any exception shows its text through ui::msgBox and returns false.
bool RunGuarded(const std::function<void()>& command);

namespace detail {

// Calls f with as many of the leading arguments as it takes, as Qt does with a slot.
template <class F, class Tuple, std::size_t... I>
void callLeading(const F& f, Tuple& args, std::index_sequence<I...>) {
    if constexpr (std::is_invocable_v<const F&, std::tuple_element_t<I, Tuple>&...>)
        f(std::get<I>(args)...);
    else if constexpr (sizeof...(I) > 0)
        callLeading(f, args, std::make_index_sequence<sizeof...(I) - 1>{});
    else
        static_assert(sizeof...(I) > 0, "the slot takes none of the signal's arguments");
}

}  // namespace detail

// A slot for connect(): the callable wrapped in RunGuarded. It gets as many of the signal's
// arguments as it takes.
template <class F>
auto Guarded(F f) {
    return [f = std::move(f)](const auto&... args) {
        RunGuarded([&] {
            auto all = std::forward_as_tuple(args...);
            detail::callLeading(f, all, std::make_index_sequence<sizeof...(args)>{});
        });
    };
}

}  // namespace shell
