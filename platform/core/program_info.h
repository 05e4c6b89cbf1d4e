// What every program of the project answers the same way on its command line:
// "--help" (a short help on standard output) and "--version" (the program's
// name and the project's version), each only when it is the whole argument
// list, so that every other command line keeps its meaning; and the one-line
// usage message of a program whose command line has a fixed form.
#pragma once

#include <optional>

namespace program_info {

// The project's version, as the build gives it ("1.0").
const char* Version();

// When the arguments are exactly "--help" or exactly "--version", prints the
// help text or "NAME VERSION" on standard output and gives the exit code for
// main to end with (0, or 1 when standard output could not be written);
// otherwise does nothing and gives none. Runs before anything else of the
// program, so nothing is written to the transcript:
//   if (auto done = program_info::AnswerHelpOrVersion(argc, argv, NAME, HELP)) return *done;
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* help);

// "Usage: USAGE" and a pointer to --help on standard error; gives the exit
// code 2 for main to end with.
int UsageError(const char* name, const char* usage);

}  // namespace program_info
