#include "core/reader_process.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
