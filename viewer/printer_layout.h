// Laying out written text on the printer's pages: runs of text drawn at the
// pen, broken at the right edge of the printable area, tab stops eight average
// character widths apart, line feeds, form feeds and full pages.
#pragma once

#include "printer_text_stream.h"

// Lays out count characters of a piece of text.
void LayOutText(PrinterTextStream& f, const char* text, int count);
// Draws a run of length characters (at least one) at the pen, over as many
// lines as it needs.
void PrintRun(PrinterTextStream& f, const char* run, int length);
// Moves the pen to the start of the next line; a full page ends.
void NewLine(PrinterTextStream& f);
// Before text of that height is drawn: when it would reach below the printable
// area (as after empty lines at the foot of a page), the page ends and the text
// goes to the top of the next. Text at the top of a page stays there.
void FitOnPage(PrinterTextStream& f, int height);
// Ends the page; the pen goes to the top left of the next.
void NewPage(PrinterTextStream& f);
