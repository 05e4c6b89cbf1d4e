// A music track of the issue rendered once to an Ogg Vorbis file of the
// site: loaded as the player loads it (libopenmpt with the player's own
// settings), played through one time at the player's rate, and encoded by
// libvorbis.
#pragma once

#include <string>

#include "export_output.h"

namespace site {

// The player's output rate.
inline constexpr int kTrackRate = 48000;
// A track is cut off after this long: one pass of a module is minutes.
inline constexpr double kLongestTrackSeconds = 30 * 60;

struct TrackResult {
    bool written = false;
    double seconds = 0;  // length of the rendered sound
    std::string error;   // a message for the user when not written
};

// Renders the issue file named moduleName (an issue file name) into the
// site's file oggName.
TrackResult WriteTrackOgg(const std::string& moduleName, OutputFolder& out,
                          const std::string& oggName);

}  // namespace site
