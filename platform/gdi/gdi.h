// The printing operations of the platform layer, by their platform names:
// printer device contexts, their size and font metrics, drawing text, and the
// escapes that register the abort procedure and start, page and end a document.
// A device context is a small non-zero handle; 0 stands for none.
#pragma once

#include "core/wintypes.h"

using HDC = WORD;

// GetDeviceCaps indexes: printable width and height in device units.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;

// Escapes. Each gives a positive result on success, 0 or below on failure.
inline constexpr int NEWFRAME = 1;
inline constexpr int SETABORTPROC = 9;
inline constexpr int STARTDOC = 10;
inline constexpr int ENDDOC = 11;

// Failure results of the escapes: a general error, and a job that the abort
// procedure cancelled.
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;

// Called by the platform from inside NEWFRAME and ENDDOC while it prints; the
// job goes on while it answers TRUE.
using ABORTPROC = BOOL (*)(HDC, int);

struct TEXTMETRIC {
    int tmHeight = 0;  // the height of a character cell
    int tmAscent = 0;
    int tmDescent = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// A device context for the printer named by driver, device and port (see
// device.h for which device each names); 0 when there is none.
HDC CreateDC(const char* driver, const char* device, const char* port, const void* initData);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Width (low word) and height (high word) of the first count characters of text.
DWORD GetTextExtent(HDC dc, const char* text, int count);
// The break of a line in one measurement: *fit becomes the largest n <= count
// whose GetTextExtent is at most maxExtent wide (0 when none is), and the
// result is GetTextExtent of those n characters. Without a device: 0 and 0.
DWORD GetTextExtentFit(HDC dc, const char* text, int count, int maxExtent, int* fit);
// Draws the first count characters with the top left of their cells at x, y.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
// SETABORTPROC: in is the procedure (AbortProcData). STARTDOC: in is the
// document title, count its length. NEWFRAME and ENDDOC take no input.
int Escape(HDC dc, int escape, int count, const void* in, void* out);

// The input of SETABORTPROC.
inline const void* AbortProcData(ABORTPROC proc) {
    return reinterpret_cast<const void*>(proc);
}
