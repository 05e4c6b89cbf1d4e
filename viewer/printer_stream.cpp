#include "printer_stream.h"

#include "default_printer.h"
#include "printer_text_stream.h"
#include "proc_instance.h"
#include "program_end.h"
#include "user.h"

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
