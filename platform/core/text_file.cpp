#include "core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/file_lookup.h"
#include "core/io_error.h"

namespace {
constexpr char kEndOfData = 26;

std::string CurrentFolder() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpen = 103;
}  // namespace

TextFile::~TextFile() {
    if (fd_ >= 0) ::close(fd_);
}

void TextFile::Assign(std::string_view name) {
    name_ = std::string(name);
}

void TextFile::Reset() {
    if (io::Pending()) return;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    pos_ = len_ = 0;
    // A name that leads out of the issue folder names no file of the issue.
    std::optional<std::string> inside = ResolveInsideIssue(name_);
    if (!inside || inside->empty()) {
        io::Fail(2, "The file " + name_ + " is not in the issue folder " + CurrentFolder() + ".");
        return;
    }
    const std::string& path = *inside;
    // Non-blocking open, so that a pipe of that name cannot hold the reader up;
    // only ordinary files are read (a folder or a device is refused as access denied).
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        int code = io::CodeForErrno(err, io::Op::Open);
        // A name whose folder is not there is "path not found", as on the old file system.
        auto slash = path.rfind('/');
        struct stat folder;
        if (code == 2 && slash != std::string::npos && slash > 0 &&
            ::stat(path.substr(0, slash).c_str(), &folder) != 0)
            code = 3;
        io::Fail(code, "The file " + name_ + " cannot be opened in " + CurrentFolder() + ": " +
                           std::strerror(err) + ".");
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        io::Fail(5, "The file " + name_ + " is not a regular file.");
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
}

bool TextFile::Fill() {
    if (pos_ < len_) return true;
    if (fd_ < 0) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n > 0) {
            pos_ = 0;
            len_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            io::Fail(io::CodeForErrno(err, io::Op::Read),
                     "The file " + name_ + " cannot be read: " + std::strerror(err) + ".");
        }
        return false;
    }
}

bool TextFile::Eof() {
    if (io::Pending()) return true;
    if (fd_ < 0) {
        io::Fail(kFileNotOpenForInput);
        return true;
    }
    if (!Fill()) return true;
    return buf_[pos_] == kEndOfData;
}

void TextFile::ReadLn(ShortText& line) {
    line.clear();
    if (io::Pending()) return;
    if (fd_ < 0) {
        io::Fail(kFileNotOpenForInput);
        return;
    }
    char kept[255];
    std::size_t count = 0;
    while (Fill()) {
        char c = buf_[pos_];
        if (c == kEndOfData) break;  // stays unread: the data ends here
        ++pos_;
        if (c == '\r') {
            if (Fill() && buf_[pos_] == '\n') ++pos_;
            break;
        }
        if (count < sizeof kept) kept[count++] = c;
    }
    line.assign(std::string_view(kept, count));
}

void TextFile::Close() {
    if (io::Pending()) return;
    if (fd_ < 0) {
        io::Fail(kFileNotOpen);
        return;
    }
    int rc = ::close(fd_);
    fd_ = -1;
    pos_ = len_ = 0;
    if (rc != 0 && errno != EINTR) {
        const int err = errno;
        io::Fail(io::CodeForErrno(err, io::Op::Close),
                 "The file " + name_ + " cannot be closed: " + std::strerror(err) + ".");
    }
}
