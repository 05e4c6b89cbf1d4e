// Decoding PCX pictures: every layout SDL2_image reads, odd widths, and files
// that are damaged in the ways real files are.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "media/pcx_picture.h"
#include "pcx_writer.h"

namespace {

// A view without a copy: the string has to outlive it. A temporary passed within the call lasts
// until DecodePcx returns.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Works only on surfaces with four bytes a pixel, which is why the tests convert to RGB888 first.
// Rows are found by the pitch, since they may be padded, and memcpy avoids an unaligned read.
Rgb PixelAt(SDL_Surface* rgb, int x, int y) {
    Uint32 v;
    std::memcpy(&v, static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4, 4);
    Uint8 r, g, b;
    SDL_GetRGB(v, rgb->format, &r, &g, &b);
    return {r, g, b};
}

struct LayoutCase {
    int bits;
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failed case instead of
// the raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.bits << " bits, " << c.width << "x" << c.height;
}

class DecodeLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DecodeLayout, GivesTheHeaderSizeAndEveryPixelsColour) {
    const LayoutCase c = GetParam();
    PcxLayout layout{c.width, c.height, c.bits};
    std::string file = EncodePcx(layout);
    pbrush::LoadResult r = pbrush::DecodePcx(Bytes(file));
    ASSERT_TRUE(r.picture) << r.error;
    EXPECT_EQ(r.picture->header.width, c.width);
    EXPECT_EQ(r.picture->header.height, c.height);
    EXPECT_EQ(r.picture->header.bits(), c.bits);
    ASSERT_EQ(r.picture->surface->w, c.width);
    ASSERT_EQ(r.picture->surface->h, c.height);

    // Converting brings palette and true-colour pictures to one format, so a single comparison
    // serves all depths.
    pbrush::SurfacePtr rgb(
        SDL_ConvertSurfaceFormat(r.picture->surface.get(), SDL_PIXELFORMAT_RGB888, 0));
    ASSERT_TRUE(rgb);
    // Wrong pixels are counted and reported once; a check for each pixel could print 64000
    // failures for a 320x200 picture.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (PixelAt(rgb.get(), x, y) != PatternColour(layout, x, y)) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels of another colour than written";
}

// Many widths do not fill their last byte or give an odd line length. At one bit, 13 pixels take
// two bytes with three bits unused; at eight bits, 17 pixels take 17 bytes, which are padded to
// 18.
INSTANTIATE_TEST_SUITE_P(Layouts, DecodeLayout,
                         ::testing::Values(LayoutCase{1, 1, 1}, LayoutCase{1, 13, 7},
                                           LayoutCase{1, 320, 200}, LayoutCase{4, 1, 3},
                                           LayoutCase{4, 33, 9}, LayoutCase{4, 639, 5},
                                           LayoutCase{8, 1, 1}, LayoutCase{8, 17, 11},
                                           LayoutCase{8, 320, 200}, LayoutCase{24, 3, 2},
                                           LayoutCase{24, 31, 7}, LayoutCase{24, 101, 3}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // depth, width and height are joined with those.
                             return std::to_string(info.param.bits) + "bits_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(Decode, BlackAndWhiteWithABlankHeaderPaletteIsBlackAndWhite) {
    // Nine pixels at one bit each need a second byte for the last pixel, so the partly used byte
    // is covered too.
    PcxLayout layout{9, 4, 1};
    std::string file = EncodePcx(layout, /*blankPalette=*/true);
    pbrush::LoadResult r = pbrush::DecodePcx(Bytes(file));
    ASSERT_TRUE(r.picture) << r.error;
    pbrush::SurfacePtr rgb(
        SDL_ConvertSurfaceFormat(r.picture->surface.get(), SDL_PIXELFORMAT_RGB888, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(PixelAt(rgb.get(), x, y), PatternColour(layout, x, y));
}

struct TwoColourCase {
    const char* name;
    std::vector<std::uint8_t> palette;  // the header's first colours; the rest as written
    Rgb background, foreground;         // what index 0 and index 1 show
};

void PrintTo(const TwoColourCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoColourPalette : public ::testing::TestWithParam<TwoColourCase> {};

// A version-2 file of one bit a pixel: its two colours come from the header,
// unless both are the same colour, which would show nothing of the picture.
TEST_P(TwoColourPalette, ShowsBothColoursApart) {
    const TwoColourCase& c = GetParam();
    PcxLayout layout{16, 16, 1};
    std::string file = EncodePcx(layout);
    file[1] = 2;
    // The 48 palette bytes of the header start at 16, three for each of 16 colours: index 0 is at
    // 16 to 18 and index 1 at 19 to 21. Whatever the case does not list becomes 0xFF, so 24 zeros
    // are followed by 24 bytes of 0xFF.
    for (std::size_t i = 0; i < 48; ++i)
        file[16 + i] = static_cast<char>(i < c.palette.size() ? c.palette[i] : 0xFF);
    pbrush::LoadResult r = pbrush::DecodePcx(Bytes(file));
    ASSERT_TRUE(r.picture) << r.error;
    pbrush::SurfacePtr rgb(
        SDL_ConvertSurfaceFormat(r.picture->surface.get(), SDL_PIXELFORMAT_RGB888, 0));
    // A nonzero pattern pixel is index 1 and must show the foreground. Checking both indices
    // catches swapped colours as well as equal ones.
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (PixelAt(rgb.get(), x, y) !=
                (PatternPixel(layout, x, y) ? c.foreground : c.background))
                ++wrong;
    EXPECT_EQ(wrong, 0);
}

// Two equal colours, black or grey, are replaced by black and white. Two different ones are kept
// as they are, even when index 0 is the lighter.
INSTANTIATE_TEST_SUITE_P(
    Palettes, TwoColourPalette,
    ::testing::Values(
        // As one common writer leaves the field: 24 zero bytes, then 0xFF.
        TwoColourCase{
            "BothBlackRestWhite", std::vector<std::uint8_t>(24, 0), {0, 0, 0}, {255, 255, 255}},
        TwoColourCase{"BothGrey", {128, 128, 128, 128, 128, 128}, {0, 0, 0}, {255, 255, 255}},
        TwoColourCase{"BlueOnYellow", {255, 255, 0, 0, 0, 255}, {255, 255, 0}, {0, 0, 255}},
        TwoColourCase{"WhiteOnBlack", {0, 0, 0, 255, 255, 255}, {0, 0, 0}, {255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, SixteenColoursWithABlankHeaderPaletteGetTheStandardColours) {
    PcxLayout layout{16, 1, 4};
    std::string file = EncodePcx(layout, /*blankPalette=*/true);
    pbrush::LoadResult r = pbrush::DecodePcx(Bytes(file));
    ASSERT_TRUE(r.picture) << r.error;
    pbrush::SurfacePtr rgb(
        SDL_ConvertSurfaceFormat(r.picture->surface.get(), SDL_PIXELFORMAT_RGB888, 0));
    // Pattern index (x * 3) % 16: x = 0 is black, x = 5 is index 15 (white),
    // x = 3 is index 9 (light blue).
    EXPECT_EQ(PixelAt(rgb.get(), 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(rgb.get(), 5, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(rgb.get(), 3, 0), (Rgb{85, 85, 255}));
}

// The bytes come from a function, so each file is built inside the loop, after the trace has named
// the case.
struct BadCase {
    const char* name;
    std::function<std::string()> bytes;
    const char* words;  // part of the message
};

// The undamaged 8-bit picture that most cases start from, 21 pixels wide and 9 high.
std::string Good8() {
    return EncodePcx({21, 9, 8});
}

// Writes a 16-bit header field, low byte first, for values from 0 to 65535: 65533 becomes FD FF.
// The string is taken by value and returned, so calls can be nested to change several fields.
std::string WithWord(std::string s, std::size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
    return s;
}

std::string RandomBytes(std::size_t n, unsigned seed, bool pcxStart) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    if (pcxStart) {
        s[0] = 0x0A;
        s[2] = 1;
        s[3] = 8;
        s[65] = 1;
    }
    return s;
}

// In the size cases, offsets 4, 6, 8 and 10 hold the left, top, right and bottom edges, and 66
// holds the bytes a line. A right edge of 15999 means a width of 16000, and 16000 x 16000 is 256
// million pixels. A line length of 40000 read as a signed 16-bit number is -25536.
TEST(Decode, DamagedFilesGiveAClearMessage) {
    const BadCase cases[] = {
        {"empty", [] { return std::string(); }, "empty"},
        {"header cut short", [] { return Good8().substr(0, 100); }, "too short"},
        {"header only", [] { return Good8().substr(0, 128); }, "truncated"},
        {"lines cut short", [] { return Good8().substr(0, 160); }, "truncated"},
        {"palette missing",
         [] {
             auto s = Good8();
             // The palette at the end takes 1 marker byte and 256 x 3 colour bytes, 769 in all.
             // Cutting just these leaves the pixel data complete.
             return s.substr(0, s.size() - 769);
         },
         "palette is missing"},
        {"palette cut short",
         [] {
             auto s = Good8();
             // 469 of the 769 bytes remain, so the marker is no longer where it should be, counted
             // from the end.
             return s.substr(0, s.size() - 300);
         },
         "palette is missing"},
        {"24 bits cut short",
         [] {
             // After the 128 header bytes 772 are left, too few for the picture's 30 lines.
             return EncodePcx({40, 30, 24}).substr(0, 900);
         },
         "truncated"},
        {"4 bits cut short",
         [] {
             return EncodePcx({40, 30, 4}).substr(0, 300);
         },
         "truncated"},
        {"random bytes", [] { return RandomBytes(3000, 7, false); }, "not a PCX"},
        {"another picture format", [] { return std::string("\x89PNG\r\n\x1a\n") + Good8(); },
         "not a PCX"},
        {"unknown encoding",
         [] {
             auto s = Good8();
             s[2] = 7;
             return s;
         },
         "not a PCX"},
        {"2 bits per plane",
         [] {
             auto s = Good8();
             // Byte 3 holds the bits per plane and byte 65 the number of planes; each is a
             // plausible value alone, but this combination has no decoder.
             s[3] = 2;
             return s;
         },
         "not supported"},
        {"8 bits in 2 planes",
         [] {
             auto s = Good8();
             s[65] = 2;
             return s;
         },
         "not supported"},
        {"right edge left of the left", [] { return WithWord(Good8(), 4, 100); }, "size"},
        {"bottom above the top", [] { return WithWord(Good8(), 6, 50); }, "size"},
        {"too wide", [] { return WithWord(WithWord(Good8(), 66, 65534), 8, 65533); }, "size"},
        {"too many pixels",
         [] { return WithWord(WithWord(WithWord(Good8(), 66, 16000), 8, 15999), 10, 15999); },
         "size"},
        {"line length too short", [] { return WithWord(Good8(), 66, 4); }, "line length"},
        {"line length negative to the decoder", [] { return WithWord(Good8(), 66, 40000); },
         "line length"},
        {"line length far over the width's", [] { return WithWord(Good8(), 66, 60); },
         "line length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = c.bytes();
        pbrush::LoadResult r = pbrush::DecodePcx(Bytes(file));
        EXPECT_FALSE(r.picture);
        // Only a part of the message is compared, so its wording can change around these words.
        // The check also makes sure the file was refused for the intended reason.
        EXPECT_NE(r.error.find(c.words), std::string::npos) << r.error;
    }
}

// A header with a line length that real writers give: what the width needs,
// rounded up to an even number, or a few bytes more.
TEST(Decode, LineLengthsThatRealWritersGiveAreTaken) {
    struct Case {
        // The length counts one plane. With 4 bits, 33 pixels are four planes of one bit, so a
        // plane line needs 5 bytes and is rounded up to 6; with 8 bits, 17 becomes 18. The second
        // row of each pair adds two spare bytes.
        int bits, width, bytesPerLine;
    } cases[] = {{1, 13, 2}, {1, 13, 4}, {4, 33, 6}, {4, 33, 8}, {8, 17, 18}, {8, 17, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.width) + " wide, " +
                     std::to_string(c.bytesPerLine) + " bytes a line");
        std::string file = EncodePcx({c.width, 3, c.bits}, false, c.bytesPerLine);
        pbrush::LoadResult r = pbrush::DecodePcx(Bytes(file));
        ASSERT_TRUE(r.picture) << r.error;
        EXPECT_EQ(r.picture->surface->w, c.width);
    }
}

// 130 bytes that ask the decoder for gigabytes of lines: 8 x 16384 pixels in
// four one-bit planes with 32767 bytes a plane line, and as data one run byte
// that counts no bytes at all. The same run byte in a picture of a fitting
// line length must not fill the picture either.
std::string Bomb(int bytesPerLine) {
    std::string s(128, '\0');
    s[0] = 0x0A;
    s[1] = 5;
    s[2] = 1;
    s[3] = 1;
    // The edges are inclusive, so 7 and 16383 give 8 x 16384 pixels. With 32767 bytes in each of
    // four plane lines, that is 2147418112 bytes to unpack.
    s = WithWord(WithWord(s, 8, 7), 10, 16383);
    s[65] = 4;
    s = WithWord(s, 66, bytesPerLine);
    // The explicit length keeps the zero byte, at which a plain literal would end. A run byte
    // holds its count in the low six bits, and 0xC0 & 0x3F is 0.
    return s + std::string("\xC0\x00", 2);
}

TEST(Decode, APictureThatAsksForEndlessWorkIsRefused) {
    // The line length has to be refused from the header alone, before any line is unpacked.
    pbrush::LoadResult r = pbrush::DecodePcx(Bytes(Bomb(32767)));
    EXPECT_FALSE(r.picture);
    EXPECT_NE(r.error.find("line length"), std::string::npos) << r.error;

    // Two bytes a line suit 8 pixels, so this one passes the header checks. The empty run then
    // yields nothing and the data ends, which must count as truncated and not as a finished
    // picture.
    pbrush::LoadResult fitting = pbrush::DecodePcx(Bytes(Bomb(2)));
    EXPECT_FALSE(fitting.picture);
    EXPECT_NE(fitting.error.find("truncated"), std::string::npos) << fitting.error;
}

TEST(Decode, ADecodeOverItsBudgetOfWorkIsGivenUp) {
    std::string file = EncodePcx({320, 200, 8});
    pbrush::LoadResult r = pbrush::DecodePcx(Bytes(file), /*budgetSeconds=*/0);
    EXPECT_FALSE(r.picture);
    EXPECT_NE(r.error.find("takes too long to decode"), std::string::npos) << r.error;
    // The same bytes decode under the default budget, so the refusal above came from the time
    // limit and not from the file.
    EXPECT_TRUE(pbrush::DecodePcx(Bytes(file)).picture);
}

// Random damage anywhere in a picture: either it still decodes to the size its
// header gives, or it is refused with a message.
TEST(Decode, FlippedBytesNeverGiveAPictureOfAnotherSize) {
    // With a fixed seed, the same damage is done on every run.
    std::mt19937 rng(42);
    for (int bits : {1, 4, 8, 24}) {
        const std::string good = EncodePcx({37, 23, bits});
        for (int round = 0; round < 150; ++round) {
            std::string s = good;
            // One to four single-bit flips, at places that may be in the header, the pixel data or
            // the palette.
            int flips = 1 + static_cast<int>(rng() % 4);
            for (int i = 0; i < flips; ++i)
                s[rng() % s.size()] ^= static_cast<char>(1u << (rng() % 8));
            // About one round in five also cuts the file to a random shorter length, which may be
            // 0.
            if (rng() % 5 == 0) s.resize(rng() % s.size());
            pbrush::LoadResult r = pbrush::DecodePcx(Bytes(s));
            if (r.picture) {
                // Compared with the header that was decoded and not with 37 x 23, as the flips may
                // have changed the size fields themselves. Both outcomes are allowed, since a
                // flipped colour byte still leaves a valid picture.
                EXPECT_EQ(r.picture->surface->w, r.picture->header.width);
                EXPECT_EQ(r.picture->surface->h, r.picture->header.height);
            } else {
                EXPECT_FALSE(r.error.empty());
            }
        }
    }
}

TEST(Decode, TheSampleIssuesPictures) {
    struct Sample {
        const char* file;
        int w, h, bits;
    } samples[] = {
        {"RACING.PCX", 320, 200, 8}, {"SPACE.PCX", 640, 480, 8}, {"DUNGEON.PCX", 640, 480, 4}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s.file);
        // The path starts from the source folder set at build time, so the test does not depend on
        // the working directory but needs the source tree to be there.
        pbrush::LoadResult r = pbrush::LoadPcxFile(
            issue_file::Open(std::string(GLIMMORA_SOURCE_DIR) + "/examples/issue/" + s.file,
                             issue_file::Scope::Anywhere),
            s.file);
        ASSERT_TRUE(r.picture) << r.error;
        EXPECT_EQ(r.picture->header.width, s.w);
        EXPECT_EQ(r.picture->header.height, s.h);
        EXPECT_EQ(r.picture->header.bits(), s.bits);
    }
}

}  // namespace
