// The drivers by name, and the one in use.
#include <cstdio>
#include <string>

#include "core/program_end.h"
#include "core/settings.h"
#include "ui/dialog_manager.h"
#include "ui/driver.h"
#include "ui/qt/qt_display.h"
#include "ui/qt/qt_driver.h"
#include "ui/script/script_driver.h"
#include "ui/user.h"

namespace ui {
namespace {

struct DriverEntry {
    const char* name;
    std::unique_ptr<Driver> (*make)();
    // Ends the program when the driver cannot work here (no display); may be
    // empty.
    void (*requireScreen)();
};

constexpr DriverEntry kDrivers[] = {
    {"qt", &MakeQtDriver, &qt::EndUnlessDisplay},
    {"script", &MakeScriptDriverFromSettings, nullptr},
};

std::unique_ptr<Driver>& Current() {
    static std::unique_ptr<Driver> driver;
    return driver;
}

std::unique_ptr<Driver> MakeNamedDriver(const std::string& name) {
    for (const auto& d : kDrivers)
        if (name == d.name) return d.make();
    std::string known;
    for (const auto& d : kDrivers) known += std::string(known.empty() ? "" : ", ") + d.name;
    std::fprintf(stderr, "GLIMMORA_DRIVER=%s is not a driver; the drivers are: %s\n", name.c_str(),
                 known.c_str());
    Halt(2);
}

// The driver from now on; its message boxes and beeps with it.
void Install(std::unique_ptr<Driver> driver) {
    Current() = std::move(driver);
    if (Current()) InstallMessageBoxHandlers();
}

}  // namespace

Driver& CurrentDriver() {
    if (!Current()) Install(MakeNamedDriver(settings::Driver()));
    return *Current();
}

void UseDriver(std::unique_ptr<Driver> driver) {
    Install(std::move(driver));
}

}  // namespace ui

void StartWindowing() {
    ui::InstallMessageBoxHandlers();
}

void RequireDisplay() {
    for (const auto& d : ui::kDrivers)
        if (settings::Driver() == d.name && d.requireScreen) d.requireScreen();
}
