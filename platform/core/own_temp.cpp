/*
 * Makes temporary files whose names carry their maker's process id, and later removes those whose
 * maker is gone. Create and CreateAt build the names, Stale takes them apart, and RemoveStale
 * applies Stale to a folder's entries. They must agree on the form: prefix, decimal id, dash, six
 * characters.
 */
#include "core/own_temp.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace own_temp {
namespace {

std::string Prefix(std::string_view what) {
    return ".glimmora-" + std::string(what) + "-";
}

}  // namespace

int Create(const std::string& folder, std::string_view what, std::string& path) {
    std::string name = (folder.empty() ? std::string(".") : folder) + "/" + Prefix(what) +
                       std::to_string(::getpid()) + "-XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // mkostemp has filled in the X's within name itself; on failure path keeps its old value.
    if (fd >= 0) path = name;
    return fd;
}

int CreateAt(int dirFd, std::string_view what, unsigned mode, std::string& name) {
    // The six characters of the count; as many names as mkstemp would try.
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static constexpr unsigned kTries = 62 * 62 * 62;
    static std::atomic<unsigned> next{0};
    const std::string start = Prefix(what) + std::to_string(::getpid()) + "-";
    std::string candidate;
    for (unsigned tries = 0; tries < kTries; ++tries) {
        unsigned count = next.fetch_add(1, std::memory_order_relaxed);
        char part[6];
        // Base 36, lowest digit first: count 0 gives "000000", count 37 gives "110000".
        for (char& c : part) {
            c = kDigits[count % 36];
            count /= 36;
        }
        candidate = start;
        candidate.append(part, sizeof part);
        int fd = ::openat(dirFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          static_cast<mode_t>(mode));
        if (fd >= 0) {
            name = std::move(candidate);
            return fd;
        }
        // Only a name in use moves on to the next count; another error ends the search with
        // openat's errno.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool Stale(std::string_view name, std::string_view what) {
    const std::string prefix = Prefix(what);
    if (name.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = name.substr(prefix.size());
    auto dash = rest.find('-');
    // For "mend", ".glimmora-mend-123-abcdef" leaves "123-abcdef": the dash is at 3, and 10 - 3 -
    // 1 = 6.
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6) return false;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        // Checked before multiplying, so pid never exceeds 41943049 and fits pid_t.
        if (c < '0' || c > '9' || pid > 4194304) return false;
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0 || pid == ::getpid()) return false;
    // Signal 0 only tests for existence. EPERM means the process lives under another user, so only
    // ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int RemoveStale(const std::string& folder, std::string_view what) {
    const std::string dir = folder.empty() ? std::string(".") : folder;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        if (!Stale(e->d_name, what)) continue;
        struct stat st;
        // A symbolic link is judged as itself, not by its target, and so is left in place.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

}  // namespace own_temp
