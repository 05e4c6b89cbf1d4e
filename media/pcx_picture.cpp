#include "pcx_picture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// The run-length data with every run of no bytes (a count byte of 0xC0)
// taken out. SDL2_image counts such a run down from zero and so repeats its
// byte four thousand million times: a few bytes would fill any picture and
// keep the decoder busy past every budget. Nothing when there is none.
std::optional<std::vector<std::uint8_t>> WithoutEmptyRuns(std::span<const std::uint8_t> d,
                                                          const PcxHeader& h) {
    if (d[2] != 1) return std::nullopt;  // not run-length encoded
    const std::uint64_t total = static_cast<std::uint64_t>(h.bytesPerLine) * h.planes *
                                static_cast<std::uint64_t>(h.height);
    std::uint64_t decoded = 0;
    std::size_t at = kHeaderBytes;
    std::optional<std::vector<std::uint8_t>> out;
    while (decoded < total && at < d.size()) {
        const std::uint8_t c = d[at];
        if (c < 0xC0) {
            if (out) out->push_back(c);
            ++decoded;
            ++at;
            continue;
        }
        const std::size_t pair = std::min<std::size_t>(2, d.size() - at);
        if (c == 0xC0) {
            if (!out) out.emplace(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            if (out)
                out->insert(out->end(), d.begin() + static_cast<std::ptrdiff_t>(at),
                            d.begin() + static_cast<std::ptrdiff_t>(at + pair));
            decoded += c - 0xC0u;
        }
        at += pair;
    }
    if (out) out->insert(out->end(), d.begin() + static_cast<std::ptrdiff_t>(at), d.end());
    return out;
}

// Bytes in memory for the decoder, read under a budget of processor time:
// once it is spent, the bytes end, and the decoder stops as for a truncated
// file.
class BudgetedReader {
  public:
    BudgetedReader(std::span<const std::uint8_t> data, double seconds)
        : data_(data), budget_(seconds), start_(ThreadSeconds()) {}

    bool overBudget() const { return over_; }

    // A reading stream over the bytes; SDL_RWclose frees it.
    SDL_RWops* Open() {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = this;
        rw->size = [](SDL_RWops* r) { return static_cast<Sint64>(Of(r).data_.size()); };
        rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
            BudgetedReader& b = Of(r);
            Sint64 base = whence == RW_SEEK_SET   ? 0
                          : whence == RW_SEEK_CUR ? static_cast<Sint64>(b.at_)
                                                  : static_cast<Sint64>(b.data_.size());
            Sint64 to = base + offset;
            if (to < 0) return SDL_SetError("seek before the start");
            b.at_ = std::min(static_cast<std::size_t>(to), b.data_.size());
            return static_cast<Sint64>(b.at_);
        };
        rw->read = [](SDL_RWops* r, void* ptr, std::size_t size, std::size_t count) {
            return Of(r).Read(ptr, size, count);
        };
        rw->write = [](SDL_RWops*, const void*, std::size_t, std::size_t) -> std::size_t {
            return 0;
        };
        rw->close = [](SDL_RWops* r) {
            SDL_FreeRW(r);
            return 0;
        };
        return rw;
    }

  private:
    static BudgetedReader& Of(SDL_RWops* rw) {
        return *static_cast<BudgetedReader*>(rw->hidden.unknown.data1);
    }

    static double ThreadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }

    std::size_t Read(void* ptr, std::size_t size, std::size_t count) {
        // The clock is looked at now and then: the decoder reads byte by byte.
        if (over_ || (++reads_ % 4096 == 0 && ThreadSeconds() - start_ > budget_)) {
            over_ = true;
            return 0;
        }
        if (size == 0 || count == 0) return 0;
        std::size_t whole = std::min(count, (data_.size() - at_) / size);
        std::memcpy(ptr, data_.data() + at_, whole * size);
        at_ += whole * size;
        return whole;
    }

    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    double budget_;
    double start_;
    unsigned reads_ = 0;
    bool over_ = false;
};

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
    // The decoder walks every byte of every plane line, so a line far longer
    // than the width needs would make it work without bound on a tiny file.
    const int needed = (h.width * h.bitsPerPlane + 7) / 8;
    if (h.bytesPerLine < needed || h.bytesPerLine > needed + (needed & 1) + kLineSlack) {
        error = "the file is damaged (its line length of " + std::to_string(h.bytesPerLine) +
                " bytes does not fit the picture's width of " + std::to_string(h.width) +
                " pixels)";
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

LoadResult DecodePcx(std::span<const std::uint8_t> data, double budgetSeconds) {
    LoadResult result;
    auto header = ParsePcxHeader(data, result.error);
    if (!header) return result;

    std::optional<std::vector<std::uint8_t>> mended = WithoutEmptyRuns(data, *header);
    if (mended) data = *mended;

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

    BudgetedReader reader(data, budgetSeconds);
    SDL_RWops* rw = reader.Open();
    if (!rw) {
        result.error = std::string("the file cannot be read (") + SDL_GetError() + ")";
        return result;
    }
    SDL_ClearError();
    SurfacePtr surface(IMG_LoadPCX_RW(rw));
    SDL_RWclose(rw);
    if (reader.overBudget()) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", budgetSeconds);
        result.error = std::string("the picture takes too long to decode (more than ") + seconds +
                       " s of work)";
        return result;
    }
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

LoadResult LoadPcxFile(issue_file::File opened, const std::string& shownName) {
    LoadResult result;
    auto fail = [&](const std::string& why) {
        result.error = "The picture " + shownName + " cannot be shown: " + why + ".";
        return std::move(result);
    };
    // Read only when it is a regular file: a FIFO or a device of that name
    // cannot hold the program up.
    regular_file::Contents file = opened.ReadAll(kMaxFileBytes);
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
