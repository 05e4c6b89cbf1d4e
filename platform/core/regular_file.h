// Reading a whole file that a user or an issue names, without trusting it: the
// file is opened without waiting (a FIFO of that name cannot hold the program
// up), read only when it is a regular file, and never beyond a given size (a
// device such as /dev/zero cannot make it grow without end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace regular_file {

enum class Status {
    Read,        // bytes holds the whole file
    Missing,     // there is no such file (or no such folder)
    Folder,      // the name is a folder
    NotRegular,  // a FIFO, a device, a socket
    TooLarge,    // larger than the limit; bytes holds its first limit bytes
    Unreadable,  // it cannot be opened or read (errorNumber says why)
};

struct Contents {
    Status status = Status::Missing;
    std::string bytes;
    std::uint64_t size = 0;  // the file's size, when it is a regular file
    int errorNumber = 0;     // for Unreadable
};

// A file opened for reading without waiting, not handed to started programs:
// fd is open only when status is Read, the file being regular and of that
// size.
struct Opened {
    int fd = -1;
    Status status = Status::Missing;
    std::uint64_t size = 0;
    int errorNumber = 0;  // for Missing and Unreadable
};
// noFollow: a symbolic link at path is not followed (the open fails).
Opened Open(const std::string& path, bool noFollow = false);

// Reads the file at path. A file larger than maxBytes is not read, unless
// keepStart is set: then its first maxBytes bytes are.
Contents Read(const std::string& path, std::size_t maxBytes, bool keepStart = false);

// The same for a regular file of that size already open at fd, read from
// where it stands; fd stays open.
Contents ReadOpen(int fd, std::uint64_t size, std::size_t maxBytes, bool keepStart = false);

// The kind of a file that is not regular, in words: "a FIFO", "a device", ...
std::string KindOf(const std::string& path);

}  // namespace regular_file
