// The display that a desktop program is told to open, by the environment
// variables DISPLAY (an X server) and WAYLAND_DISPLAY (a Wayland compositor),
// in words for the message that says no display could be opened.
#pragma once

#include <string>

namespace display_env {

// "DISPLAY=\":1\"", or "DISPLAY is not set"; the same for WAYLAND_DISPLAY.
std::string XDisplay();
std::string WaylandDisplay();
// Both in one phrase: "neither DISPLAY nor WAYLAND_DISPLAY is set", or
// "DISPLAY=\":1\" and WAYLAND_DISPLAY is not set".
std::string Both();

}  // namespace display_env
