// The printer text stream: a text output stream whose output goes to the
// default printer instead of a file. Written text passes through a buffer of
// 128 characters; each full buffer, and what is left at the end of every write,
// is laid out in lines and pages (printer_layout.h). Errors go to the program's
// pending I/O error: 230 no device context, 232 a printing step failed.
#pragma once

#include "gdi/gdi.h"

inline constexpr int kPrinterBufferSize = 128;
inline constexpr int kPrintTitleLength = 31;
inline constexpr int kNoPrinter = 230;
inline constexpr int kPrinterFault = 232;

enum class PrinterStreamMode { Closed, Output };

struct PrinterTextStream {
    PrinterStreamMode Mode = PrinterStreamMode::Closed;
    HDC DC = 0;                              // 0: no device context
    char Title[kPrintTitleLength + 1] = {};  // empty: no title
    char Buffer[kPrinterBufferSize] = {};
    int BufferEnd = 0;  // characters in Buffer
    int CurX = 0;       // the pen, in device units from the top left
    int CurY = 0;
    int PageWidth = 0;
    int PageHeight = 0;
    int LineHeight = 0;  // the tallest text on the current line, 0 for none
    int Status = 0;      // 0, or 232 once a printing step failed
};

// The one stream of the program.
extern PrinterTextStream PrinterStream;

// The callable instance of the abort procedure (made by InitPrinterStream, see
// print_command.h) that the open registers with the printer.
extern ABORTPROC PrinterAbortInstance;

// Assigns the stream to the default printer ([windows] device of the profile)
// and creates its device context; 230 pending when there is none.
void AssignDefaultPrinter(PrinterTextStream& f);
// The title of the next document: its first 31 characters; empty for none.
void SetPrintTitle(PrinterTextStream& f, const char* title);
// Opens for output: registers the abort procedure and starts the document;
// 232 replaces the pending code when either fails.
void OpenPrinterForOutput(PrinterTextStream& f);
// Writes every character of text up to its zero.
void WritePrinterText(PrinterTextStream& f, const char* text);
// Writes a line end (carriage return, line feed).
void WritePrinterLineEnd(PrinterTextStream& f);
// Lays out what is left, ends the last page and the document, and releases
// the device context.
void ClosePrinter(PrinterTextStream& f);

// Splits the next comma-separated field off a profile value: the field begins
// at position, its comma becomes its end, and position moves past the comma
// and the blanks behind it; at the end of the value it stays there.
char* NextField(char*& position);
