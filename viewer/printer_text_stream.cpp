#include "printer_text_stream.h"

#include <cstring>
#include <string>

#include "core/io_error.h"
#include "core/profile.h"
#include "gdi/ansi.h"
#include "gdi/print_failure.h"
#include "printer_layout.h"

PrinterTextStream PrinterStream;
ABORTPROC PrinterAbortInstance = nullptr;

namespace {

// The printer as the profile names it ("device,driver,port"), for the line
// that a failed print writes on standard error.
std::string PrinterNamed;

// What failed, for the run-time error's line: the printer, and the device's
// reason (the file or queue, and the system's word) where it gave one.
std::string PrintFailure() {
    std::string reason = gdi::TakePrintFailure();
    std::string printer =
        PrinterNamed.empty() ? "the default printer" : "the printer " + PrinterNamed;
    return "Printing on " + printer + " failed" + (reason.empty() ? "." : ": " + reason);
}

// What a text file gives for a write or close of a stream that is not open.
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForOutput = 105;

// The buffer goes to the layout; gives the stream's status.
int OutputStep(PrinterTextStream& f) {
    LayOutText(f, f.Buffer, f.BufferEnd);
    f.BufferEnd = 0;
    return f.Status;
}

void Write(PrinterTextStream& f, const char* text) {
    if (io::Pending() != 0) return;
    if (f.Mode != PrinterStreamMode::Output) {
        io::Fail(kFileNotOpenForOutput);
        return;
    }
    for (const char* p = text; *p; ++p) {
        f.Buffer[f.BufferEnd++] = *p;
        if (f.BufferEnd == kPrinterBufferSize) {
            if (int status = OutputStep(f)) io::Fail(status, PrintFailure());
        }
    }
    // A write that failed keeps what is left in the buffer.
    if (io::Pending() == 0) {
        if (int status = OutputStep(f)) io::Fail(status, PrintFailure());
    }
}

}  // namespace

void SetPrintTitle(PrinterTextStream& f, const char* title) {
    std::size_t n = std::strlen(title);
    if (n > kPrintTitleLength) n = kPrintTitleLength;
    std::memcpy(f.Title, title, n);
    f.Title[n] = '\0';
}

void OpenPrinterForOutput(PrinterTextStream& f) {
    f.BufferEnd = 0;
    int status = Escape(f.DC, SETABORTPROC, 0, AbortProcData(PrinterAbortInstance), nullptr);
    if (status > 0) {
        int length = static_cast<int>(std::strlen(f.Title));
        status = Escape(f.DC, STARTDOC, length, f.Title, nullptr);
    }
    f.Status = status > 0 ? 0 : kPrinterFault;
    f.Title[0] = '\0';
    f.CurX = 0;
    f.CurY = 0;
    f.PageWidth = GetDeviceCaps(f.DC, HORZRES);
    f.PageHeight = GetDeviceCaps(f.DC, VERTRES);
    f.LineHeight = 0;
    if (f.Status == 0)
        f.Mode = PrinterStreamMode::Output;
    else
        io::SetPending(f.Status, PrintFailure());
}

void WritePrinterText(PrinterTextStream& f, const char* text) {
    Write(f, text);
}

void WritePrinterLineEnd(PrinterTextStream& f) {
    Write(f, "\r\n");
}

void ClosePrinter(PrinterTextStream& f) {
    if (f.Mode != PrinterStreamMode::Output) {
        io::Fail(kFileNotOpen);
        return;
    }
    if (int status = OutputStep(f)) io::Fail(status, PrintFailure());
    NewPage(f);
    if (Escape(f.DC, ENDDOC, 0, nullptr, nullptr) <= 0) f.Status = kPrinterFault;
    DeleteDC(f.DC);
    f.DC = 0;
    f.Mode = PrinterStreamMode::Closed;
    if (f.Status != 0) io::Fail(f.Status, PrintFailure());
}

namespace {
constexpr int kDeviceValueSize = 80;  // at most 79 characters and the zero
}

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
    PrinterNamed = value;
    char* position = value;
    char* device = NextField(position);
    char* driver = NextField(position);
    char* port = NextField(position);

    // A device context left by an open that failed is not carried over.
    if (f.DC != 0) DeleteDC(f.DC);
    f = PrinterTextStream{};
    f.DC = CreateDC(driver, device, port, nullptr);
    if (f.DC == 0) io::Fail(kNoPrinter, PrintFailure());
}
