/*
 * Publishes a window as a bound datagram socket in the runtime folder and filters what arrives on
 * it. Register binds the socket and remembers the device and inode of the file this made;
 * StillRegistered compares them with what is at the path now. Next reads until a datagram passes
 * the truncation, sender and format checks or a read fails, as it does on an empty queue. The
 * descriptor has one owner, which withdraws the entry and closes the socket in Release.
 */
#include "ipc/registration.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ipc/runtime_folder.h"
#include "ipc/socket_address.h"
#include "ipc/window_name.h"

namespace ipc {
namespace {

// Nanoseconds since boot, time spent suspended included. Setting the wall clock does not change
// it, so registrations by different processes stay in order.
std::uint64_t RegistrationOrder() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Descriptors sent along are already open in this process once the datagram is received, so
// ignoring them would leak them.
void CloseReceivedFiles(msghdr& mh) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        std::size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < n; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            ::close(fd);
        }
    }
}

// The sender's credentials, which the kernel attaches to every datagram
// because the socket asks for them (SO_PASSCRED).
const ucred* SenderOf(msghdr& mh) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
            c->cmsg_len == CMSG_LEN(sizeof(ucred)))
            return reinterpret_cast<const ucred*>(CMSG_DATA(c));
    }
    return nullptr;
}

}  // namespace

std::optional<WindowRegistration> WindowRegistration::Register(std::string_view className,
                                                               std::string* error) {
    auto folder = RuntimeFolder(error);
    if (!folder) return std::nullopt;
    WindowName name{ClassKey(className), RegistrationOrder(), ::getpid()};
    std::string path = *folder + "/" + FormatWindowName(name);
    sockaddr_un addr;
    socklen_t len;
    // An empty class would give a file name that starts with "-", which ParseWindowName rejects,
    // so no lookup would find the window.
    if (className.empty() || !MakeAddress(path, addr, len)) {
        SetError(error, "cannot register a window of class \"" + std::string(className) +
                            "\": the name does not fit in " + *folder);
        return std::nullopt;
    }
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetError(error, std::string("cannot create a socket: ") + std::strerror(errno));
        return std::nullopt;
    }
    int on = 1;
    struct stat st;
    // Credentials are asked for before bind, because datagrams can arrive from bind on and Next
    // drops those without them. lstat comes last, to record the identity of the file that bind
    // created.
    if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &st) != 0) {
        SetError(error, "cannot register " + path + ": " + std::strerror(errno));
        ::close(fd);
        return std::nullopt;
    }
    return WindowRegistration(fd, path, st.st_dev, st.st_ino);
}

WindowRegistration::WindowRegistration(WindowRegistration&& o) noexcept
    : fd_(o.fd_), path_(std::move(o.path_)), dev_(o.dev_), ino_(o.ino_) {
    // With -1 the moved-from object's Release does nothing; otherwise it would close the
    // descriptor that now belongs to this object.
    o.fd_ = -1;
    o.path_.clear();
}

WindowRegistration& WindowRegistration::operator=(WindowRegistration&& o) noexcept {
    if (this != &o) {
        Release();
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        dev_ = o.dev_;
        ino_ = o.ino_;
        o.fd_ = -1;
        o.path_.clear();
    }
    return *this;
}

WindowRegistration::~WindowRegistration() {
    Release();
}

void WindowRegistration::Release() {
    if (fd_ < 0) return;
    // The entry may be gone and another file may stand at the path; that one must stay.
    if (StillRegistered()) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

bool WindowRegistration::StillRegistered() const {
    struct stat st;
    return fd_ >= 0 && ::lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

std::optional<Message> WindowRegistration::Next() {
    for (;;) {
        // One byte more than a message, so that a longer datagram shows.
        unsigned char buf[kMessageSize + 1];
        alignas(cmsghdr) unsigned char
            control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
        iovec iov{buf, sizeof buf};
        msghdr mh{};
        mh.msg_iov = &iov;
        mh.msg_iovlen = 1;
        mh.msg_control = control;
        mh.msg_controllen = sizeof control;
        ssize_t n = ::recvmsg(fd_, &mh, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // This comes before the checks, since a datagram dropped by one of them may carry
        // descriptors too.
        CloseReceivedFiles(mh);
        // A datagram of 25 bytes still fits the buffer and fails the size check in ParseMessage; a
        // longer one sets MSG_TRUNC and is dropped here.
        if (mh.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) continue;
        const ucred* sender = SenderOf(mh);
        if (sender == nullptr || sender->uid != ::geteuid()) continue;
        if (auto m = ParseMessage(buf, static_cast<std::size_t>(n))) return m;
    }
}

}  // namespace ipc
