#include "core/file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "core/ascii_case.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder dir named like part without regard to case, if one is
// there; the entries are taken in name order so that the answer is the same on
// every machine.
bool FindNoCase(const std::string& dir, std::string_view part, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    std::vector<std::string> matches;
    while (struct dirent* e = ::readdir(d)) {
        if (EqualNoCase(e->d_name, part)) matches.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (matches.empty()) return false;
    std::string best = matches.front();
    for (auto& m : matches)
        if (m < best) best = m;
    found = best;
    return true;
}

}  // namespace

std::string ResolveIssueFile(std::string_view name) {
    if (auto zero = name.find('\0'); zero != std::string_view::npos) name = name.substr(0, zero);
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || Exists(path)) return path;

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
