#include "core/profile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/ascii_case.h"

namespace profile {
namespace {

FallbackProvider fallback = nullptr;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::string Path() {
    if (const char* p = std::getenv("GLIMMORA_PROFILE"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/glimmora/win.ini";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/glimmora/win.ini";
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key) {
    std::ifstream in(Path());
    if (!in) return std::nullopt;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string_view l = Trim(line);
        if (l.empty() || l.front() == ';') continue;
        if (l.front() == '[') {
            auto close = l.find(']');
            inSection = close != std::string_view::npos &&
                        EqualNoCase(Trim(l.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        auto eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        if (EqualNoCase(Trim(l.substr(0, eq)), key)) return std::string(Trim(l.substr(eq + 1)));
    }
    return std::nullopt;
}

void SetFallbackProvider(FallbackProvider provider) {
    fallback = provider;
}

}  // namespace profile

int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buf,
                     int size) {
    if (buf == nullptr || size <= 0) return 0;
    std::optional<std::string> value = profile::Lookup(section ? section : "", key ? key : "");
    if (!value && profile::fallback)
        value = profile::fallback(section ? section : "", key ? key : "");
    std::string_view v =
        value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : "");
    std::size_t n = std::min<std::size_t>(v.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, v.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}
