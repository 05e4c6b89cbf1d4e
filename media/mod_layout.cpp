/*
 * Works out from the header alone how many bytes a module declares. ReadModLayout takes the
 * channels from the tag through ChannelsOfTag, the pattern count from the order table and the
 * sample lengths from the 31 sample records, then adds up the sizes without reading past the
 * header.
 */
#include "mod_layout.h"

#include <cstring>

namespace winmod {
namespace {

constexpr std::size_t kTagOffset = 1080;
constexpr std::size_t kHeaderBytes = 1084;
constexpr std::size_t kOrderOffset = 952;
constexpr int kRows = 64;

bool Digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Channels announced by the tag, 0 for an unknown tag.
int ChannelsOfTag(const unsigned char* t) {
    auto is = [&](const char* s) { return std::memcmp(t, s, 4) == 0; };
    if (is("M.K.") || is("M!K!") || is("M&K!") || is("FLT4") || is("4CHN") || is("N.T.")) return 4;
    if (is("FLT8") || is("OKTA") || is("OCTA") || is("CD81")) return 8;
    if (Digit(t[0]) && t[1] == 'C' && t[2] == 'H' && t[3] == 'N') return t[0] - '0';
    // "12CH" and "12CN" both give 12; "00CH" gives 0 and so counts as unknown.
    if (Digit(t[0]) && Digit(t[1]) && t[2] == 'C' && (t[3] == 'H' || t[3] == 'N'))
        return (t[0] - '0') * 10 + (t[1] - '0');
    return 0;
}

}  // namespace

std::optional<ModLayout> ReadModLayout(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < kHeaderBytes) return std::nullopt;
    ModLayout layout;
    layout.channels = ChannelsOfTag(data + kTagOffset);
    if (layout.channels <= 0) return std::nullopt;
    // Like the original tracker, every pattern named anywhere in the order
    // table is stored, even past the song's length.
    int highest = 0;
    for (std::size_t i = 0; i < 128; ++i)
        highest = data[kOrderOffset + i] > highest ? data[kOrderOffset + i] : highest;
    // Patterns are numbered from 0: a highest entry of 5 means 6 patterns.
    layout.patterns = highest + 1;
    for (int s = 0; s < 31; ++s) {
        const unsigned char* h = data + 20 + 30 * s;
        // The length is big-endian and in two-byte words: bytes 1 and 2 give 258 words, 516 bytes.
        std::size_t words = (std::size_t{h[22]} << 8) | h[23];
        layout.sampleBytes += 2 * words;
    }
    layout.declaredBytes = kHeaderBytes +
                           std::size_t(layout.patterns) * kRows * std::size_t(layout.channels) * 4 +
                           layout.sampleBytes;
    return layout;
}

}  // namespace winmod
