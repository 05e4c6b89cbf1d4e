/*
 * Empties the message queue whenever the abort procedure is called during a print, and ties the
 * callable instance of that procedure to the life of the program.
 */
#include "printer_stream.h"

#include "core/proc_instance.h"
#include "core/program_end.h"
#include "gdi/default_printer.h"
#include "printer_text_stream.h"
#include "ui/user.h"

BOOL PrinterAbortProc(HDC, int) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

void InitPrinterStream() {
    gdi::UseSystemDefaultPrinter();
    PrinterAbortInstance = MakeProcInstance(&PrinterAbortProc, ProgramInstance());
    AddExitProc(ExitPrinterStream);
}

void ExitPrinterStream() {
    FreeProcInstance(PrinterAbortInstance);
    PrinterAbortInstance = nullptr;
}
