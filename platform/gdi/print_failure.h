// Why the last print failed, in words, as far as the printer device knows:
// the file or queue it printed to and the system's reason ("the PDF file
// /home/a/x.pdf cannot be written: No space left on device"). The printer
// text stream puts it into the line that its run-time error writes.
#pragma once

#include <string>

namespace gdi {

// Keeps the reason of a failure; a later one replaces it.
void NotePrintFailure(std::string reason);
// Gives the kept reason (empty when none was kept) and forgets it.
std::string TakePrintFailure();

}  // namespace gdi
