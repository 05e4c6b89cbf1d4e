/*
 * Puts the two display variables into words for a message, reading the environment afresh on each
 * call.
 */
#include "core/display_env.h"

#include <cstdlib>

namespace display_env {
namespace {

std::string Describe(const char* variable) {
    const char* value = std::getenv(variable);
    // An empty value counts as not set, the same rule as in Set, so the wording of Both agrees
    // with the single phrases.
    if (!value || !*value) return std::string(variable) + " is not set";
    return std::string(variable) + "=\"" + value + "\"";
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

std::string XDisplay() {
    return Describe("DISPLAY");
}

std::string WaylandDisplay() {
    return Describe("WAYLAND_DISPLAY");
}

std::string Both() {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return XDisplay() + " and " + WaylandDisplay();
}

}  // namespace display_env
