/*
 * Diverts message boxes to standard error: SayRunTimeErrorsInWords installs InWords as the box
 * handler, and InWords picks out run-time errors by their text and has RunTimeErrorWords put the
 * code into words.
 */
#include "tool_messages.h"

#include <cstdio>

#include "core/message_box.h"

namespace launcher {
namespace {

const char* toolName = "glimmora";

int InWords(HWND, const char* text, const char*, UINT) {
    int code = 0;
    // "Runtime error 2 at ..." gives code 2; a text that does not begin this way is printed as it
    // stands.
    if (text && std::sscanf(text, "Runtime error %d at", &code) == 1)
        std::fprintf(stderr, "%s: the issue cannot be read: %s.\n", toolName,
                     RunTimeErrorWords(code).c_str());
    else
        std::fprintf(stderr, "%s: %s\n", toolName, text ? text : "");
    return IDOK;
}

}  // namespace

std::string RunTimeErrorWords(int code) {
    switch (code) {
        case 2:
            return "a file it needs is not there, or leads out of the issue folder";
        case 3:
            return "a folder it needs is not there";
        case 4:
            return "too many files are open";
        case 5:
            return "a file it needs may not be read";
        case 100:
            return "a file it needs cannot be read to its end";
        case 203:
            return "there is not enough memory";
        default:
            return "error " + std::to_string(code);
    }
}

void SayRunTimeErrorsInWords(const char* tool) {
    // Only the pointer is kept, so the string must outlive every later box.
    toolName = tool;
    SetMessageBoxHandler(InWords);
}

}  // namespace launcher
