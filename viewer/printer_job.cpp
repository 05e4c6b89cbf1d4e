/*
 * Prints one text as a document of its own; assigning comes first because it resets the stream,
 * and the title must stand before the open.
 */
#include "printer_job.h"

#include "core/io_error.h"
#include "printer_text_stream.h"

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
