/*
 * Computes a printer's answers from the shared Recording and appends each call to its log. Queries
 * take their sizes from the recording's metrics and per-character widths, while the document steps
 * go through Escape, which picks success or failure from the configured failure list. The
 * Recording is shared, so a caller that keeps its own reference can read the log after the device
 * is gone.
 */
#include "gdi/recording_device.h"

namespace gdi {

std::vector<RecordedCall> Recording::Calls(const std::string& op) const {
    std::vector<RecordedCall> out;
    for (const auto& call : calls)
        if (call.op == op) out.push_back(call);
    return out;
}

void RecordingDevice::Log(const char* op, int x, int y, std::string_view text, int result) {
    RecordedCall call;
    call.op = op;
    call.x = x;
    call.y = y;
    call.text = std::string(text);
    call.result = result;
    recording_->calls.push_back(std::move(call));
}

RecordingDevice::RecordingDevice(std::shared_ptr<Recording> recording)
    : recording_(std::move(recording)) {}

RecordingDevice::~RecordingDevice() {
    Log("Release");
}

int RecordingDevice::Caps(int index) {
    int value = 0;
    if (index == HORZRES) value = recording_->metrics.pageWidth;
    if (index == VERTRES) value = recording_->metrics.pageHeight;
    Log("GetDeviceCaps", index, 0, {}, value);
    return value;
}

TEXTMETRIC RecordingDevice::Metrics() {
    const RecordingMetrics& m = recording_->metrics;
    TEXTMETRIC tm;
    tm.tmHeight = m.cellHeight;
    // Integer division rounds the ascent down and the descent takes the rest, so the two add up to
    // tmHeight: a height of 16 gives 12 and 4.
    tm.tmAscent = m.cellHeight * 4 / 5;
    tm.tmDescent = m.cellHeight - tm.tmAscent;
    tm.tmAveCharWidth = m.charWidth;
    tm.tmMaxCharWidth = m.charWidth;
    for (int w : recording_->widths)
        if (w > tm.tmMaxCharWidth) tm.tmMaxCharWidth = w;
    Log("GetTextMetrics");
    return tm;
}

Extent RecordingDevice::Measure(std::string_view text) {
    Extent e{0, recording_->metrics.textHeight};
    for (unsigned char c : text) e.width += recording_->WidthOf(c);
    Log("GetTextExtent", e.width, e.height, text);
    return e;
}

Fit RecordingDevice::FitWidth(std::string_view text, int maxWidth) {
    Fit fit{0, {0, recording_->metrics.textHeight}};
    int width = 0;
    // The last prefix that fits wins. With characters 10 wide and maxWidth 25, "abc" gives widths
    // 0, 10, 20 and 30, so the count is 2 and the width 20.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        if (width <= maxWidth) fit = {static_cast<int>(n), {width, fit.extent.height}};
        if (n < text.size()) width += recording_->WidthOf(static_cast<unsigned char>(text[n]));
    }
    Log("GetTextExtentFit", maxWidth, fit.extent.width, text, fit.count);
    return fit;
}

bool RecordingDevice::Draw(int x, int y, std::string_view text) {
    Log("TextOut", x, y, text, 1);
    return true;
}

int RecordingDevice::Escape(int escape, const char* op, std::string_view text) {
    // The count is raised first, so it starts at 1 as in the failure list: an entry with 2 fails
    // the second call alone. Escape numbers sixteen apart share a counter.
    int nth = ++escapeCalls_[static_cast<std::size_t>(escape) % escapeCalls_.size()];
    int result = 1;
    for (auto [e, which] : recording_->failures)
        if (e == escape && (which == 0 || which == nth)) result = SP_ERROR;
    Log(op, 0, 0, text, result);
    return result;
}

int RecordingDevice::AcceptAbortProc() {
    return Escape(SETABORTPROC, "SETABORTPROC");
}
int RecordingDevice::StartDoc(std::string_view title) {
    return Escape(STARTDOC, "STARTDOC", title);
}
int RecordingDevice::EndPage() {
    return Escape(NEWFRAME, "NEWFRAME");
}
int RecordingDevice::EndDoc() {
    return Escape(ENDDOC, "ENDDOC");
}
void RecordingDevice::Abort() {
    Log("Abort");
}

}  // namespace gdi
