// A picture of the issue as a PNG file of the site, with the pixels the
// paint program shows: decoded by the paint program's own PCX reader and
// written by SDL2_image.
#pragma once

#include <string>

#include "core/issue_file.h"
#include "export_output.h"

namespace site {

struct PictureResult {
    bool written = false;
    int width = 0, height = 0;
    bool damaged = false;  // the file exists but holds no picture that can be shown
    std::string error;     // a message for the user when not written
};

// Converts the issue file opened (shownName in messages, UTF-8) into the
// site's file pngName.
PictureResult WritePicturePng(issue_file::File file, const std::string& shownName,
                              OutputFolder& out, const std::string& pngName);

}  // namespace site
