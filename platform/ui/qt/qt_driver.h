// The desktop driver: real windows on Qt 6 Widgets (X11, Wayland, or Qt's
// offscreen platform), with the dialog font, the 3-D look and the icons.
#pragma once

#include <memory>

#include "ui/driver.h"

namespace ui {
std::unique_ptr<Driver> MakeQtDriver();
}
