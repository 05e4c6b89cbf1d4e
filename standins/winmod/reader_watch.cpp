#include "reader_watch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace winmod {
namespace {

// Through syscall(): the C library's wrapper is not declared for C++ here.
int OpenPidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

ReaderWatch::ReaderWatch() : ReaderWatch(reader_process::FromEnvironment()) {}

ReaderWatch::ReaderWatch(std::optional<reader_process::Identity> reader) : reader_(reader) {
    if (!reader_) return;
    fd_ = OpenPidFd(reader_->pid);
    // The descriptor is taken first and the start time read after it: if the
    // process id then belongs to a later process, the reader was gone already.
    if (reader_process::StartTime(reader_->pid) != reader_->startTime) ended_ = true;
}

ReaderWatch::~ReaderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool ReaderWatch::ReaderEnded() {
    if (!reader_ || ended_) return ended_;
    if (fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        ended_ = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    } else {
        ended_ = reader_process::StartTime(reader_->pid) != reader_->startTime;
    }
    return ended_;
}

}  // namespace winmod
