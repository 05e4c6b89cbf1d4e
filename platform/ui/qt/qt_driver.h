// The desktop driver: real windows on Qt 6 Widgets.
#pragma once

#include <memory>

#include "driver.h"

namespace ui {
std::unique_ptr<Driver> MakeQtDriver();
}
