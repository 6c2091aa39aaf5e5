#pragma once
// Runs the work of one event of the card editor so that no exception reaches the event loop: a
// failure is shown to the user, and the editor stays as it was left.

#include <functional>

namespace cards {

void guarded(const std::function<void()>& work);

}  // namespace cards
