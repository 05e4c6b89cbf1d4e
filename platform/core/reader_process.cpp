#include "core/reader_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace reader_process {
namespace {

std::optional<unsigned long long> Number(std::string_view text) {
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<unsigned long long> StartTime(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto start = StartTimeFromStat(fd);
    ::close(fd);
    return start;
}

std::optional<unsigned long long> StartTimeFromStat(int statFd) {
    // Read with read(2), not a file stream: a process that ends after its
    // stat file was opened fails the read (ESRCH), and the C++ library's
    // file buffer throws on a failed read whatever the stream's exception mask.
    std::string stat;
    char buffer[512];
    while (true) {
        ssize_t n = ::read(statFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        stat.append(buffer, static_cast<std::size_t>(n));
    }
    // The command name stands in parentheses and may hold blanks or ')'; the
    // fields counted from 3 follow its last ')'.
    auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::string_view rest = std::string_view(stat).substr(close + 1);
    std::string_view state;
    for (int field = 3; field <= 22; ++field) {
        auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(start);
        auto end = rest.find(' ');
        std::string_view value = rest.substr(0, end);
        if (field == 3) state = value;
        if (field == 22) {
            if (state == "Z" || state == "X") return std::nullopt;
            return Number(value);
        }
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

void HandDown() {
    pid_t self = ::getpid();
    auto start = StartTime(self);
    if (!start) return;
    std::string value = std::to_string(self) + " " + std::to_string(*start);
    ::setenv(kVariable, value.c_str(), 1);
}

std::optional<Identity> Parse(std::string_view text) {
    auto blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    auto pid = Number(text.substr(0, blank));
    auto start = Number(text.substr(blank + 1));
    if (!pid || !start || *pid == 0 || *pid > 0x7fffffffULL) return std::nullopt;
    return Identity{static_cast<pid_t>(*pid), *start};
}

std::optional<Identity> FromEnvironment() {
    std::optional<std::string> v = settings::ReaderIdentity();
    if (!v) return std::nullopt;
    return Parse(*v);
}

}  // namespace reader_process
