// The banner of the reader's menu (its five icons side by side) as PNG files
// of the site, decoded from the icons built into the program.
#pragma once

#include <string>

#include "export_output.h"

namespace site {

// The banner's icons, left to right, as the menu shows them.
inline constexpr const char* kBannerIcons[] = {"ICON_2", "ICON_3", "ICON_4", "ICON_5", "ICON_6"};

// The program's own icon, the pages' icon in the browser.
inline constexpr const char* kProgramIcon = "ICON_1";
inline constexpr const char* kProgramIconPng = "icon.png";

// The site's file of an icon: "ICON_2" -> "banner-2.png".
std::string BannerPngName(const std::string& icon);

// Writes the icon (one built into the export) as the site's file pngName. False with error
// empty when there is no such icon or it cannot be decoded (the banner goes
// without it); false with error set when the file cannot be written.
bool WriteIconPng(const std::string& icon, OutputFolder& out, const std::string& pngName,
                  std::string& error);

}  // namespace site
