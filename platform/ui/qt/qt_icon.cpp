/*
 * Decodes one image out of .ico data, or reads just its size. Both entry points go the same way:
 * Choose checks the directory and picks an entry, then the image is treated as PNG or, through
 * LocateBmpImage, as a bitmap whose parts have been located and checked. DecodeBmpImage relies on
 * those checks and reads without testing again. Data that fails a check gives a null image or an
 * invalid size.
 */
#include "ui/qt/qt_icon.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ui::qt {
namespace {

// Reads little-endian numbers at byte offsets. The read methods do not test their offsets, so
// callers must first ask has for the range. The data is borrowed and must outlive the reader.
class Reader {
  public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    bool has(std::size_t offset, std::size_t count) const {
        // Subtracts instead of adding offset and count, so a huge count from the data cannot wrap
        // round. With 100 bytes, offset 90 and count 20, it compares 20 with 10 and refuses.
        return offset <= size_ && count <= size_ - offset;
    }
    std::uint32_t u8(std::size_t at) const { return data_[at]; }
    std::uint32_t u16(std::size_t at) const { return data_[at] | (data_[at + 1] << 8); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }
    std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    const unsigned char* at(std::size_t offset) const { return data_ + offset; }

  private:
    const unsigned char* data_;
    std::size_t size_;
};

constexpr int kMaxSide = 256;

// Where a BMP-coded icon image's parts lie: BITMAPINFOHEADER, palette, XOR
// bits, AND mask; the height in the header counts both bitmaps.
struct BmpLayout {
    int width = 0, height = 0;
    std::uint32_t bits = 0;
    std::size_t paletteCount = 0, palette = 0;
    std::size_t xorStride = 0, andStride = 0, xorBits = 0, andBits = 0;
    bool hasMask = false;
};

// Fills b with absolute offsets into the data, not ones relative to base. Gives false when the
// header is unsupported or the colour bits do not fit; b may then be partly filled.
bool LocateBmpImage(const Reader& r, std::size_t base, std::size_t length, BmpLayout& b) {
    if (!r.has(base, 40) || length < 40) return false;
    std::uint32_t headerSize = r.u32(base);
    std::int32_t width = r.s32(base + 4);
    // A 32x32 icon has 64 here, colour rows and mask rows together.
    std::int32_t height = r.s32(base + 8) / 2;
    std::uint32_t bits = r.u16(base + 14);
    std::uint32_t compression = r.u32(base + 16);
    std::uint32_t colorsUsed = r.u32(base + 32);
    if (headerSize < 40 || headerSize > length || compression != 0) return false;
    // Upside-down bitmaps with a negative height are refused here too, and the limit on the sides
    // keeps the products below small.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;

    b.width = width;
    b.height = height;
    b.bits = bits;
    // Zero colours used means a full palette: 16 entries at 4 bits. Above 8 bits the palette is
    // taken as empty.
    b.paletteCount = bits <= 8 ? (colorsUsed ? colorsUsed : (1u << bits)) : 0;
    if (b.paletteCount > 256) return false;
    b.palette = base + headerSize;
    // Rows are padded to whole 32-bit words: 33 pixels at 1 bit need 2 words, so 8 bytes.
    b.xorStride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    b.andStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    b.xorBits = b.palette + b.paletteCount * 4;
    b.andBits = b.xorBits + b.xorStride * height;
    std::size_t end = b.andBits + b.andStride * height;
    // A missing or cut-off mask does not refuse the image; it is only noted, and DecodeBmpImage
    // then masks nothing.
    b.hasMask = r.has(b.andBits, b.andStride * height) && end <= base + length;
    // The palette lies before the colour bits, so this range check covers it as well.
    return r.has(b.xorBits, b.xorStride * height);
}

QImage DecodeBmpImage(const Reader& r, const BmpLayout& b) {
    const int width = b.width, height = b.height;
    const std::uint32_t bits = b.bits;
    const std::size_t paletteCount = b.paletteCount, palette = b.palette;
    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        std::size_t row = b.xorBits + b.xorStride * (height - 1 - y);  // bottom-up
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb pixel = 0;
            if (bits <= 8) {
                std::size_t bitPos = static_cast<std::size_t>(x) * bits;
                std::uint32_t byte = r.u8(row + bitPos / 8);
                // Pixels are packed from the high bits down. At 4 bits, x = 3 has bitPos 12: byte
                // 1 of the row, shifted by 8 - 4 - 4 = 0, the low half; x = 2 is shifted by 4, the
                // high half.
                std::uint32_t index = (byte >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                // An index past a short palette leaves the pixel 0, which the mask pass below
                // makes opaque black unless it is masked.
                if (index < paletteCount) {
                    std::size_t e = palette + index * 4;
                    // Palette entries take four bytes in the order blue, green, red, unused.
                    pixel = qRgb(r.u8(e + 2), r.u8(e + 1), r.u8(e));
                }
            } else if (bits == 24) {
                std::size_t p = row + x * 3;
                pixel = qRgb(r.u8(p + 2), r.u8(p + 1), r.u8(p));
            } else {
                std::size_t p = row + x * 4;
                pixel = qRgba(r.u8(p + 2), r.u8(p + 1), r.u8(p), r.u8(p + 3));
                anyAlpha = anyAlpha || r.u8(p + 3) != 0;
            }
            out[x] = pixel;
        }
    }
    // When every alpha byte is 0 the channel is taken as unused, since the icon would otherwise be
    // invisible; the mask decides then.
    if (bits == 32 && anyAlpha) return image;  // the alpha channel is the transparency
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::size_t row = b.andBits + b.andStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            bool transparent = b.hasMask && ((r.u8(row + x / 8) >> (7 - x % 8)) & 1);
            // A set mask bit clears the pixel; otherwise alpha is forced to 255, which 32-bit
            // images with an all-zero alpha channel need.
            out[x] = transparent ? 0 : (out[x] | 0xFF000000u);
        }
    }
    return image;
}

// The image of .ico data that is shown: its place, and whether it is PNG-coded.
struct Chosen {
    std::size_t offset = 0, length = 0;
    bool png = false;
};

bool Choose(const Reader& r, const unsigned char* data, Chosen& c) {
    if (!data || !r.has(0, 6) || r.u16(0) != 0 || r.u16(2) != 1) return false;
    std::uint32_t count = r.u16(4);
    if (count == 0 || !r.has(6, count * 16)) return false;

    // Prefer 32x32, then the smallest larger image, then the largest smaller one.
    int best = -1;
    int bestScore = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t e = 6 + i * 16;
        // The width is stored in one byte, where 0 stands for 256.
        int side = r.u8(e) ? static_cast<int>(r.u8(e)) : 256;
        // The lowest score wins: 32 scores 0, 48 scores 16, 256 scores 224, but 24 scores 1008 and
        // 16 scores 1016, so any larger image beats a smaller one. Equal scores keep the earlier
        // entry, as colour depth is not compared.
        int score = side == 32 ? 0 : side > 32 ? side - 32 : 1000 + 32 - side;
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    std::size_t e = 6 + static_cast<std::size_t>(best) * 16;
    c.length = r.u32(e + 8);
    c.offset = r.u32(e + 12);
    // The least length also makes sure that the four signature bytes compared below can be read.
    if (!r.has(c.offset, c.length) || c.length < 8) return false;
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
    c.png = std::equal(kPng, kPng + 4, r.at(c.offset));
    return true;
}

}  // namespace

QImage DecodeIcon(const unsigned char* data, std::size_t size) {
    Reader r(data, size);
    Chosen c;
    if (!Choose(r, data, c)) return {};
    if (c.png) {
        QImage png = QImage::fromData(r.at(c.offset), static_cast<int>(c.length), "PNG");
        return png.convertToFormat(QImage::Format_ARGB32);
    }
    BmpLayout b;
    if (!LocateBmpImage(r, c.offset, c.length, b)) return {};
    return DecodeBmpImage(r, b);
}

QSize IconSize(const unsigned char* data, std::size_t size) {
    Reader r(data, size);
    Chosen c;
    if (!Choose(r, data, c)) return {};
    if (c.png) {
        // The PNG header: signature, IHDR's length and type, width, height.
        if (c.length < 24) return {};
        // Eight signature bytes and two four-byte fields put the width at 16 and the height at 20,
        // hence the 24 bytes asked for above. PNG numbers are big-endian, so Reader's u32 does not
        // serve.
        std::size_t at = c.offset + 16;
        auto be32 = [&](std::size_t p) {
            return (r.u8(p) << 24) | (r.u8(p + 1) << 16) | (r.u8(p + 2) << 8) | r.u8(p + 3);
        };
        return QSize(static_cast<int>(be32(at)), static_cast<int>(be32(at + 4)));
    }
    BmpLayout b;
    // The same checks as in DecodeIcon, so a bitmap refused there has no size here.
    if (!LocateBmpImage(r, c.offset, c.length, b)) return {};
    return QSize(b.width, b.height);
}

}  // namespace ui::qt
