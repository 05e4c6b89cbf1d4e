// The reader hands its identity down to every program it starts, through the
// environment (GLIMMORA_READER="PID STARTTIME"), and the remote passes it on
// to the player it starts. A program that finds it there knows which reader
// its music belongs to; one started by hand finds none.
//
// The start time (clock ticks after boot, as /proc/PID/stat gives it) makes
// the identity exact: a later process that got the same process id is not
// taken for the reader.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

#include "core/settings.h"

namespace reader_process {

struct Identity {
    pid_t pid = 0;
    unsigned long long startTime = 0;
};

inline constexpr const char* kVariable = settings::kReaderVariable;

// Marks this process as the reader for the programs it starts from now on.
void HandDown();
// The reader named in this program's environment, if a well-formed one is.
std::optional<Identity> FromEnvironment();
// Parses "PID STARTTIME"; exposed for tests.
std::optional<Identity> Parse(std::string_view text);
// The start time of a process that is there now (a zombie counts as ended).
std::optional<unsigned long long> StartTime(pid_t pid);
// The same from a process's stat file opened before; nothing when the process
// has ended meanwhile and the file can no longer be read. Exposed for tests.
std::optional<unsigned long long> StartTimeFromStat(int statFd);

}  // namespace reader_process
