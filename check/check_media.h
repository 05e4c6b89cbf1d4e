// Music tracks and pictures of an issue, checked by the programs that play and
// show them: the player's module loading and the picture program's decoder,
// without sound or window.
#pragma once

#include <string>

namespace launcher {

// Why the player would refuse the track (an issue file name), or an empty
// text when it plays it.
std::string TrackRefusal(const std::string& name);

// Why the picture program would refuse the picture, or an empty text.
std::string PictureRefusal(const std::string& name);

}  // namespace launcher
