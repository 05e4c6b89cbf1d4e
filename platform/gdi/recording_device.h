// A printer that prints nowhere: fixed metrics, every call written to a log
// that outlives the device, and escapes that can be told to fail.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gdi/device.h"

namespace gdi {

struct RecordingMetrics {
    int charWidth = kFixedCharWidth;    // every character, unless set in widths
    int cellHeight = kFixedCharHeight;  // tmHeight
    int textHeight = kFixedCharHeight;  // the height GetTextExtent gives
    int pageWidth = kFixedPageWidth;    // HORZRES
    int pageHeight = kFixedPageHeight;  // VERTRES
};

// One call on the device. op is "GetDeviceCaps", "GetTextMetrics",
// "GetTextExtent", "GetTextExtentFit" (x: the width allowed, y: the
// width of what fits, result: how many characters fit), "TextOut", "SETABORTPROC", "STARTDOC",
// "NEWFRAME", "ENDDOC", "Abort" or "Release" (the DeleteDC).
struct RecordedCall {
    std::string op;
    int x = 0;
    int y = 0;
    std::string text;  // TextOut and the extents: the characters; STARTDOC: the title
    int result = 0;
};

struct Recording {
    RecordingMetrics metrics;
    std::array<int, 256> widths{};  // 0: metrics.charWidth
    std::vector<RecordedCall> calls;
    // Escapes to fail: escape number and which call of it (1 = first, 0 = every one).
    std::vector<std::pair<int, int>> failures;

    void SetWidth(unsigned char c, int width) { widths[c] = width; }
    void FailEscape(int escape, int nth = 0) { failures.emplace_back(escape, nth); }
    int WidthOf(unsigned char c) const { return widths[c] ? widths[c] : metrics.charWidth; }
    // Only the calls of one kind, in order.
    std::vector<RecordedCall> Calls(const std::string& op) const;
};

class RecordingDevice : public Device {
  public:
    explicit RecordingDevice(std::shared_ptr<Recording> recording);
    ~RecordingDevice() override;

    int Caps(int index) override;
    TEXTMETRIC Metrics() override;
    Extent Measure(std::string_view text) override;
    Fit FitWidth(std::string_view text, int maxWidth) override;
    bool Draw(int x, int y, std::string_view text) override;
    int AcceptAbortProc() override;
    int StartDoc(std::string_view title) override;
    int EndPage() override;
    int EndDoc() override;
    void Abort() override;

  private:
    int Escape(int escape, const char* op, std::string_view text = {});
    void Log(const char* op, int x = 0, int y = 0, std::string_view text = {}, int result = 0);

    std::shared_ptr<Recording> recording_;
    std::array<int, 16> escapeCalls_{};
};

}  // namespace gdi
