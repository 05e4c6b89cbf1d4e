// Any bytes as a text, a label and a caption of the issue, written as the
// export writes them into its pages: valid UTF-8 with no control character
// but the tab and (in a text box) the line feed, and no markup of its own
// beyond a mnemonic's underline.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/export_text.h"

namespace {

// Whether s is valid UTF-8 holding no control character but those allowed
// (the C1 controls included, which a page may not hold either).
bool Clean(std::string_view s, bool lineFeeds) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && !(lineFeeds && c == '\n')) || c == 0x7F) return false;
            ++i;
            continue;
        }
        const std::size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : 0;
        if (more == 0 || c > 0xF4 || s.size() - i <= more) return false;
        std::uint32_t cp = c & (0x3Fu >> more);
        for (std::size_t k = 1; k <= more; ++k) {
            const unsigned char b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp < 0xA0))
            return false;
        i += 1 + more;
    }
    return true;
}

bool NoMarkup(std::string s) {
    for (const char* tag : {"<u>", "</u>"})
        for (std::size_t at; (at = s.find(tag)) != std::string::npos;)
            s.erase(at, std::string(tag).size());
    return s.find_first_of("<>\"") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string box = site::TextBoxHtml(text);
    if (!Clean(box, true) || !NoMarkup(box)) std::abort();
    for (const std::string& html :
         {site::LabelHtml(text), site::MnemonicHtml(text), site::MnemonicPlainHtml(text)})
        if (!Clean(html, false) || !NoMarkup(html)) std::abort();
    if (!Clean(site::Utf8(text), false)) std::abort();
    return 0;
}
