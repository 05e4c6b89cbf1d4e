// "glimmora check [--fix-line-ends] [FOLDER]": lists the problems of the issue
// in FOLDER (the current folder when none is given) on standard output, one a
// line as "FILE:LINE: what, and what the reader will do". With
// --fix-line-ends, text files that end their lines with line feeds alone are
// first rewritten with carriage returns, each old file kept as FILE.orig.
//
// Exit codes: 0 the issue is clean, 1 problems were found, 2 the folder holds
// no issue (or the command line is wrong).
#pragma once

#include <string>
#include <vector>

namespace launcher {

// The help of glimmora-check --help.
extern const char* const kCheckHelp;

int RunCheckCommand(const std::vector<std::string>& args);

}  // namespace launcher
