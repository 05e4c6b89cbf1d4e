#include "core/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ascii_case.h"
#include "core/regular_file.h"
#include "core/settings.h"

namespace profile {
namespace {

FallbackProvider fallback = nullptr;

// Says once per program why the profile is not read, or not read whole.
void WarnOnce(const std::string& path, const std::string& what) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    std::fprintf(stderr, "%s: the profile %s %s\n", program_invocation_short_name, path.c_str(),
                 what.c_str());
}

// The profile's text: the file when it is a regular file, at most its first
// kMaxBytes (up to the last whole line); empty for a missing file, and for
// anything else, with a warning.
std::string ProfileText() {
    const std::string path = Path();
    regular_file::Contents c = regular_file::Read(path, kMaxBytes, true);
    switch (c.status) {
        case regular_file::Status::Read:
        case regular_file::Status::Missing:
            break;
        case regular_file::Status::TooLarge: {
            WarnOnce(path, "is larger than 1 MiB; only its first 1 MiB is read.");
            auto lastEnd = c.bytes.rfind('\n');
            c.bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
            break;
        }
        case regular_file::Status::Folder:
        case regular_file::Status::NotRegular:
            WarnOnce(path,
                     "is " + regular_file::KindOf(path) + ", not a regular file; it is ignored.");
            break;
        case regular_file::Status::Unreadable:
            WarnOnce(path, std::string("cannot be read (") + std::strerror(c.errorNumber) +
                               "); it is ignored.");
            break;
    }
    return std::move(c.bytes);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::string Path() {
    return settings::ProfileFile();
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key) {
    // Split by hand rather than through a string stream: the lookup comes at
    // every start, and a first stream costs the start its locale set-up.
    const std::string text = ProfileText();
    std::string_view rest = text;
    bool inSection = false;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        std::string_view l = Trim(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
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
