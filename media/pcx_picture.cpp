#include "pcx_picture.h"

#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "core/regular_file.h"

namespace pbrush {
namespace {

int Word(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | (d[at + 1] << 8);
}

constexpr std::size_t kHeaderBytes = 128;

// SDL2_image takes the colours of pictures of up to four planes from the
// header; a header that leaves them all black (a version-3 file, or a writer
// that left the field empty) gets the colours the old display cards showed.
// So does a two-colour picture whose two header colours are the same (some
// writers fill only the rest of the field): it is shown black and white.
void FixPlanarColours(SDL_Surface* surface, const PcxHeader& header,
                      std::span<const std::uint8_t> data) {
    if (header.bitsPerPlane != 1 || !surface->format->palette) return;
    bool empty = true;
    for (std::size_t i = 16; i < 16 + 48; ++i)
        if (data[i] != 0) empty = false;
    const bool twoAlike =
        header.planes == 1 && data[16] == data[19] && data[17] == data[20] && data[18] == data[21];
    if (!empty && data[1] != 3 && !twoAlike) return;
    if (header.planes == 1) {
        SDL_Color mono[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
        SDL_SetPaletteColors(surface->format->palette, mono, 0, 2);
        return;
    }
    static const std::uint8_t ega[16][3] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    SDL_Color colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = {ega[i][0], ega[i][1], ega[i][2], 255};
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 16);
}

// The left part of an 8-bit palette surface, with its colours.
SurfacePtr CutToWidth(SDL_Surface* wide, int width) {
    SurfacePtr cut(SDL_CreateRGBSurfaceWithFormat(0, width, wide->h, 8, SDL_PIXELFORMAT_INDEX8));
    if (!cut) return nullptr;
    if (wide->format->palette)
        SDL_SetPaletteColors(cut->format->palette, wide->format->palette->colors, 0,
                             wide->format->palette->ncolors);
    for (int y = 0; y < wide->h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(cut->pixels) + y * cut->pitch,
                    static_cast<const std::uint8_t*>(wide->pixels) + y * wide->pitch,
                    static_cast<std::size_t>(width));
    return cut;
}

}  // namespace

std::optional<PcxHeader> ParsePcxHeader(std::span<const std::uint8_t> d, std::string& error) {
    if (d.size() < kHeaderBytes) {
        error = d.empty() ? "the file is empty" : "the file is too short to be a PCX picture";
        return std::nullopt;
    }
    if (d[0] != 0x0A || d[2] > 1) {
        error = "the file is not a PCX picture";
        return std::nullopt;
    }
    PcxHeader h;
    h.bitsPerPlane = d[3];
    h.planes = d[65];
    h.bytesPerLine = Word(d, 66);
    int xmin = Word(d, 4), ymin = Word(d, 6), xmax = Word(d, 8), ymax = Word(d, 10);
    h.width = xmax - xmin + 1;
    h.height = ymax - ymin + 1;
    bool supported = (h.bitsPerPlane == 1 && h.planes >= 1 && h.planes <= 4) ||
                     (h.bitsPerPlane == 8 && (h.planes == 1 || h.planes == 3));
    if (!supported) {
        error = "the picture has a kind of PCX colour format that is not supported (" +
                std::to_string(h.bitsPerPlane) + " bits in " + std::to_string(h.planes) +
                " planes)";
        return std::nullopt;
    }
    if (h.width < 1 || h.height < 1 || h.width > kMaxSide || h.height > kMaxSide ||
        static_cast<long long>(h.width) * h.height > kMaxPixels) {
        error = "the picture's size in the file is not valid (" + std::to_string(h.width) + " x " +
                std::to_string(h.height) + ")";
        return std::nullopt;
    }
    // The decoder reads the line length as a signed 16-bit number.
    if (h.bytesPerLine < (h.width * h.bitsPerPlane + 7) / 8 || h.bytesPerLine > 32767) {
        error = "the file is damaged (its line length does not fit the picture's width)";
        return std::nullopt;
    }
    // The 256 colours follow the lines, marked by a 12 at 769 bytes from the
    // end; without them the decoder would take any bytes as colours.
    if (h.bitsPerPlane == 8 && h.planes == 1 &&
        (d.size() < kHeaderBytes + 769 || d[d.size() - 769] != 0x0C)) {
        error = "the file is truncated (its colour palette is missing)";
        return std::nullopt;
    }
    return h;
}

LoadResult DecodePcx(std::span<const std::uint8_t> data) {
    LoadResult result;
    auto header = ParsePcxHeader(data, result.error);
    if (!header) return result;

    // SDL2_image takes the wrong bits of the last byte of a bit-plane line
    // whose width is no multiple of 8; such a picture is decoded at the next
    // multiple of 8 (the line's bytes hold those pixels anyway) and cut back.
    std::vector<std::uint8_t> widened;
    const bool widen = header->bitsPerPlane == 1 && header->width % 8 != 0;
    if (widen) {
        widened.assign(data.begin(), data.end());
        int right = (header->width + 7) / 8 * 8 - 1;
        widened[4] = widened[5] = 0;
        widened[8] = static_cast<std::uint8_t>(right & 0xFF);
        widened[9] = static_cast<std::uint8_t>(right >> 8);
        data = widened;
    }

    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) {
        result.error = std::string("the file cannot be read (") + SDL_GetError() + ")";
        return result;
    }
    SDL_ClearError();
    SurfacePtr surface(IMG_LoadPCX_RW(rw));
    SDL_RWclose(rw);
    if (!surface) {
        std::string why = IMG_GetError();
        if (why.find("truncated") != std::string::npos)
            result.error = "the file is truncated";
        else
            result.error = "the file is damaged (" + (why.empty() ? "not decodable" : why) + ")";
        return result;
    }
    if (widen && surface->w == (header->width + 7) / 8 * 8) {
        surface = CutToWidth(surface.get(), header->width);
        if (!surface) {
            result.error =
                std::string("the picture cannot be held in memory (") + SDL_GetError() + ")";
            return result;
        }
    }
    if (surface->w != header->width || surface->h != header->height) {
        result.error = "the file is damaged (the decoded size differs from the header's)";
        return result;
    }
    FixPlanarColours(surface.get(), *header, data);
    result.picture = Picture{std::move(surface), *header};
    return result;
}

LoadResult LoadPcxFile(const std::string& path, const std::string& shownName) {
    LoadResult result;
    auto fail = [&](const std::string& why) {
        result.error = "The picture " + shownName + " cannot be shown: " + why + ".";
        return std::move(result);
    };
    // Opened without waiting and read only when it is a regular file: a FIFO
    // or a device of that name cannot hold the program up.
    regular_file::Contents file = regular_file::Read(path, kMaxFileBytes);
    switch (file.status) {
        case regular_file::Status::Read:
            break;
        case regular_file::Status::Missing:
            return fail("there is no such file");
        case regular_file::Status::Folder:
            return fail("it is a folder, not a picture");
        case regular_file::Status::NotRegular:
            return fail("it is not a regular file");
        case regular_file::Status::TooLarge:
            return fail("the file is too large");
        case regular_file::Status::Unreadable:
            return fail(std::string("the file cannot be opened (") +
                        std::strerror(file.errorNumber) + ")");
    }
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                        file.bytes.size());
    LoadResult decoded = DecodePcx(bytes);
    if (!decoded.picture) return fail(decoded.error);
    return decoded;
}

}  // namespace pbrush
