// The "&Print" command of the text dialogs and what it needs around the
// printer text stream (printer_text_stream.h): the abort procedure that keeps
// the dialogs live while a page is printed, its callable instance for the
// program's life, and one whole print of a text on the default printer.
#pragma once

#include "gdi/gdi.h"  // HDC

// At start-up, before any print: makes the abort procedure callable and
// registers ExitPrinterStream to run at every end of the program.
void InitPrinterStream();
// At every end of the program: releases the abort procedure's instance.
void ExitPrinterStream();

// The abort procedure: dispatches every message waiting in the program's
// queue, so that the dialogs answer while the printer works; never cancels.
BOOL PrinterAbortProc(HDC dc, int code);

// One print of a text on the default printer through the printer text stream,
// with an I/O test after the open, after the text with its line end, after the
// second line end and after the close: a failure ends the program with the
// run-time error box.
void PrintOnDefaultPrinter(const char* text);

// The "&Print" command (103) of a text dialog: asks "Output to printer?" and
// on Yes prints the text box's text. While a print runs, a second one only
// beeps.
void PrintText(HWND dialog);
