// Opening a file of the issue for reading, the one way every reader of issue
// files takes: the name is looked up once (file_lookup.h), the file is opened
// without waiting (a FIFO of that name cannot hold the program up), not
// handed to started programs, without following a link that was put in place
// of a plain entry after the lookup, and kept open only when it is a regular
// file; its size comes with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/regular_file.h"

namespace issue_file {

enum class Status {
    Open,        // a regular file, open for reading
    Outside,     // the name is empty or leads out of the issue folder
    Missing,     // there is no such file
    NoFolder,    // a folder of the name is not there (or is no folder)
    Folder,      // the name is a folder
    NotRegular,  // a FIFO, a device, a socket
    Unreadable,  // it cannot be opened (errorNumber says why)
};

// Which names are taken.
enum class Scope {
    Issue,     // a name that the issue holds: one that leads out of the folder is Outside
    Anywhere,  // a name a user gave (a program's command line), looked up the same way
};

class File {
  public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool IsOpen() const { return fd_ >= 0; }
    Status status() const { return status_; }
    int fd() const { return fd_; }
    std::uint64_t size() const { return size_; }
    int errorNumber() const { return errorNumber_; }
    // The name it was opened by, as given.
    const std::string& name() const { return name_; }
    // The path the name was found at (for messages and to tell two names of one file apart).
    const std::string& path() const { return path_; }

    // Hands the descriptor over; the caller closes it.
    int Release();

    // The whole file, read from where it stands, at most maxBytes of it (see
    // regular_file::Read); closes it.
    regular_file::Contents ReadAll(std::size_t maxBytes, bool keepStart = false);

  private:
    friend File Open(std::string_view name, Scope scope);
    int fd_ = -1;
    Status status_ = Status::Missing;
    std::uint64_t size_ = 0;
    int errorNumber_ = 0;
    regular_file::Status opened_ =
        regular_file::Status::Missing;  // what ReadAll gives when not open
    std::string name_;
    std::string path_;
};

File Open(std::string_view name, Scope scope = Scope::Issue);

}  // namespace issue_file
