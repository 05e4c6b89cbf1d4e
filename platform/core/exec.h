// WinExec: starts a program from a command line and does not wait for it.
// The line is split at the first blank; the program name is matched without
// case and without ".EXE" ("TUNECTL" -> tunectl, "WINMOD.EXE" -> winmod) and
// looked up in the folder of the running program, then in ../libexec/glimmora/
// beside it (where the helpers winmod and pbrush are installed), then on PATH
// (relative PATH entries are skipped: never the issue directory). A [programs] entry of the
// profile may name another program for a name (pbrush=eog). The rest of the
// line goes to the program as one argument, unchanged (but for a leading '-',
// which goes as "./-..." so that it is never read as an option); no shell is
// involved.
// The child learns the show mode from GLIMMORA_SHOW. It is started detached,
// without the caller's standard streams, and WinExec comes back as soon as it
// is running (program_start.h).
//
// Writes an "exec" event; with GLIMMORA_EXEC=record nothing is started.
// Gives a value above 31 when the program was started (or recorded with a
// program found), 2 when no program was found, 0 when it could not be started.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/wintypes.h"

UINT WinExec(const char* commandLine, UINT show);

namespace exec {
// "WINMOD.EXE" -> "winmod".
std::string ProgramFileName(std::string_view name);
// The file that a program name of a command line starts, if any.
std::optional<std::string> FindProgram(std::string_view name);
// One of the project's own programs (FILE is its file name, "glimmora-check"):
// beside the running program, else in ../libexec/glimmora/ beside it; never
// from PATH or the profile.
std::optional<std::string> FindOwnProgram(std::string_view file);
// The folder of the running program.
std::string OwnFolder();
// The show mode this program was started with (GLIMMORA_SHOW), SW_SHOWNORMAL
// when it was started some other way.
UINT StartedShowMode();
// The process id of the program that the last WinExec of this process
// started, 0 when it started none.
pid_t LastStartedProcess();
// For a program that ends soon after a WinExec: the programs it starts are
// not waited for by it (as they are by default), but adopted when it ends.
void LeaveStartedProgramsToTheirAdopter();
}  // namespace exec
