#include "core/file_lookup.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ascii_case.h"
#include "core/cp1252.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The letters of Windows-1252 in one case (cp1252::kLowerCase); every other
// character as it is.
char32_t FoldCase(char32_t c) {
    unsigned char code = 0;
    if (!cp1252::FromUnicode(c, code)) return c;
    return cp1252::ToUnicode(cp1252::kLowerCase[code]);
}

// The code points of a UTF-8 name; none for bytes that are not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0))
            return std::nullopt;
        char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (n & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;  // overlong forms and surrogates are not UTF-8
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::u32string Folded(std::u32string s) {
    for (char32_t& c : s) c = FoldCase(c);
    return s;
}

bool HasHighBytes(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::string FirstInNameOrder(const std::vector<std::string>& names) {
    std::string best = names.front();
    for (auto& n : names)
        if (n < best) best = n;
    return best;
}

// The entry of folder dir named like part without regard to case, if one is
// there: first as bytes with the old platform's case rule, then (for a name
// with accented letters) the Windows-1252 name against the UTF-8 names.
bool FindNoCase(const std::string& dir, std::string_view part, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    std::vector<std::string> entries;
    while (struct dirent* e = ::readdir(d)) entries.emplace_back(e->d_name);
    ::closedir(d);

    std::vector<std::string> matches;
    for (auto& e : entries)
        if (EqualNoCase(e, part)) matches.push_back(e);
    if (matches.empty() && HasHighBytes(part)) {
        std::u32string wanted;
        for (unsigned char c : part) wanted += FoldCase(cp1252::ToUnicode(c));
        for (auto& e : entries)
            if (auto name = DecodeUtf8(e); name && Folded(*name) == wanted) matches.push_back(e);
    }
    if (matches.empty()) return false;
    found = FirstInNameOrder(matches);
    return true;
}

// True when the relative path, taken part by part as written, climbs above
// the folder it starts in.
bool ClimbsOut(std::string_view path) {
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) return true;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

// The lookup of ResolveIssueFile. When the name was found as it stands, plain
// tells whether that entry is an ordinary entry of its folder (no symbolic
// link); otherwise it stays unset.
std::string Lookup(std::string_view name, std::optional<bool>& plain) {
    if (auto zero = name.find('\0'); zero != std::string_view::npos) name = name.substr(0, zero);
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty()) return path;
    if (struct stat st; ::lstat(path.c_str(), &st) == 0) {
        plain = !S_ISLNK(st.st_mode);
        return path;
    }

    // Walk the parts, taking each one as it is or else without regard to case.
    std::string resolved;
    std::size_t start = 0;
    if (path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view part(path.data() + start, end - start);
        if (!part.empty()) {
            std::string candidate = resolved + std::string(part);
            std::string found;
            if (Exists(candidate)) {
                resolved = candidate;
            } else if (part != "." && part != ".." && FindNoCase(resolved, part, found)) {
                resolved += found;
            } else {
                return path;
            }
            if (end < path.size()) resolved += '/';
        }
        start = end + 1;
    }
    return resolved;
}

}  // namespace

std::string ResolveIssueFile(std::string_view name) {
    std::optional<bool> plain;
    return Lookup(name, plain);
}

std::optional<std::string> ResolveInsideIssue(std::string_view name, bool* plainEntry) {
    if (plainEntry) *plainEntry = false;
    std::optional<bool> plain;
    std::string path = Lookup(name, plain);
    if (path.empty()) return path;
    if (path[0] == '/') return std::nullopt;
    // A plain entry of the folder (no folder part, no link) is inside it; this
    // is the common case, and the lookup has looked at the entry already.
    if (path.find('/') == std::string::npos && path != "." && path != "..") {
        struct stat st;
        if (!plain) plain = ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode);
        if (*plain) {
            if (plainEntry) *plainEntry = true;
            return path;
        }
    }
    // Where the file really is, links followed: it must lie below the folder.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!real || !folder) {
        // Not there (or no folder to compare with): the name as written decides.
        if (ClimbsOut(path)) return std::nullopt;
        return path;
    }
    std::string_view inside(real.get());
    std::string_view base(folder.get());
    if (base == "/") return path;
    if (inside.size() > base.size() && inside.compare(0, base.size(), base) == 0 &&
        inside[base.size()] == '/')
        return path;
    return std::nullopt;
}
