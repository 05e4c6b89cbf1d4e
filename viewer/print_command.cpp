#include "print_command.h"

#include "core/io_error.h"
#include "core/proc_instance.h"
#include "core/program_end.h"
#include "gdi/default_printer.h"
#include "printer_text_stream.h"
#include "text_dialog.h"
#include "ui/user.h"
#include "viewer/issue/article_buffer.h"

namespace {

constexpr int kPrintedTextSize = 32767;  // the terminating zero included

// While a print runs, the abort procedure keeps the dialog's buttons live; a
// second "&Print" then only beeps, so that it neither starts a second document
// on the one stream nor overwrites the text being printed.
bool Printing = false;

}  // namespace

void InitPrinterStream() {
    gdi::UseSystemDefaultPrinter();
    PrinterAbortInstance = MakeProcInstance(&PrinterAbortProc, ProgramInstance());
    AddExitProc(ExitPrinterStream);
}

void ExitPrinterStream() {
    FreeProcInstance(PrinterAbortInstance);
    PrinterAbortInstance = nullptr;
}

BOOL PrinterAbortProc(HDC, int) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

void PrintOnDefaultPrinter(const char* text) {
    AssignDefaultPrinter(PrinterStream);
    SetPrintTitle(PrinterStream, "Glimmora");
    OpenPrinterForOutput(PrinterStream);
    io::Check();
    WritePrinterText(PrinterStream, text);
    WritePrinterLineEnd(PrinterStream);
    io::Check();
    WritePrinterLineEnd(PrinterStream);
    io::Check();
    ClosePrinter(PrinterStream);
    io::Check();
}

void PrintText(HWND dialog) {
    if (Printing) {
        MessageBeep(0);
        return;
    }
    Printing = true;
    GetDlgItemText(dialog, kTextBoxId, ArticleBuffer, kPrintedTextSize);
    if (MessageBox(dialog, "Output to printer?", "Glimmora", MB_YESNO | MB_ICONQUESTION) == IDYES)
        PrintOnDefaultPrinter(ArticleBuffer);
    Printing = false;
}
