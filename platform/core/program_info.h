// What every program of the project answers the same way on its command line:
// "--help" (a short help on standard output) and "--version" (the program's
// name and the project's version), each only when it is the whole argument
// list, so that every other command line keeps its meaning; and the one-line
// usage message of a program whose command line has a fixed form.
#pragma once

namespace program_info {

// The project's version, as the build gives it ("1.0").
const char* Version();

// When the arguments are exactly "--help" or exactly "--version", prints the
// help text or "NAME VERSION" on standard output and ends the program with
// exit code 0; otherwise does nothing. Runs before anything else of the
// program, so nothing is written to the transcript.
void AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* help);

// "Usage: USAGE" and a pointer to --help on standard error, then the end of the
// program with exit code 2.
[[noreturn]] void UsageError(const char* name, const char* usage);

}  // namespace program_info
