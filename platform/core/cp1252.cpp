/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with Unicode code points
 * as the step between. Both directions share one table for codes 0x80 to 0x9F; outside that row,
 * code and code point are the same number.
 */
#include "core/cp1252.h"

namespace cp1252 {
namespace {

// Indexed by code minus 0x80. The five undefined codes stand for themselves, so they survive a
// conversion there and back.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes: 0xE4 gives 0xC3 (0xC0 with the upper bits, 3) and 0xA4 (0x80 with the lower
        // six, 0x24).
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes, enough up to U+FFFF: U+20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t ToUnicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
    return c;
}

std::string ToUtf8(std::string_view text, bool blockFor127) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char c : text) {
        if (c == 127 && blockFor127)
            AppendUtf8(out, 0x2588);
        else
            AppendUtf8(out, ToUnicode(c));
    }
    return out;
}

// Leaves c untouched when it returns false. A C1 control such as U+0085 has no code here, because
// the table gives 0x85 another character.
bool FromUnicode(char32_t u, unsigned char& c) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        c = static_cast<unsigned char>(u);
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) {
            c = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    return false;
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // The number of bytes that follow the lead byte; -1 for a byte that cannot begin a
        // sequence, such as a stray continuation byte.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t u = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto n = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) ok = false;
            u = (u << 6) | (n & 0x3F);
        }
        unsigned char c = '?';
        if (ok && FromUnicode(u, c))
            out += static_cast<char>(c);
        else
            out += '?';
        // A bad sequence costs only its first byte, so what follows is read afresh: E4 78 gives
        // "?x". A valid character without a code is skipped whole and gives one '?'.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace cp1252
