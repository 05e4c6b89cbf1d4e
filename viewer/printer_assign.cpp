/*
 * Reads the default printer from the profile, splits the entry into its fields and gives the
 * stream a new device context.
 */
#include "core/io_error.h"
#include "core/profile.h"
#include "gdi/ansi.h"
#include "printer_text_stream.h"

namespace {
constexpr int kDeviceValueSize = 80;  // at most 79 characters and the zero
}

// Cuts the value in place: "A,B, C" gives "A", "B" and "C" in three calls, and a missing field
// comes out empty.
char* NextField(char*& position) {
    char* field = position;
    while (*position != '\0' && *position != ',') position = AnsiNext(position);
    if (*position == ',') {
        char* comma = position;
        position = AnsiNext(position);
        *comma = '\0';
        while (*position == ' ') position = AnsiNext(position);
    }
    return field;
}

void AssignDefaultPrinter(PrinterTextStream& f) {
    char value[kDeviceValueSize];
    GetProfileString("windows", "device", "", value, kDeviceValueSize);
    char* position = value;
    char* device = NextField(position);
    char* driver = NextField(position);
    char* port = NextField(position);

    // A device context left by an open that failed is not carried over.
    if (f.DC != 0) DeleteDC(f.DC);
    // Clears the title too, so a title has to be set after this.
    f = PrinterTextStream{};
    f.DC = CreateDC(driver, device, port, nullptr);
    if (f.DC == 0) io::Fail(kNoPrinter);
}
