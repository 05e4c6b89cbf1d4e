// Starting a program detached from the one that starts it. The program is
// spawned in one step into a session of its own; the starter waits for it by
// its process id (never for any child) once it ends (child_reaper.h), so it
// leaves no zombie and the starter's other children stay theirs to wait for.
// It never holds the starter's standard streams:
// - its standard input is /dev/null;
// - its standard output and error stay where the starter's go when that is a
//   terminal, a file or a device; a pipe or a socket (which a caller of the
//   starter may be reading until every writer is gone) is replaced by the log
//   of started programs, $XDG_STATE_HOME/glimmora/programs.log
//   (~/.local/state/glimmora/programs.log), or /dev/null when that cannot be
//   opened;
// - no other descriptor of the starter reaches it.
// StartDetached comes back as soon as the program is executing; a program
// that cannot be executed is not started, and why is written where its error
// stream would have gone.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace program_start {

// The log of started programs, from XDG_STATE_HOME (when absolute) or HOME;
// empty when neither gives a place.
std::string LogPath();

// True when a stream of the starter may be handed to a started program as it
// is (a terminal, a file, a device), false for a pipe, a socket or a closed
// stream.
bool StreamMayBeKept(int fd);

// Starts program with argv and env (as execve takes them). Gives the process
// id of the started program, 0 when it could not be started.
pid_t StartDetached(const std::string& program, const std::vector<std::string>& argv,
                    const std::vector<std::string>& env);

// For a program that ends soon after it has started another (the music
// remote): what it starts is not waited for here, but adopted, and its end
// seen, by whoever adopts orphans once this program has ended.
void LeaveStartedProgramsToTheirAdopter();

}  // namespace program_start
