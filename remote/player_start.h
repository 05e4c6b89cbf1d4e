// Waiting for a player that the remote has just started. A command given
// right after a track command ("tunectl 1.MOD; tunectl CLOSE" from a shell)
// must find the new player, so the remote that starts one ends only once the
// player answers to its window class, or has ended, or after a bound of two
// seconds. Nobody waits for the remote itself: the reader never does.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace remote {

inline constexpr std::chrono::milliseconds kPlayerStartBound{2000};

// Comes back when a window of className belongs to the process, when the
// process has ended, or after the bound.
void WaitUntilAnswering(pid_t process, const char* className,
                        std::chrono::milliseconds bound = kPlayerStartBound);

}  // namespace remote
