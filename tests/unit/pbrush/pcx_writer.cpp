/*
 * Builds a PCX file in memory from a formula, so a test can work out the colour at a position
 * without storing a picture. PatternPixel gives the raw value at a position, PaletteEntry turns an
 * index into a colour, and PatternColour joins the two. EncodePcx writes the header, lays the same
 * raw values out in planes, and passes each scan line through RunLength. Encoder and expected
 * colours therefore come from one source and must change together.
 */
#include "pcx_writer.h"

namespace {

int Colours(int bits) {
    // 24 bits has no palette, so the answer is 0 and must not be used as a divisor.
    return bits == 24 ? 0 : 1 << bits;
}

Rgb PaletteEntry(int bits, int i) {
    if (bits == 1) return i ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    // 255 - i differs for each index, so no two entries share a colour and a wrong index shows.
    return Rgb{static_cast<std::uint8_t>(i * 7 + 3), static_cast<std::uint8_t>(255 - i),
               static_cast<std::uint8_t>(i * 13 % 256)};
}

// Low byte first: 641 is stored as 0x81, 0x02.
void PutWord(std::string& s, std::size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void RunLength(const std::vector<std::uint8_t>& line, std::string& out) {
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
        // The count sits in the low six bits, hence the limit of 63. A lone byte of 0xC0 or more
        // would read as a count, so it gets one too: 0xC5 becomes 0xC1 0xC5.
        if (run > 1 || line[i] >= 0xC0) out += static_cast<char>(0xC0 | run);
        out += static_cast<char>(line[i]);
        i += run;
    }
}

}  // namespace

std::uint32_t PatternPixel(const PcxLayout& l, int x, int y) {
    if (l.bits == 24)
        return (static_cast<std::uint32_t>(x * 37 % 256) << 16) |
               (static_cast<std::uint32_t>(y * 59 % 256) << 8) |
               static_cast<std::uint32_t>((x + y) * 11 % 256);
    return static_cast<std::uint32_t>((x * 3 + y * 5) % Colours(l.bits));
}

Rgb PatternColour(const PcxLayout& l, int x, int y) {
    std::uint32_t p = PatternPixel(l, x, y);
    if (l.bits == 24)
        return Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                   static_cast<std::uint8_t>(p)};
    return PaletteEntry(l.bits, static_cast<int>(p));
}

std::string EncodePcx(const PcxLayout& l, bool blankPalette, int lineBytes) {
    const int bitsPerPlane = (l.bits == 1 || l.bits == 4) ? 1 : 8;
    const int planes = l.bits == 4 ? 4 : (l.bits == 24 ? 3 : 1);
    int bytesPerLine = (l.width * bitsPerPlane + 7) / 8;
    // Plane lines have an even length: 33 pixels at one bit need 5 bytes and take 6.
    bytesPerLine += bytesPerLine & 1;
    if (lineBytes > 0) bytesPerLine = lineBytes;

    std::string out(128, '\0');
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = static_cast<char>(bitsPerPlane);
    PutWord(out, 8, l.width - 1);
    PutWord(out, 10, l.height - 1);
    PutWord(out, 12, 72);
    PutWord(out, 14, 72);
    // The header has room for 16 colours; the 256 of an 8-bit picture follow the pixels.
    if (!blankPalette && l.bits <= 4)
        for (int i = 0; i < Colours(l.bits); ++i) {
            Rgb c = PaletteEntry(l.bits, i);
            for (int k = 0; k < 3; ++k) out[16 + 3 * i + k] = static_cast<char>(c[k]);
        }
    out[65] = static_cast<char>(planes);
    PutWord(out, 66, bytesPerLine);
    PutWord(out, 68, 1);

    for (int y = 0; y < l.height; ++y) {
        // The planes of a scan line are encoded together, so a run may cross from plane to plane
        // but never into the next scan line.
        std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine * planes), 0);
        for (int plane = 0; plane < planes; ++plane) {
            std::uint8_t* row = line.data() + plane * bytesPerLine;
            for (int x = 0; x < l.width; ++x) {
                std::uint32_t p = PatternPixel(l, x, y);
                if (bitsPerPlane == 1) {
                    // The leftmost pixel is the top bit: x = 10 sets 0x20 in row[1].
                    if ((p >> plane) & 1) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                } else if (planes == 3) {
                    // Plane 0 takes the red byte (shift 16), plane 1 green (8), plane 2 blue (0).
                    row[x] = static_cast<std::uint8_t>(p >> (8 * (2 - plane)));
                } else {
                    row[x] = static_cast<std::uint8_t>(p);
                }
            }
        }
        RunLength(line, out);
    }
    if (l.bits == 8) {
        // This marker byte precedes the 768 palette bytes at the end of the file.
        out += '\x0C';
        for (int i = 0; i < 256; ++i)
            for (std::uint8_t c : PaletteEntry(8, i)) out += static_cast<char>(c);
    }
    return out;
}
