// Writes small PCX pictures for the tests, in every layout the stand-in reads:
// 1 bit (one plane), 4 bits (four bit planes), 8 bits (one plane and the
// 256-colour palette at the end), 24 bits (three 8-bit planes).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Rgb = std::array<std::uint8_t, 3>;

struct PcxLayout {
    int width = 1;
    int height = 1;
    int bits = 8;  // 1, 4, 8 or 24
};

// A pattern with every colour of the layout in use: for 1, 4 and 8 bits a
// palette index, for 24 bits the colour itself (0xRRGGBB).
std::uint32_t PatternPixel(const PcxLayout& layout, int x, int y);
// The colour a pattern pixel stands for.
Rgb PatternColour(const PcxLayout& layout, int x, int y);

// The file's bytes, run-length encoded. With blankPalette the 16-colour
// palette in the header is left all zero (as some writers did for black and
// white pictures). lineBytes, when given, is the length of a plane line
// (at least what the width needs; the rest of the line is zero).
std::string EncodePcx(const PcxLayout& layout, bool blankPalette = false, int lineBytes = 0);
