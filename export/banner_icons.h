// The reader's icons (ICON_1 ... ICON_6, .ico data) built into the export,
// written by cmake/EmbedResources.cmake.
#pragma once

#include <cstddef>

#include "viewer/resources/embedded_files.h"

extern const EmbeddedFile kBannerIconFiles[];
extern const std::size_t kBannerIconFilesCount;
