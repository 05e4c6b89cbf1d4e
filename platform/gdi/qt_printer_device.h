// The printer device on Qt's print system: a CUPS queue of the system, or a PDF
// file (Qt GUI's PDF writer alone; no print support is loaded for it). It
// draws in the printer's default font, a 10-point fixed-pitch font, and counts
// in device units (the printer's dots; 300 per inch for a PDF), inside the
// printable area of the default page size. Each NEWFRAME ends one
// page, so a document of n NEWFRAMEs has n pages, blank ones included.
#pragma once

#include <memory>
#include <string>

#include "gdi/device.h"
#include "gdi/pdf_output.h"

namespace gdi {

// nullptr when the system has no queue of that name, or Qt's print support
// cannot be loaded (queue_printer.h).
std::unique_ptr<Device> MakeQueueDevice(const std::string& queue);
std::unique_ptr<Device> MakePdfDevice(const PdfTarget& target);

}  // namespace gdi
