/*
 * Keeps a process-wide table from handles to printer devices and carries out each printing call on
 * the device behind its handle. CreateDC fills the table and DeleteDC empties it; the calls
 * between them look the device up and answer with a failure value when the handle is unknown.
 * Creating, drawing and the document escapes also write a "print" event with their result,
 * failures included, while the measuring calls write none.
 */
#include "gdi/gdi.h"

#include <map>
#include <memory>
#include <string>

#include "core/transcript.h"
#include "gdi/device.h"

namespace {

struct Context {
    std::unique_ptr<gdi::Device> device;
    ABORTPROC abortProc = nullptr;
};

// The table owns the devices, so erasing an entry destroys its device.
std::map<HDC, Context>& Contexts() {
    static std::map<HDC, Context> contexts;
    return contexts;
}

gdi::Device* DeviceOf(HDC dc) {
    auto it = Contexts().find(dc);
    return it == Contexts().end() ? nullptr : it->second.device.get();
}

// Handles count upwards and wrap after 65535; 0, which stands for none, and handles still in use
// are skipped.
HDC FreeHandle() {
    static HDC next = 0;
    do {
        ++next;
    } while (next == 0 || Contexts().count(next) != 0);
    return next;
}

// A null text or a count of zero or less becomes an empty view, so devices never see a negative
// length.
std::string_view Text(const char* text, int count) {
    return text && count > 0 ? std::string_view(text, static_cast<std::size_t>(count))
                             : std::string_view();
}

// Keeps the low 16 bits of each side: 300 wide and 50 high gives 0x0032012C.
DWORD Packed(gdi::Extent e) {
    return static_cast<DWORD>(e.width & 0xFFFF) | (static_cast<DWORD>(e.height & 0xFFFF) << 16);
}

void Event(const char* op, int result) {
    transcript::Event("print").utf8("op", op).number("result", result).emit();
}

// The platform calls the abort procedure while it prints a page and before it
// ends the document; a FALSE answer cancels the job.
bool GoOn(HDC dc) {
    // The index operator would add an entry without a device for an unknown handle, so callers
    // must have found the device first.
    Context& context = Contexts()[dc];
    if (context.abortProc == nullptr || context.abortProc(dc, 0)) return true;
    context.device->Abort();
    return false;
}

}  // namespace

HDC CreateDC(const char* driver, const char* device, const char* port, const void*) {
    gdi::PrinterName name{driver ? driver : "", device ? device : "", port ? port : ""};
    std::unique_ptr<gdi::Device> dev = gdi::MakeDevice(name);
    HDC dc = 0;
    if (dev) {
        dc = FreeHandle();
        Contexts()[dc].device = std::move(dev);
    }
    transcript::Event("print")
        .utf8("op", "CreateDC")
        .text("driver", name.driver)
        .text("device", name.device)
        .text("port", name.port)
        .number("result", dc)
        .emit();
    return dc;
}

BOOL DeleteDC(HDC dc) {
    BOOL result = Contexts().erase(dc) ? TRUE : FALSE;
    Event("DeleteDC", result);
    return result;
}

int GetDeviceCaps(HDC dc, int index) {
    gdi::Device* device = DeviceOf(dc);
    return device ? device->Caps(index) : 0;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    gdi::Device* device = DeviceOf(dc);
    if (device == nullptr || metrics == nullptr) return FALSE;
    *metrics = device->Metrics();
    return TRUE;
}

DWORD GetTextExtent(HDC dc, const char* text, int count) {
    gdi::Device* device = DeviceOf(dc);
    if (device == nullptr) return 0;
    return Packed(device->Measure(Text(text, count)));
}

DWORD GetTextExtentFit(HDC dc, const char* text, int count, int maxExtent, int* fit) {
    gdi::Device* device = DeviceOf(dc);
    // Set before the device check, so that the caller reads 0 when there is no device.
    if (fit) *fit = 0;
    if (device == nullptr) return 0;
    gdi::Fit found = device->FitWidth(Text(text, count), maxExtent);
    if (fit) *fit = found.count;
    return Packed(found.extent);
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    gdi::Device* device = DeviceOf(dc);
    std::string_view t = Text(text, count);
    BOOL result = device && device->Draw(x, y, t) ? TRUE : FALSE;
    transcript::Event("print")
        .utf8("op", "TextOut")
        .number("x", x)
        .number("y", y)
        .text("text", t)
        .number("result", result)
        .emit();
    return result;
}

int Escape(HDC dc, int escape, int count, const void* in, void*) {
    gdi::Device* device = DeviceOf(dc);
    switch (escape) {
        case SETABORTPROC: {
            if (device == nullptr) return SP_ERROR;
            int result = device->AcceptAbortProc();
            // The procedure is kept only when the device accepts it; GoOn calls it later.
            if (result > 0)
                Contexts()[dc].abortProc = reinterpret_cast<ABORTPROC>(const_cast<void*>(in));
            return result;
        }
        case STARTDOC: {
            std::string_view title = Text(static_cast<const char*>(in), count);
            int result = device ? device->StartDoc(title) : SP_ERROR;
            transcript::Event("print")
                .utf8("op", "STARTDOC")
                .text("title", title)
                .number("result", result)
                .emit();
            return result;
        }
        case NEWFRAME: {
            int result = device ? device->EndPage() : SP_ERROR;
            // The page is ended first and the procedure asked afterwards; a page that failed keeps
            // its own error and asks nothing.
            if (result > 0 && !GoOn(dc)) result = SP_APPABORT;
            Event("NEWFRAME", result);
            return result;
        }
        case ENDDOC: {
            int result = SP_ERROR;
            // Asked before EndDoc, because a cancelled job must reach Abort instead of being
            // completed.
            if (device) result = GoOn(dc) ? device->EndDoc() : SP_APPABORT;
            Event("ENDDOC", result);
            return result;
        }
        default:
            return 0;
    }
}
