/*
 * Converts between a window's class, order and process id and the file name that carries them. The
 * format depends on ClassKey escaping "-", which makes the first two dashes of a name the
 * separators. ParseWindowName returns none for names of another shape, so a folder listing can be
 * passed through it entry by entry.
 */
#include "ipc/window_name.h"

#include <cstdio>

#include "core/ascii_case.h"

namespace ipc {
namespace {

bool Plain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Sixteen digits fill exactly 64 bits, so v cannot overflow. Upper-case digits are refused, as
// FormatWindowName writes lower-case ones.
bool ParseHex(std::string_view s, std::uint64_t& out) {
    if (s.empty() || s.size() > 16) return false;
    std::uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    out = v;
    return true;
}

}  // namespace

// "My-App" becomes "MY%2DAPP". "/" and "%" are escaped as well, so the key stays within one path
// component and an escape cannot be confused with literal text.
std::string ClassKey(std::string_view className) {
    std::string key;
    for (char ch : className) {
        auto c = static_cast<unsigned char>(AsciiUpper(ch));
        if (Plain(c)) {
            key += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            key += buf;
        }
    }
    return key;
}

std::string FormatWindowName(const WindowName& name) {
    // The longest result is two dashes, 16 hexadecimal digits, 20 characters for a 64-bit number
    // and the terminator: 39 bytes.
    char buf[40];
    std::snprintf(buf, sizeof buf, "-%016llx-%lld", static_cast<unsigned long long>(name.order),
                  static_cast<long long>(name.pid));
    return name.classKey + buf;
}

std::optional<WindowName> ParseWindowName(std::string_view fileName) {
    auto first = fileName.find('-');
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    auto second = fileName.find('-', first + 1);
    if (second == std::string_view::npos || second - first - 1 != 16) return std::nullopt;
    WindowName name;
    name.classKey = std::string(fileName.substr(0, first));
    for (char c : name.classKey)
        if (!Plain(static_cast<unsigned char>(c)) && c != '%') return std::nullopt;
    if (!ParseHex(fileName.substr(first + 1, 16), name.order)) return std::nullopt;
    std::string_view pid = fileName.substr(second + 1);
    if (pid.empty() || pid.size() > 10) return std::nullopt;
    long long v = 0;
    for (char c : pid) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // Ten digits cannot overflow v, so the range can be tested after the loop.
    if (v <= 0 || v > 0x7FFFFFFF) return std::nullopt;
    name.pid = static_cast<pid_t>(v);
    return name;
}

}  // namespace ipc
