/*
 * Joins the program's arguments into one text, and cuts the first parameter out of a text as a
 * view that is valid only as long as the caller's text.
 */
#include "core/command_line.h"

namespace {
bool Separator(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u <= 32;
}
}  // namespace

std::string JoinedCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

std::string_view FirstParameter(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && Separator(line[start]) && line[start] != '\0') ++start;
    // A zero byte ends the skipping above and this loop at once, so the parameter is then empty.
    std::size_t end = start;
    while (end < line.size() && !Separator(line[end])) ++end;
    return line.substr(start, end - start);
}
