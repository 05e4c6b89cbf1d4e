#include "core/issue_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "core/file_lookup.h"

namespace issue_file {
namespace {

// Whether the folder part of a path with one is there.
bool FolderExists(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    struct stat folder;
    return ::stat(path.substr(0, slash).c_str(), &folder) == 0;
}

// A name the lookup would take as it stands and find, if at all, as an entry
// of the folder itself: no folder part, no backslash, no zero byte.
bool BareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(other.status_),
      size_(other.size_),
      errorNumber_(other.errorNumber_),
      opened_(other.opened_),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        status_ = other.status_;
        size_ = other.size_;
        errorNumber_ = other.errorNumber_;
        opened_ = other.opened_;
        name_ = std::move(other.name_);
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
    if (IsOpen()) {
        c = regular_file::ReadOpen(fd_, size_, maxBytes, keepStart);
        ::close(Release());
        return c;
    }
    c.status = opened_;
    c.errorNumber = errorNumber_;
    return c;
}

File Open(std::string_view name, Scope scope) {
    File f;
    f.name_ = std::string(name);
    regular_file::Opened o;
    // The common case first: an entry of the folder under the very name, no
    // link, is what the lookup would find; it is opened without following a
    // link. Anything else (no such entry, a link) takes the whole lookup.
    bool opened = false;
    if (scope == Scope::Issue && BareName(name)) {
        o = regular_file::Open(f.name_, true);
        opened = o.status != regular_file::Status::Missing &&
                 !(o.status == regular_file::Status::Unreadable && o.errorNumber == ELOOP);
        if (opened) f.path_ = f.name_;
    }
    if (!opened) {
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
        // A plain entry was no link when it was looked up: a link put in its
        // place since then is not followed out of the folder.
        o = regular_file::Open(f.path_, plain);
    }
    f.errorNumber_ = o.errorNumber;
    f.opened_ = o.status;
    switch (o.status) {
        case regular_file::Status::Read:
            f.status_ = Status::Open;
            f.fd_ = o.fd;
            f.size_ = o.size;
            break;
        case regular_file::Status::Missing:
            // A name whose folder is not there is "path not found", as on the old file system.
            f.status_ = o.errorNumber == ENOTDIR || !FolderExists(f.path_) ? Status::NoFolder
                                                                           : Status::Missing;
            break;
        case regular_file::Status::Folder:
            f.status_ = Status::Folder;
            break;
        case regular_file::Status::NotRegular:
            f.status_ = Status::NotRegular;
            break;
        case regular_file::Status::TooLarge:
        case regular_file::Status::Unreadable:
            f.status_ = Status::Unreadable;
            break;
    }
    return f;
}

}  // namespace issue_file
