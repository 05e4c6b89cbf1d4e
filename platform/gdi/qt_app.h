// The Qt printer device needs a Qt GUI application (fonts, the print system).
// The desktop driver has one; a program without one (the script driver, tests)
// gets one made here, on the offscreen platform, so that printing never needs
// a display.
#pragma once

namespace gdi {
void EnsureGuiApplication();
}
