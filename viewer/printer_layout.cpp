/*
 * Places text by moving a pen kept in the stream: LayOutText cuts the text at control characters,
 * PrintRun draws the pieces between them and breaks what is too wide. Pen and line height last
 * from call to call, so one line may be built from several pieces. A page change that fails is
 * only noted in the stream's status.
 */
#include "printer_layout.h"

namespace {

constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kFormFeed = 12;
constexpr char kCarriageReturn = 13;
constexpr int kTabColumns = 8;

int Width(DWORD extent) {
    return LOWORD(extent);
}
int Height(DWORD extent) {
    return HIWORD(extent);
}

void EndRun(PrinterTextStream& f, const char* start, const char* end) {
    if (end > start) PrintRun(f, start, static_cast<int>(end - start));
}

void Tab(PrinterTextStream& f) {
    TEXTMETRIC tm;
    GetTextMetrics(f.DC, &tm);
    // With t = 80, a pen at 100 goes to 160, and so does one at 79.
    int t = kTabColumns * tm.tmAveCharWidth;
    // The smallest multiple of t greater than CurX + 1.
    if (t > 0) f.CurX = f.CurX + t - ((f.CurX + t + 1) % t) + 1;
    if (f.CurX > f.PageWidth) NewLine(f);
}

}  // namespace

void LayOutText(PrinterTextStream& f, const char* text, int count) {
    const char* run = text;
    const char* end = text + count;
    for (const char* p = text; p < end; ++p) {
        switch (*p) {
            case kTab:
                EndRun(f, run, p);
                Tab(f);
                break;
            // Ends the run without moving the pen; the line feed does that, so the pair gives one
            // new line.
            case kCarriageReturn:
                EndRun(f, run, p);
                break;
            case kLineFeed:
                EndRun(f, run, p);
                NewLine(f);
                break;
            case kFormFeed:
                EndRun(f, run, p);
                NewPage(f);
                break;
            default:
                continue;
        }
        run = p + 1;
    }
    EndRun(f, run, end);
}

void PrintRun(PrinterTextStream& f, const char* run, int length) {
    while (length > 0) {
        // The break falls behind the last character that still fits, found in
        // one measurement of the whole run.
        int n = 0;
        DWORD extent = GetTextExtentFit(f.DC, run, length, f.PageWidth - f.CurX, &n);
        // A character wider than the whole line: drawn alone on its line, cut
        // at the edge of the page, rather than starting new lines without end.
        if (n == 0 && f.CurX == 0) {
            n = 1;
            extent = GetTextExtent(f.DC, run, n);
        }
        if (Height(extent) > f.LineHeight) f.LineHeight = Height(extent);
        if (n > 0) {
            FitOnPage(f, Height(extent));
            TextOut(f.DC, f.CurX, f.CurY, run, n);
        }
        run += n;
        length -= n;
        // Text left over means the line is full. When nothing fitted behind earlier text, n is 0
        // and the same text is tried again from the left edge.
        if (length > 0)
            NewLine(f);
        else
            f.CurX += Width(extent);
    }
}

void NewLine(PrinterTextStream& f) {
    f.CurX = 0;
    if (f.LineHeight != 0) {
        f.CurY += f.LineHeight;
    } else {
        TEXTMETRIC tm;
        GetTextMetrics(f.DC, &tm);
        f.CurY += tm.tmHeight;
    }
    // LineHeight still belongs to the line just ended, so it is reset only afterwards. With a page
    // height of 1000 and lines of 40, the page ends once CurY passes 920.
    if (static_cast<long long>(f.CurY) > static_cast<long long>(f.PageHeight) - 2LL * f.LineHeight)
        NewPage(f);
    f.LineHeight = 0;
}

void FitOnPage(PrinterTextStream& f, int height) {
    if (f.CurY > 0 && static_cast<long long>(f.CurY) + height > f.PageHeight) NewPage(f);
}

void NewPage(PrinterTextStream& f) {
    f.CurX = 0;
    f.CurY = 0;
    if (Escape(f.DC, NEWFRAME, 0, nullptr, nullptr) <= 0) f.Status = kPrinterFault;
}
