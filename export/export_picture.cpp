/*
 * Turns one opened PCX file into a PNG of the site: the paint program's loader decodes it, and
 * SDL_image encodes the surface into the stream that out.Begin hands over.
 */
#include "export_picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <utility>

#include "media/pcx_picture.h"

namespace site {

PictureResult WritePicturePng(issue_file::File file, const std::string& shownName,
                              OutputFolder& out, const std::string& pngName) {
    PictureResult result;
    pbrush::LoadResult loaded = pbrush::LoadPcxFile(std::move(file), shownName);
    if (!loaded.picture) {
        result.damaged = true;
        result.error = loaded.error;
        return result;
    }
    SDL_Surface* surface = loaded.picture->surface.get();
    result.width = surface->w;
    result.height = surface->h;

    std::FILE* stream = out.Begin(result.error);
    if (!stream) return result;
    // SDL_FALSE keeps the stream open when the RWops is freed, because Finish still needs it.
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_FALSE);
    bool ok = rw && IMG_SavePNG_RW(surface, rw, 1) == 0;
    if (!ok)
        result.error =
            "The picture " + shownName + " cannot be written as PNG: " + IMG_GetError() + ".";
    std::string error;
    // A failed save's own message is kept over Finish's.
    if (!out.Finish(stream, pngName, ok, error) && ok) result.error = error;
    result.written = ok && result.error.empty();
    return result;
}

}  // namespace site
