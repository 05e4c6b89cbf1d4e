#include "export_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/cp1252.h"

namespace site {
namespace {

constexpr char32_t kBlock = 0x2588;

// What one byte of a text shows as: its UTF-8 (at most three bytes) or its
// character reference (at most six) in the low bytes of a word, and the
// number of those bytes in its top byte, so that a copy of a whole entry is
// one store.
using ShownTable = std::array<std::uint64_t, 256>;

constexpr unsigned SizeOf(std::uint64_t entry) {
    return static_cast<unsigned>(entry >> 56);
}

ShownTable BuildTable(bool escaped) {
    ShownTable table{};
    for (int c = 0; c < 256; ++c) {
        std::string out;
        switch (escaped ? c : 0) {
            case '&':
                out = "&amp;";
                break;
            case '<':
                out = "&lt;";
                break;
            case '>':
                out = "&gt;";
                break;
            case '"':
                out = "&quot;";
                break;
            default: {
                char32_t u = cp1252::ToUnicode(static_cast<unsigned char>(c));
                bool control = (u < 0x20 && u != '\t') || (u >= 0x7F && u < 0xA0);
                cp1252::AppendUtf8(out, control ? kBlock : u);
            }
        }
        std::uint64_t entry = std::uint64_t(out.size()) << 56;
        for (std::size_t i = 0; i < out.size(); ++i)
            entry |= std::uint64_t(static_cast<unsigned char>(out[i])) << (8 * i);
        table[static_cast<std::size_t>(c)] = entry;
    }
    return table;
}

// Built once, on first use: escaped for HTML unless plain.
const ShownTable& TableOf(bool plain) {
    static const ShownTable escaped = BuildTable(true), unescaped = BuildTable(false);
    return plain ? unescaped : escaped;
}

void Store(char* to, std::uint64_t entry) {
    if constexpr (std::endian::native == std::endian::big) entry = __builtin_bswap64(entry);
    std::memcpy(to, &entry, sizeof entry);
}

// One character as the dialogs show it, escaped for HTML unless plain.
void AppendShown(std::string& out, unsigned char c, bool plain = false) {
    char bytes[8];
    std::uint64_t entry = TableOf(plain)[c];
    Store(bytes, entry);
    out.append(bytes, SizeOf(entry));
}

// The bytes from p to end through the table onto to, which has room for
// them and one whole store more; gives where they end.
inline char* Convert(char* to, const unsigned char* p, const unsigned char* end,
                     const ShownTable& table) {
    for (; p != end; ++p) {
        std::uint64_t entry = table[*p];
        Store(to, entry);
        to += SizeOf(entry);
    }
    return to;
}

// No entry is longer than its word leaves room for, beside its size.
constexpr std::size_t kLongestEntry = sizeof(std::uint64_t) - 1;

// A block to convert a text into, kept from text to text: room for size
// bytes and one whole store more.
char* Scratch(std::size_t size) {
    thread_local std::unique_ptr<char[]> block;
    thread_local std::size_t room = 0;
    size += sizeof(std::uint64_t);
    if (room < size) {
        room = std::max(size, 2 * room);
        block = std::make_unique_for_overwrite<char[]>(room);
    }
    return block.get();
}

// The text through the table onto out, CR LF pairs as line feeds when asked:
// one pass that stores whole entries, from one line end to the next (found
// with memchr, as line ends are few), into a block large enough for any
// text of that size, and then onto out.
void AppendTable(std::string& out, std::string_view text, bool plain, bool lineEnds) {
    if (text.empty()) return;
    const ShownTable table = TableOf(plain);  // a copy the stores below cannot alias
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = from + text.size();
    char* const begin = Scratch(text.size() * kLongestEntry);
    char* to = begin;
    while (lineEnds) {
        const auto* cr = static_cast<const unsigned char*>(
            std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
        if (!cr) break;
        to = Convert(to, from, cr, table);
        if (cr + 1 != end && cr[1] == '\n') {
            *to++ = '\n';
            from = cr + 2;
        } else {
            to = Convert(to, cr, cr + 1, table);
            from = cr + 1;
        }
    }
    to = Convert(to, from, end, table);
    out.append(begin, static_cast<std::size_t>(to - begin));
}

std::string_view UpToZero(std::string_view text) {
    if (auto zero = text.find('\0'); zero != std::string_view::npos) return text.substr(0, zero);
    return text;
}

std::string Mnemonics(std::string_view text, bool underline) {
    text = UpToZero(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c != '&') {
            AppendShown(out, c);
            continue;
        }
        if (i + 1 == text.size()) break;  // a lone '&' at the end shows nothing
        auto next = static_cast<unsigned char>(text[++i]);
        // A blank has no stroke to underline (and an empty <u> is no valid markup).
        if (next == '&' || next == ' ' || next == '\t' || !underline) {
            AppendShown(out, next);
        } else {
            out += "<u>";
            AppendShown(out, next);
            out += "</u>";
        }
    }
    return out;
}

}  // namespace

std::string TextBoxHtml(std::string_view text) {
    std::string out;
    AppendTable(out, text, false, true);
    return out;
}

void AppendTextBoxHtml(std::string& out, std::string_view text) {
    AppendTable(out, text, false, true);
}

std::string LabelHtml(std::string_view text) {
    std::string out;
    AppendTable(out, UpToZero(text), false, false);
    return out;
}

std::string MnemonicHtml(std::string_view text) {
    return Mnemonics(text, true);
}

std::string MnemonicPlainHtml(std::string_view text) {
    return Mnemonics(text, false);
}

std::string Utf8(std::string_view text) {
    std::string out;
    AppendTable(out, UpToZero(text), true, false);
    return out;
}

std::string Escape(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace site
