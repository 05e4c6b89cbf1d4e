/*
 * Turns an icon built into the program into a PNG file of the site: the ICO bytes are found by
 * name, decoded to a surface and saved through the output folder's stream.
 */
#include "export_banner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <span>
#include <string_view>

#include "banner_icons.h"

namespace site {
namespace {

std::span<const unsigned char> IconData(std::string_view name) {
    for (std::size_t i = 0; i < kBannerIconFilesCount; ++i)
        if (kBannerIconFiles[i].name == name)
            return {kBannerIconFiles[i].data, kBannerIconFiles[i].size};
    return {};
}

}  // namespace

std::string BannerPngName(const std::string& icon) {
    // Only what follows the last underscore counts; a name without one is used whole.
    std::string::size_type bar = icon.rfind('_');
    return "banner-" + (bar == std::string::npos ? icon : icon.substr(bar + 1)) + ".png";
}

bool WriteIconPng(const std::string& icon, OutputFolder& out, const std::string& pngName,
                  std::string& error) {
    error.clear();
    auto bytes = IconData(icon);
    if (bytes.empty()) return false;
    SDL_RWops* from = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        from ? IMG_LoadICO_RW(from) : nullptr, &SDL_FreeSurface);
    // The ICO loader leaves its source open, and the surface has its own pixels.
    if (from) SDL_RWclose(from);
    if (!surface) return false;

    std::FILE* stream = out.Begin(error);
    if (!stream) return false;
    // SDL_FALSE leaves the stream open for Finish to close; the save call's 1 frees rw before
    // that.
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_FALSE);
    bool ok = rw && IMG_SavePNG_RW(surface.get(), rw, 1) == 0;
    std::string finishError;
    bool finished = out.Finish(stream, pngName, ok, finishError);
    if (!ok)
        error = "The banner icon " + pngName + " cannot be written: " + IMG_GetError() + ".";
    else if (!finished)
        error = finishError;
    return ok && finished;
}

}  // namespace site
