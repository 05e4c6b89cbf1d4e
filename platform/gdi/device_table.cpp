#include <array>

#include "core/ascii_case.h"
#include "gdi/device.h"
#include "gdi/pdf_output.h"
#include "gdi/qt_printer_device.h"
#include "gdi/recording_device.h"

namespace gdi {
namespace {

DeviceFactory& Override() {
    static DeviceFactory factory;
    return factory;
}

std::unique_ptr<Device> MakeRecording(const PrinterName&) {
    return std::make_unique<RecordingDevice>(std::make_shared<Recording>());
}

std::unique_ptr<Device> MakePdf(const PrinterName& name) {
    return MakePdfDevice(*PdfTargetFor(name.driver, name.port));
}

std::unique_ptr<Device> MakeQueue(const PrinterName& name) {
    return MakeQueueDevice(name.device);
}

struct Entry {
    std::string_view driver;
    std::unique_ptr<Device> (*make)(const PrinterName&);
};

// Drivers by name. A driver not listed prints into a PDF when its port names
// one, else on the CUPS queue named by the device.
constexpr std::array kDrivers{
    Entry{kRecordingDriver, MakeRecording},
    Entry{"PDF", MakePdf},
};

}  // namespace

std::unique_ptr<Device> MakeDevice(const PrinterName& name) {
    if (Override()) return Override()(name);
    if (name.driver.empty()) return nullptr;
    for (const Entry& entry : kDrivers)
        if (EqualNoCase(entry.driver, name.driver)) return entry.make(name);
    if (PdfTargetFor(name.driver, name.port)) return MakePdf(name);
    return MakeQueue(name);
}

void SetDeviceOverride(DeviceFactory factory) {
    Override() = std::move(factory);
}

}  // namespace gdi
