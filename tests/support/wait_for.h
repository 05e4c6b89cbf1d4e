// Waiting for something that another process or thread brings about: the
// condition is tested at once and then every few milliseconds until it holds
// or the time is up. Tests wait with this instead of sleeping a fixed time.
#pragma once

#include <chrono>
#include <functional>

// True as soon as the condition holds; false when it still does not hold
// once the timeout has passed (it is tested one last time then).
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
             std::chrono::milliseconds every = std::chrono::milliseconds(5));
