/*
 * Opens a path without blocking, checks the type on the open descriptor and reads the bytes up to
 * a limit. Open decides whether there is a regular file and passes out its descriptor and size;
 * ReadOpen fills a buffer from them; Read joins the two and closes the descriptor. Since fstat
 * asks the descriptor and not the path, a file renamed or replaced after the open cannot change
 * the answer.
 */
#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace regular_file {

// The size passed in fixes the buffer: a file that grew is cut there, and one that shrank gives
// fewer bytes with status Read. With size 10, maxBytes 4 and keepStart, bytes holds 4, size stays
// 10 and the status is TooLarge.
Contents ReadOpen(int fd, std::uint64_t size, std::size_t maxBytes, bool keepStart) {
    Contents c;
    c.size = size;
    bool tooLarge = c.size > maxBytes;
    c.status = tooLarge ? Status::TooLarge : Status::Read;
    if (tooLarge && !keepStart) return c;
    // The size may change while it is read: never more than the limit.
    c.bytes.resize(maxBytes < c.size ? maxBytes : static_cast<std::size_t>(c.size));
    std::size_t got = 0;
    while (got < c.bytes.size()) {
        ssize_t n = ::read(fd, c.bytes.data() + got, c.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            c.errorNumber = errno;
            c.status = Status::Unreadable;
        }
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    c.bytes.resize(got);
    // A failed read yields no partial content, even when earlier reads succeeded.
    if (c.status == Status::Unreadable) c.bytes.clear();
    return c;
}

Opened Open(const std::string& path, bool noFollow) {
    Opened o;
    int fd = ::open(path.c_str(),
                    O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        o.errorNumber = errno;
        o.status = (errno == ENOENT || errno == ENOTDIR) ? Status::Missing : Status::Unreadable;
        return o;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        o.errorNumber = errno;
        o.status = Status::Unreadable;
    } else if (S_ISDIR(st.st_mode)) {
        o.status = Status::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        o.status = Status::NotRegular;
    } else {
        // O_NONBLOCK stays: it changes nothing for the reads of a regular file.
        o.fd = fd;
        o.status = Status::Read;
        o.size = static_cast<std::uint64_t>(st.st_size);
        return o;
    }
    ::close(fd);
    return o;
}

Contents Read(const std::string& path, std::size_t maxBytes, bool keepStart) {
    Opened o = Open(path);
    if (o.fd < 0) {
        Contents c;
        c.status = o.status;
        c.errorNumber = o.errorNumber;
        return c;
    }
    Contents c = ReadOpen(o.fd, o.size, maxBytes, keepStart);
    ::close(o.fd);
    return c;
}

std::string KindOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "not a regular file";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

}  // namespace regular_file
