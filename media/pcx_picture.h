// Reading PCX pictures for the paint program's stand-in. The header is checked
// here before SDL2_image decodes the picture, so that a damaged file never
// makes the decoder allocate a huge surface or walk lines far longer than the
// picture; the decode itself runs under a budget of processor time, and the
// decoded surface is then checked against the header.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/issue_file.h"

namespace pbrush {

// The largest picture shown: each side, and the pixel count.
inline constexpr int kMaxSide = 16384;
inline constexpr long long kMaxPixels = 64LL * 1024 * 1024;
// The largest file read.
inline constexpr std::size_t kMaxFileBytes = 256u * 1024 * 1024;
// Bytes that a plane line may hold beyond what the width needs, rounded up
// to an even number: some writers pad their lines a little further.
inline constexpr int kLineSlack = 8;
// The processor time one decode may take, in seconds. A picture of the
// largest size in 24 bits that compresses not at all takes about a second.
inline constexpr double kDecodeSeconds = 5.0;

struct PcxHeader {
    int width = 0;
    int height = 0;
    int bitsPerPlane = 0;
    int planes = 0;
    int bytesPerLine = 0;
    // Bits of one pixel: bits per plane times planes (1, 4, 8 or 24).
    int bits() const { return bitsPerPlane * planes; }
};

// Checks the 128-byte header at the start of data. Without a usable header,
// error says why in words for the user.
std::optional<PcxHeader> ParsePcxHeader(std::span<const std::uint8_t> data, std::string& error);

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Picture {
    SurfacePtr surface;
    PcxHeader header;
};

struct LoadResult {
    std::optional<Picture> picture;
    std::string error;  // set when picture is empty
};

// Decodes a PCX picture held in memory; a decode that takes more than
// budgetSeconds of processor time is given up.
LoadResult DecodePcx(std::span<const std::uint8_t> data, double budgetSeconds = kDecodeSeconds);

// Reads and decodes the PCX file opened (issue_file::Open); shownName is the
// name the messages use for it.
LoadResult LoadPcxFile(issue_file::File file, const std::string& shownName);

}  // namespace pbrush
