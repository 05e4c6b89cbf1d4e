// The tools (check, export) use the reader's own code to read an issue; where
// that code would end the program with its run-time error box, the tool says
// what went wrong in words on standard error instead of the box's text.
#pragma once

#include <string>

namespace launcher {

// The words for a run-time error code of the reader ("the file is not there").
std::string RunTimeErrorWords(int code);

// From now on a box of the reader's code is written as "TOOL: words" on
// standard error; a run-time error box as what its code means.
void SayRunTimeErrorsInWords(const char* tool);

}  // namespace launcher
