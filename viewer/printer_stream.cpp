// Placeholder until the printer text stream lands.
#include "printer_stream.h"

#include "program_end.h"

void InitPrinterStream() {
    AddExitProc(ExitPrinterStream);
}
void ExitPrinterStream() {}
void PrintText(HWND) {}
