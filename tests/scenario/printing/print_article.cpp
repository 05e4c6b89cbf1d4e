// Prints a text file on the default printer through the reader's printer text
// stream, as the print command does once the question box is answered Yes:
//   print_article FILE
// The file's first 32766 characters are printed, as from a full text box.
// The printer is the profile's [windows] device, else the platform's default.
#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/program_end.h"
#include "core/transcript.h"
#include "gdi/default_printer.h"
#include "viewer/print_command.h"
#include "viewer/printer_text_stream.h"

namespace {

constexpr std::size_t kLongestText = 32766;

// The platform's message pump while a page is printed: this program has no
// windows, only Qt's own events.
BOOL PumpEvents(HDC, int) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > kLongestText) text.resize(kLongestText);
    // The text box's text ends at its first zero.
    text.resize(std::char_traits<char>::length(text.c_str()));

    transcript::Start("print_article", argv[1]);
    gdi::UseSystemDefaultPrinter();
    PrinterAbortInstance = PumpEvents;
    PrintOnDefaultPrinter(text.c_str());
    Halt(0);
}
