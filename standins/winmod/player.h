// The player: plays one module, looping, and answers to its window of class
// "WINMOD": WM_COMMAND 203 stops (the position is kept), 202 plays on from
// there (no harm while playing), WM_CLOSE ends it, and so does the
// destruction of its window by another program. It has no visible window.
//
// Writes "player" events (state "playing", "stopped", "closed"; file), an
// "audio" event when its first buffer of music has been played, and "error"
// with a clear text for a file it cannot play.
#pragma once

#include <cstdint>
#include <string>

namespace winmod {

inline constexpr char kWindowClass[] = "WINMOD";
inline constexpr unsigned kPlayCommand = 202;
inline constexpr unsigned kStopCommand = 203;

struct PlayerOptions {
    std::string file;  // the issue file name from the command line
    // After this many seconds of sound the player ends by itself (0: never);
    // with SDL's disk driver and no delay this renders as fast as it can.
    double renderSeconds = 0;
};

// Plays until the player is closed. Gives the exit code: 0 after a close, 1
// when there was nothing to play (the "error" event tells why).
int RunPlayer(const PlayerOptions& options);

}  // namespace winmod
