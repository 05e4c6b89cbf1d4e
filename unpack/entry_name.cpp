/*
 * Checks and folds names as plain text, without touching the disk. CheckEntryName turns a name
 * into a clean relative path or a reason for refusing it; CaseKey turns one into a key. The key
 * serves comparison only, since it has lost the original spelling.
 */
#include "entry_name.h"

#include <cstdint>

#include "core/cp1252.h"

namespace unpack {

EntryName CheckEntryName(std::string_view name) {
    EntryName out;
    // Separators are unified first, so that the checks below see "..\X" just as they see "../X".
    std::string unified(name);
    for (char& c : unified)
        if (c == '\\') c = '/';
    for (char c : unified)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out.refusal = "it holds a control character";
            return out;
        }
    if (!unified.empty() && unified[0] == '/') {
        out.refusal = "it is absolute";
        return out;
    }
    if (unified.size() >= 2 && unified[1] == ':' &&
        ((unified[0] >= 'A' && unified[0] <= 'Z') || (unified[0] >= 'a' && unified[0] <= 'z'))) {
        out.refusal = "it names a drive";
        return out;
    }
    std::size_t at = 0;
    // "GLIM12//./A" gives the parts GLIM12, empty, "." and A, joined as "GLIM12/A". An empty name
    // or "." leaves the path empty without a refusal.
    while (at <= unified.size()) {
        std::size_t end = unified.find('/', at);
        if (end == std::string::npos) end = unified.size();
        std::string_view part(unified.data() + at, end - at);
        if (part == "..") {
            out.refusal = "it leads out of its folder";
            out.path.clear();
            return out;
        }
        if (!part.empty() && part != ".") {
            if (!out.path.empty()) out.path += '/';
            out.path += part;
        }
        at = end + 1;
    }
    return out;
}

std::string CaseKey(std::string_view utf8) {
    std::string key;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            key += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
            continue;
        }
        // Two- and three-byte forms may be letters of Windows-1252; anything
        // else is kept as it is.
        char32_t cp = 0;
        // The lead byte tells the length: 0xC3 0x89 has two bytes, and 0x03 << 6 | 0x09 gives code
        // point 0xC9. A sequence that is cut short or malformed is copied byte by byte.
        std::size_t len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 0;
        bool ok = len != 0 && i + len <= utf8.size();
        if (ok) {
            cp = b & (len == 2 ? 0x1F : 0x0F);
            for (std::size_t k = 1; k < len; ++k) {
                auto n = static_cast<unsigned char>(utf8[i + k]);
                if ((n & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (n & 0x3F);
            }
        }
        unsigned char code = 0;
        if (ok && cp1252::FromUnicode(cp, code)) {
            cp1252::AppendUtf8(key, cp1252::ToUnicode(cp1252::kLowerCase[code]));
            // The loop's own ++i steps over the lead byte.
            i += len - 1;
        } else {
            key += static_cast<char>(b);
        }
    }
    return key;
}

}  // namespace unpack
