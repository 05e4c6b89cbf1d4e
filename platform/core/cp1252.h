// Conversion of Windows-1252 texts (the texts) to UTF-8 for display
// and for the transcript.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cp1252 {

// The lower-case form of every Windows-1252 code (the code itself where it
// has none): A..Z, the accented capitals 0xC0..0xDE but the multiplication
// sign 0xD7, and S, OE and Z with caron (0x8A, 0x8C, 0x8E) and Y with
// diaeresis (0x9F) of the 0x80..0x9F row. A table, for searches that fold
// every byte they look at.
inline constexpr std::array<unsigned char, 256> kLowerCase = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) {
        int c = i;
        if ((i >= 'A' && i <= 'Z') || (i >= 0xC0 && i <= 0xDE && i != 0xD7))
            c = i + 0x20;
        else if (i == 0x8A || i == 0x8C || i == 0x8E)
            c = i + 0x10;
        else if (i == 0x9F)
            c = 0xFF;
        t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(c);
    }
    return t;
}();

// Every byte is converted; undefined codes of Windows-1252 (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 control of the same number. With blockFor127,
// code 127 becomes a full block (U+2588), as the original dialog font drew it.
std::string ToUtf8(std::string_view text, bool blockFor127 = false);
char32_t ToUnicode(unsigned char c);
// Appends the UTF-8 form of a character of the Basic Multilingual Plane (all
// that Windows-1252 holds, and the block).
void AppendUtf8(std::string& out, char32_t cp);
// The Windows-1252 code of a character; false when it has none.
bool FromUnicode(char32_t u, unsigned char& c);
// A UTF-8 text in Windows-1252; characters that it cannot hold (and bytes that
// are no UTF-8) become '?'.
std::string FromUtf8(std::string_view utf8);

}  // namespace cp1252
