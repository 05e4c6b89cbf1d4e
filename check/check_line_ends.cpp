#include "check_line_ends.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/own_temp.h"
#include "core/write_all.h"

namespace launcher {
namespace {

constexpr char kEndOfData = 26;

std::size_t DataEnd(std::string_view bytes) {
    std::size_t end = bytes.find(kEndOfData);
    return end == std::string_view::npos ? bytes.size() : end;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the folder lies in the current directory (the issue) or is it.
bool InsideIssue(const std::string& folder) {
    char here[PATH_MAX], there[PATH_MAX];
    if (!::realpath(".", here) || !::realpath(folder.c_str(), there)) return false;
    std::string_view h(here), t(there);
    return t == h || (t.substr(0, h.size()) == h && (h == "/" || t[h.size()] == '/'));
}

// Reads the whole regular file open at fd, when it holds at most maxBytes.
std::optional<std::string> ReadAll(int fd, std::size_t maxBytes) {
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) return std::nullopt;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

// Writes bytes whole into a new temporary file of folder and then renames it
// to path: path is either as it was or holds all of bytes.
std::string WriteWholeAs(const std::string& folder, const std::string& path, std::string_view bytes,
                         mode_t mode) {
    std::string temp;
    int fd = own_temp::Create(folder, "mend", temp);
    if (fd < 0) return std::strerror(errno);
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return {};
    saved = errno ? errno : saved;
    ::unlink(temp.c_str());
    return std::strerror(saved);
}

}  // namespace

// The shape of a text fed to it in pieces, up to a number of lines.
class ShapeReader {
  public:
    // Keeps the lengths of the first keptLines lines and stops after
    // maxLines lines.
    ShapeReader(std::size_t keptLines, std::size_t maxLines)
        : keptLines_(keptLines), maxLines_(maxLines) {}

    // Takes the next piece; false once the data or the lines wanted end.
    bool Feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (afterReturn_) {
                afterReturn_ = false;
                if (c == '\n') {
                    ++shape_.lineFeeds;
                    continue;
                }
            }
            if (c == kEndOfData) return false;
            if (c == '\r') {
                ++shape_.carriageReturns;
                EndLine();
                afterReturn_ = true;
                if (shape_.lines >= maxLines_) {
                    full_ = true;
                    return false;
                }
                continue;
            }
            if (c == '\n') ++shape_.lineFeeds;
            ++length_;
        }
        return true;
    }

    TextShape Done() {
        if (!full_ && length_ > 0) EndLine();
        return std::move(shape_);
    }

  private:
    void EndLine() {
        if (shape_.lines++ < keptLines_) shape_.lineLengths.push_back(length_);
        length_ = 0;
    }

    std::size_t keptLines_;
    std::size_t maxLines_;
    TextShape shape_;
    std::size_t length_ = 0;
    bool afterReturn_ = false;
    bool full_ = false;  // maxLines lines were read
};

TextShape ShapeOf(std::string_view bytes) {
    ShapeReader reader(static_cast<std::size_t>(-1), static_cast<std::size_t>(-1));
    reader.Feed(bytes);
    return reader.Done();
}

TextShape ShapeOfFile(const std::string& path, std::size_t keptLines, std::size_t maxLines,
                      std::uint64_t& size) {
    size = 0;
    ShapeReader reader(keptLines, maxLines);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return reader.Done();
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return reader.Done();
    }
    size = static_cast<std::uint64_t>(st.st_size);
    char buf[65536];
    for (bool more = maxLines > 0; more;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        more = reader.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return reader.Done();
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
    if (::lstat(path.c_str(), &st) != 0) return "it is not there";
    if (S_ISLNK(st.st_mode)) return "it is a link, left as it is";
    if (!S_ISREG(st.st_mode)) return "it is no regular file";
    const std::string folder = FolderOf(path);
    if (!InsideIssue(folder)) return "it lies outside the issue folder";
    if (static_cast<std::uint64_t>(st.st_size) > kLargestMend)
        return "it is larger than " + std::to_string(kLargestMend >> 20) + " MiB";
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("it cannot be opened (") + std::strerror(errno) + ")";
    struct stat opened;
    std::optional<std::string> read;
    if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino)
        read = ReadAll(fd, kLargestMend);
    ::close(fd);
    if (!read) return "it cannot be read";
    const std::string& old = *read;
    const mode_t mode = st.st_mode & 07777;

    // Temporary files of an earlier run that was killed midway go first.
    own_temp::RemoveStale(folder, "mend");
    // The old text is kept as FILE.orig. One that exists already is kept,
    // unless it is this very text or the start of it: a run that was stopped
    // after the copy, or the part copy of an older one.
    const std::string orig = path + ".orig";
    struct stat kept;
    if (::lstat(orig.c_str(), &kept) == 0) {
        std::optional<std::string> before;
        if (S_ISREG(kept.st_mode) && static_cast<std::size_t>(kept.st_size) <= old.size()) {
            int keptFd = ::open(orig.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (keptFd >= 0) {
                before = ReadAll(keptFd, old.size());
                ::close(keptFd);
            }
        }
        if (!before || old.compare(0, before->size(), *before) != 0)
            return orig + " exists already and holds another text (it is never replaced)";
    }
    // The copy is whole under its name before the file itself is replaced,
    // and each is written whole or not at all.
    if (std::string why = WriteWholeAs(folder, orig, old, mode); !why.empty())
        return "the copy " + orig + " cannot be made (" + why + ")";
    if (std::string why = WriteWholeAs(folder, path, WithCrLf(old), mode); !why.empty())
        return "the new text cannot replace the file (" + why + ")";
    return {};
}

}  // namespace launcher
