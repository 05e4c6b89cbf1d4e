#include "core/issue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "core/file_lookup.h"

namespace issue_file {

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(other.status_),
      size_(other.size_),
      errorNumber_(other.errorNumber_),
      path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        status_ = other.status_;
        size_ = other.size_;
        errorNumber_ = other.errorNumber_;
        path_ = std::move(other.path_);
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

int File::Release() {
    return std::exchange(fd_, -1);
}

regular_file::Contents File::ReadAll(std::size_t maxBytes, bool keepStart) {
    regular_file::Contents c;
    switch (status_) {
        case Status::Open:
            c = regular_file::ReadOpen(fd_, size_, maxBytes, keepStart);
            ::close(Release());
            return c;
        case Status::Outside:
        case Status::Missing:
        case Status::NoFolder:
            c.status = regular_file::Status::Missing;
            break;
        case Status::Folder:
            c.status = regular_file::Status::Folder;
            break;
        case Status::NotRegular:
            c.status = regular_file::Status::NotRegular;
            break;
        case Status::Unreadable:
            c.status = regular_file::Status::Unreadable;
            break;
    }
    c.errorNumber = errorNumber_;
    return c;
}

File Open(std::string_view name, Scope scope) {
    File f;
    bool plain = false;
    std::optional<std::string> path;
    if (scope == Scope::Issue)
        path = ResolveInsideIssue(name, &plain);
    else
        path = ResolveIssueFile(name);
    if (!path || path->empty()) {
        f.status_ = Status::Outside;
        f.errorNumber_ = ENOENT;
        return f;
    }
    f.path_ = std::move(*path);
    // A plain entry was no link when it was looked up: a link put in its place
    // since then is not followed out of the folder.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (plain ? O_NOFOLLOW : 0);
    int fd = ::open(f.path_.c_str(), flags);
    if (fd < 0) {
        f.errorNumber_ = errno;
        f.status_ = Status::Unreadable;
        if (errno == ENOENT) {
            // A name whose folder is not there is "path not found", as on the old file system.
            auto slash = f.path_.rfind('/');
            struct stat folder;
            f.status_ = slash != std::string::npos && slash > 0 &&
                                ::stat(f.path_.substr(0, slash).c_str(), &folder) != 0
                            ? Status::NoFolder
                            : Status::Missing;
        }
        return f;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        f.errorNumber_ = errno;
        f.status_ = Status::Unreadable;
    } else if (S_ISDIR(st.st_mode)) {
        f.status_ = Status::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        f.status_ = Status::NotRegular;
    } else {
        // Reads wait for data again: only the open must not.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        f.status_ = Status::Open;
        f.size_ = static_cast<std::uint64_t>(st.st_size);
        f.fd_ = fd;
        return f;
    }
    ::close(fd);
    return f;
}

}  // namespace issue_file
