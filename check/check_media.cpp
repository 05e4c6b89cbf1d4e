/*
 * Loads a track or picture with the real loaders and reports only the outcome: an empty text when
 * something was loaded, otherwise the error the loader gave.
 */
#include "check_media.h"

#include "core/cp1252.h"
#include "core/issue_file.h"
#include "media/module_file.h"
#include "media/pcx_picture.h"

namespace launcher {

std::string TrackRefusal(const std::string& name) {
    winmod::LoadResult loaded = winmod::LoadModuleFile(issue_file::Open(name), name);
    return loaded.module ? std::string() : loaded.error;
}

std::string PictureRefusal(const std::string& name) {
    pbrush::LoadResult loaded = pbrush::LoadPcxFile(issue_file::Open(name), cp1252::ToUtf8(name));
    return loaded.picture ? std::string() : loaded.error;
}

}  // namespace launcher
