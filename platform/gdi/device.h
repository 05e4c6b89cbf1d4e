// The printer devices behind the device contexts, and the table that chooses
// one for a driver name.
//
// Devices, by the driver and port of CreateDC:
//   driver "RECORD"                 the recording device with the fixed metrics
//                                   below: prints nowhere
//   driver "PDF", or a port "PDF:", the Qt printer device writing a PDF file; see
//   "PDF:path" or "path.pdf"        pdf_output.h for where
//   driver empty                    none: CreateDC gives 0
//   any other driver                the Qt printer device on the CUPS queue named
//                                   by device; none when there is no such queue
// Driver names and the "PDF:" prefix are matched without regard to case.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gdi/gdi.h"

namespace gdi {

struct PrinterName {
    std::string driver;
    std::string device;
    std::string port;
};

struct Extent {
    int width = 0;
    int height = 0;
};

// How much of a text fits in a width: the count of its first characters, and
// their extent.
struct Fit {
    int count = 0;
    Extent extent;
};

// One printer: its page, font and drawing, and the document it prints.
class Device {
  public:
    virtual ~Device() = default;
    virtual int Caps(int index) = 0;
    virtual TEXTMETRIC Metrics() = 0;
    virtual Extent Measure(std::string_view text) = 0;
    // The largest n whose first n characters Measure at most maxWidth wide
    // (0 when none do), found as taking characters off the end one by one and
    // measuring again would find it, but in one measurement of the text; the
    // extent is that Measure gives for those n characters.
    virtual Fit FitWidth(std::string_view text, int maxWidth) = 0;
    virtual bool Draw(int x, int y, std::string_view text) = 0;
    // The escapes: positive on success.
    virtual int AcceptAbortProc() { return 1; }
    virtual int StartDoc(std::string_view title) = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
    // The abort procedure cancelled the job.
    virtual void Abort() = 0;
};

using DeviceFactory = std::function<std::unique_ptr<Device>(const PrinterName&)>;

// The device for a printer name, from the table above; nullptr for none.
std::unique_ptr<Device> MakeDevice(const PrinterName& name);

// Tests: every CreateDC asks this factory instead of the table (nullptr: the
// table again).
void SetDeviceOverride(DeviceFactory factory);

// The driver name of the recording device, and its fixed metrics: a page of
// 80 columns and 60 lines of a 10-pitch font at 300 dots per inch.
inline constexpr std::string_view kRecordingDriver = "RECORD";
inline constexpr int kFixedCharWidth = 30;
inline constexpr int kFixedCharHeight = 50;
inline constexpr int kFixedPageWidth = 2400;
inline constexpr int kFixedPageHeight = 3000;

}  // namespace gdi
