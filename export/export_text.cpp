#include "export_text.h"

#include "core/cp1252.h"

namespace site {
namespace {

constexpr char32_t kBlock = 0x2588;

// One character as the dialogs show it, escaped for HTML unless plain.
void AppendShown(std::string& out, unsigned char c, bool plain = false) {
    switch (plain ? 0 : c) {
        case '&':
            out += "&amp;";
            return;
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        case '"':
            out += "&quot;";
            return;
        default:
            break;
    }
    char32_t u = cp1252::ToUnicode(c);
    bool control = (u < 0x20 && u != '\t') || (u >= 0x7F && u < 0xA0);
    cp1252::AppendUtf8(out, control ? kBlock : u);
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
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else {
            AppendShown(out, c);
        }
    }
    return out;
}

std::string LabelHtml(std::string_view text) {
    text = UpToZero(text);
    std::string out;
    for (unsigned char c : text) AppendShown(out, c);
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
    for (unsigned char c : UpToZero(text)) AppendShown(out, c, true);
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
