// Any bytes as a picture of an issue, on the export's road: the header
// checks, the decode under its budget, the colour fix-ups, and the PNG file
// written into a site's folder. A picture is refused with a message or gives
// a PNG of the header's size; a decode that runs past a second is a failure
// (the fuzzer's -timeout=1).
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/issue_file.h"
#include "export/export_output.h"
#include "export/export_picture.h"
#include "media/pcx_picture.h"

namespace {

std::string Folder() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/glimmora-fuzz-picture-XXXXXX";
        return std::string(::mkdtemp(tmpl));
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = Folder();
    const std::string pcx = dir + "/FUZZ.PCX";
    std::FILE* out = std::fopen(pcx.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    site::OutputFolder site;
    std::string error;
    if (!site.Open(dir + "/site", true, error)) std::abort();
    site::PictureResult r = site::WritePicturePng(
        issue_file::Open(pcx, issue_file::Scope::Anywhere), "FUZZ.PCX", site, "fuzz.png");
    if (r.written) {
        if (r.width < 1 || r.height < 1 || r.width > pbrush::kMaxSide ||
            r.height > pbrush::kMaxSide)
            std::abort();
        SDL_Surface* back = IMG_Load((dir + "/site/fuzz.png").c_str());
        if (!back || back->w != r.width || back->h != r.height) std::abort();
        SDL_FreeSurface(back);
    } else if (r.error.empty()) {
        std::abort();
    }
    ::unlink((dir + "/site/fuzz.png").c_str());
    return 0;
}
