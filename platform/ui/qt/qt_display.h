// Whether the desktop driver can open a display, tested before Qt is started
// (Qt would abort the program without one). Qt tries, in this order, a Wayland
// compositor (when WAYLAND_DISPLAY is set or the session is a Wayland one) and
// an X server; QT_QPA_PLATFORM, when set, chooses the platforms itself, and a
// platform that needs no display (offscreen, minimal, vnc, ...) always does.
#pragma once

#include <optional>
#include <string>

namespace ui::qt {

// Nothing when a display can be opened; else what was tried and failed, in
// words ("DISPLAY=\":5\" names no X server that answers").
std::optional<std::string> DisplayProblem();

// Ends the program when there is no display: Qt would abort it. One line on
// standard error (and an "error" event) says what was tried and that
// GLIMMORA_DRIVER=script runs without a display; the exit code is 1.
void EndUnlessDisplay();

}  // namespace ui::qt
