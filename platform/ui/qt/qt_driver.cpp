// Placeholder until the desktop driver lands.
#include "qt_driver.h"

#include <cstdio>
#include <cstdlib>

namespace ui {
std::unique_ptr<Driver> MakeQtDriver() {
    std::fprintf(stderr, "the desktop driver is not built yet; use GLIMMORA_DRIVER=script\n");
    std::exit(1);
}
}  // namespace ui
