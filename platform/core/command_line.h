// Command lines as the original platform gave them to a program: one text.
#pragma once

#include <string>
#include <string_view>

// The command line after the program name: the arguments joined by blanks.
std::string JoinedCommandLine(int argc, char** argv);

// The first parameter: leading characters with codes 1 to 32 are skipped, and
// the parameter runs up to the first character with a code of 32 or below or
// the end of the line. Codes from 128 up belong to it.
std::string_view FirstParameter(std::string_view commandLine);
