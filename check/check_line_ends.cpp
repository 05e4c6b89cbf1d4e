#include "check_line_ends.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace launcher {
namespace {

constexpr char kEndOfData = 26;

std::size_t DataEnd(std::string_view bytes) {
    std::size_t end = bytes.find(kEndOfData);
    return end == std::string_view::npos ? bytes.size() : end;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes a new file that must not exist yet, with the given mode.
std::string WriteNew(const std::string& path, std::string_view bytes, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return std::strerror(errno);
    bool ok = WriteAll(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return "cannot write " + path;
    }
    return {};
}

}  // namespace

TextShape ShapeOf(std::string_view bytes) {
    TextShape shape;
    std::size_t end = DataEnd(bytes);
    std::size_t length = 0;
    for (std::size_t i = 0; i < end; ++i) {
        char c = bytes[i];
        if (c == '\r') {
            ++shape.carriageReturns;
            shape.lineLengths.push_back(length);
            length = 0;
            if (i + 1 < end && bytes[i + 1] == '\n') {
                ++shape.lineFeeds;
                ++i;
            }
            continue;
        }
        if (c == '\n') ++shape.lineFeeds;
        ++length;
    }
    if (length > 0) shape.lineLengths.push_back(length);
    return shape;
}

std::string WithCrLf(std::string_view bytes) {
    std::size_t end = DataEnd(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < end; ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    out.append(bytes.substr(end));
    return out;
}

std::string MendLineEnds(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "it is no file";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    if (!in && !in.eof()) return "it cannot be read";
    const std::string old = all.str();

    const std::string orig = path + ".orig";
    if (std::string why = WriteNew(orig, old, st.st_mode & 07777); !why.empty())
        return "the copy " + orig + " cannot be made (" + why + ")";
    // The new text goes beside the file and then takes its place, so that the
    // file is never half written.
    const std::string part = path + ".new";
    ::unlink(part.c_str());
    if (std::string why = WriteNew(part, WithCrLf(old), st.st_mode & 07777); !why.empty())
        return "the new text cannot be written (" + why + ")";
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(part.c_str());
        return "the new text cannot replace the file (" + why + ")";
    }
    return {};
}

}  // namespace launcher
