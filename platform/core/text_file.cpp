/*
 * Reads lines from a file through one block buffer. Reset takes over an open descriptor and sizes
 * the buffer, Fill and Refill bring in the next block, and Eof and ReadLn move through it by pos_.
 * In the block, len_ marks the bytes read and dataEnd_ where the data stops; dataEnd_ below len_
 * means a character 26 was found, and pos_ never passes it, so the end stays in force for later
 * calls. Reset must succeed before Eof, ReadLn or Close, which otherwise set a pending error.
 */
#include "core/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/io_error.h"

namespace {
using text_rule::kEndOfData;
using text_rule::kLineEnd;

std::string CurrentFolder() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// A file that could not be opened, with its name, where it was looked for and why.
void FailToOpen(int code, const std::string& name, int errorNumber) {
    io::Fail(code, "The file " + name + " cannot be opened in " + CurrentFolder() + ": " +
                       std::strerror(errorNumber) + ".");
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
    Reset(issue_file::Open(name_));
}

void TextFile::Reset(issue_file::File file) {
    if (io::Pending()) return;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    pos_ = len_ = dataEnd_ = 0;
    if (name_.empty()) name_ = file.name();
    switch (file.status()) {
        case issue_file::Status::Open:
            MakeRoom(file.size());
            // From here on this object owns the descriptor and has to close it.
            fd_ = file.Release();
            return;
        case issue_file::Status::Outside:  // names no file of the issue
            io::Fail(2,
                     "The file " + name_ + " is not in the issue folder " + CurrentFolder() + ".");
            return;
        case issue_file::Status::Missing:
            FailToOpen(2, name_, file.errorNumber());
            return;
        case issue_file::Status::NoFolder:  // "path not found", as on the old file system
            FailToOpen(3, name_, file.errorNumber());
            return;
        case issue_file::Status::Unreadable:
            FailToOpen(io::CodeForErrno(file.errorNumber(), io::Op::Open), name_,
                       file.errorNumber());
            return;
        case issue_file::Status::Folder:  // only ordinary files are read
        case issue_file::Status::NotRegular:
            io::Fail(5, "The file " + name_ + " is not a regular file.");
            return;
    }
}

void TextFile::MakeRoom(std::uint64_t size) {
    // The extra byte leaves room beyond the file's size: 100 asks for 101 and is raised to 4096,
    // 10000 gives 10001, and 65536 or more gives 65536. The comparison also keeps the addition
    // from overflowing.
    std::size_t want = size < kLargestBlock ? static_cast<std::size_t>(size) + 1 : kLargestBlock;
    if (want < kSmallestBlock) want = kSmallestBlock;
    if (room_ >= want) return;
    buf_ = std::make_unique_for_overwrite<char[]>(want);
    room_ = want;
}

// Overwrites the block, so it may run only once pos_ has reached len_, as Fill sees to.
bool TextFile::Refill() {
    if (fd_ < 0) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buf_.get(), room_);
        if (n > 0) {
            pos_ = 0;
            len_ = static_cast<std::size_t>(n);
            const void* end = std::memchr(buf_.get(), kEndOfData, len_);
            dataEnd_ =
                end ? static_cast<std::size_t>(static_cast<const char*>(end) - buf_.get()) : len_;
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
    // Fill has made sure that pos_ is below len_, so equality can only mean a character 26.
    return pos_ == dataEnd_;
}

void TextFile::ReadLn(ShortText& line) {
    line.clear();
    if (io::Pending()) return;
    if (fd_ < 0) {
        io::Fail(kFileNotOpenForInput);
        return;
    }
    // A block at a time: what the block holds up to the line end or the
    // character 26, of which the first 255 characters of the line are kept.
    char kept[text_rule::kLineChars];
    std::size_t count = 0;
    while (Fill()) {
        const char* from = buf_.get() + pos_;
        const std::size_t left = dataEnd_ - pos_;
        const char* cr = static_cast<const char*>(std::memchr(from, kLineEnd, left));
        const std::size_t upTo = cr ? static_cast<std::size_t>(cr - from) : left;
        // Once 255 characters are kept take is 0, yet pos_ still moves on: a line of 300 loses its
        // last 45, and the next read starts at the following line.
        const std::size_t take = std::min(upTo, sizeof kept - count);
        std::memcpy(kept + count, from, take);
        count += take;
        pos_ += upTo;
        if (pos_ == dataEnd_ && dataEnd_ < len_) break;  // stays unread: the data ends here
        if (cr) {
            ++pos_;
            // Fill may load a new block here, which joins a carriage return at the end of one
            // block with the line feed that opens the next.
            if (Fill() && buf_[pos_] == '\n') ++pos_;
            break;
        }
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
    // Forgotten before the result is looked at, so the destructor cannot close the same number
    // again after it has gone to another file.
    fd_ = -1;
    pos_ = len_ = dataEnd_ = 0;
    if (rc != 0 && errno != EINTR) {
        const int err = errno;
        io::Fail(io::CodeForErrno(err, io::Op::Close),
                 "The file " + name_ + " cannot be closed: " + std::strerror(err) + ".");
    }
}
