// One print of a text on the default printer through the printer text stream,
// with an I/O test after the open, after the text with its line end, after the
// second line end and after the close: a failure ends the program with the
// run-time error box.
#pragma once

void PrintOnDefaultPrinter(const char* text);
