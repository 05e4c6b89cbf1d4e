#include "export_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

// Built once, on first use.
const ShownTable& Escaped() {
    static const ShownTable table = BuildTable(true);
    return table;
}
const ShownTable& Plain() {
    static const ShownTable table = BuildTable(false);
    return table;
}

void Store(char* to, std::uint64_t entry) {
    if constexpr (std::endian::native == std::endian::big) entry = __builtin_bswap64(entry);
    std::memcpy(to, &entry, sizeof entry);
}

// One character as the dialogs show it, escaped for HTML unless plain.
void AppendShown(std::string& out, unsigned char c, bool plain = false) {
    char bytes[8];
    std::uint64_t entry = (plain ? Plain() : Escaped())[c];
    Store(bytes, entry);
    out.append(bytes, SizeOf(entry));
}

// The text through the table onto out, CR LF pairs as line feeds when asked:
// first the length, then one pass that stores whole entries.
void AppendTable(std::string& out, std::string_view text, const ShownTable& shown, bool lineEnds) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const ShownTable table = shown;  // a copy the stores below cannot alias
    std::size_t length = 0, pairs = 0;
    if (n != 0) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            length += SizeOf(table[p[i]]);
            pairs += (p[i] == '\r') & (p[i + 1] == '\n');
        }
        length += SizeOf(table[p[n - 1]]);
    }
    if (!lineEnds) pairs = 0;
    // A pair is one line feed instead of the two blocks the table gives.
    length -= pairs * (SizeOf(table['\r']) + SizeOf(table['\n']) - 1);

    const std::size_t start = out.size();
    out.resize(start + length + sizeof(std::uint64_t));  // room for the last store
    char* to = out.data() + start;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if (c == '\r' && pairs != 0 && i + 1 < n && p[i + 1] == '\n') {
            *to++ = '\n';
            ++i;
            continue;
        }
        std::uint64_t entry = table[c];
        Store(to, entry);
        to += SizeOf(entry);
    }
    out.resize(start + length);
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
    AppendTable(out, text, Escaped(), true);
    return out;
}

void AppendTextBoxHtml(std::string& out, std::string_view text) {
    AppendTable(out, text, Escaped(), true);
}

std::string LabelHtml(std::string_view text) {
    std::string out;
    AppendTable(out, UpToZero(text), Escaped(), false);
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
    AppendTable(out, UpToZero(text), Plain(), false);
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
