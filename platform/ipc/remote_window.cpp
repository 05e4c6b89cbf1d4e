/*
 * Finds windows through the socket files in the runtime folder and sends datagrams to their
 * owners. Both lookups run through ForEachLive, which lists the matching entries, probes their
 * sockets and passes the live ones to a visitor. A RemoteWindow holds no open connection, so
 * PostMessage and DestroyWindow open a socket of their own for the call and learn only then
 * whether the owner is still there. Their transcript events, like FindWindow's, are written on
 * failure too.
 */
#include "ipc/remote_window.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/transcript.h"
#include "ipc/message.h"
#include "ipc/runtime_folder.h"
#include "ipc/socket_address.h"
#include "ipc/window_name.h"

namespace ipc {
namespace {

// Owns one descriptor for the length of a scope. Creation can fail and leave fd() negative, so
// callers check it first.
class Socket {
  public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

enum class Probe { Live, Dead, Unusable };

// Whether a program still receives on the socket at path. A socket file whose
// owner has ended refuses connections.
Probe ProbeSocket(const std::string& path) {
    sockaddr_un addr;
    socklen_t len;
    if (!MakeAddress(path, addr, len)) return Probe::Unusable;
    Socket s;
    if (s.fd() < 0) return Probe::Unusable;
    // Connecting a datagram socket sends nothing, so the probe puts no message in the owner's
    // queue. Errors other than a refusal do not prove that the owner has ended, so such an entry
    // is kept.
    if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&addr), len) == 0) return Probe::Live;
    return errno == ECONNREFUSED ? Probe::Dead : Probe::Unusable;
}

struct Entry {
    WindowName name;
    std::string path;
};

// Entries of the class in the runtime folder that are sockets of this user,
// oldest first.
std::vector<Entry> Candidates(const std::string& folder, const std::string& classKey) {
    std::vector<Entry> found;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return found;
    while (struct dirent* e = ::readdir(d)) {
        auto name = ParseWindowName(e->d_name);
        if (!name || name->classKey != classKey) continue;
        std::string path = folder + "/" + e->d_name;
        struct stat st;
        // lstat looks at the entry itself, so a symbolic link is skipped even when it points to a
        // socket.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        found.push_back({*name, path});
    }
    ::closedir(d);
    // The process id settles equal time stamps, so the result does not depend on the order in
    // which readdir gives the entries.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        if (a.name.order != b.name.order) return a.name.order < b.name.order;
        return a.name.pid < b.name.pid;
    });
    return found;
}

// Walks the live windows of the class, oldest first, removing dead entries on
// the way, until visit returns false.
template <typename Visit>
void ForEachLive(const char* className, Visit visit) {
    if (className == nullptr) return;
    auto folder = RuntimeFolder();
    if (!folder) return;
    // The list is complete before the first visit, so removing dead entries does not disturb the
    // reading of the folder.
    for (const Entry& e : Candidates(*folder, ClassKey(className))) {
        switch (ProbeSocket(e.path)) {
            case Probe::Dead:
                ::unlink(e.path.c_str());
                break;
            case Probe::Unusable:
                break;
            case Probe::Live:
                // The handle keeps the class as the caller spelled it, not the encoded key from
                // the file name.
                if (!visit(RemoteWindow(className, e.path, e.name.pid))) return;
                break;
        }
    }
}

transcript::Event& WindowClass(transcript::Event& ev, const RemoteWindow& window) {
    if (window)
        ev.text("class", window.className());
    else
        ev.null("class");
    ev.boolean("found", static_cast<bool>(window));
    return ev;
}

// Without addr the datagram goes to the peer the socket is connected to. MSG_NOSIGNAL makes a
// broken connection an error instead of a SIGPIPE that could end the program.
bool Send(int fd, const sockaddr_un* addr, socklen_t len, const Message& m, int flags) {
    WireMessage wire = Encode(m);
    ssize_t n;
    do {
        n = ::sendto(fd, wire.data(), wire.size(), flags | MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(addr), addr ? len : 0);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(wire.size());
}

}  // namespace

std::vector<RemoteWindow> FindWindows(const char* className) {
    std::vector<RemoteWindow> windows;
    ForEachLive(className, [&](RemoteWindow w) {
        windows.push_back(std::move(w));
        return true;
    });
    return windows;
}

RemoteWindow FindWindow(const char* className, const char* windowName) {
    RemoteWindow found;
    if (windowName == nullptr) {
        ForEachLive(className, [&](RemoteWindow w) {
            found = std::move(w);
            // Stops at the oldest live window. Later entries are not probed, so dead ones among
            // them stay for now.
            return false;
        });
    }
    transcript::Event ev("findwindow");
    if (className)
        ev.text("class", className);
    else
        ev.null("class");
    ev.boolean("found", static_cast<bool>(found));
    if (found) ev.number("pid", found.pid());
    ev.emit();
    return found;
}

BOOL PostMessage(const RemoteWindow& window, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool delivered = false;
    sockaddr_un addr;
    socklen_t len;
    if (window && MakeAddress(window.path(), addr, len)) {
        Socket s;
        Message m{Message::Kind::Post, msg, wParam, lParam};
        // With MSG_DONTWAIT a full queue is an error rather than a wait. Delivered means queued at
        // the owner's socket, not that the owner has read it.
        delivered = s.fd() >= 0 && Send(s.fd(), &addr, len, m, MSG_DONTWAIT);
    }
    transcript::Event ev("post");
    WindowClass(ev, window)
        .number("msg", msg)
        .number("wParam", wParam)
        .number("lParam", lParam)
        .boolean("delivered", delivered)
        .emit();
    return delivered ? TRUE : FALSE;
}

BOOL DestroyWindow(const RemoteWindow& window) {
    bool destroyed = false;
    sockaddr_un addr;
    socklen_t len;
    if (window && MakeAddress(window.path(), addr, len)) {
        Socket s;
        // Connected first, so that the owner can still be told after its
        // entry is gone; the entry goes at once, so that no later lookup
        // finds the window.
        if (s.fd() >= 0 && ::connect(s.fd(), reinterpret_cast<sockaddr*>(&addr), len) == 0) {
            ::unlink(window.path().c_str());
            // Set before the send, whose result is ignored: failing to tell the owner does not
            // turn the call into a failure.
            destroyed = true;
            // Unlike PostMessage, this send may wait for room in a full queue; the limit of one
            // second keeps an owner that does not read from holding up the caller for longer.
            timeval timeout{1, 0};
            ::setsockopt(s.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            // The owner also notices the missing entry by itself, should this fail.
            Send(s.fd(), nullptr, 0, Message{Message::Kind::Destroy, 0, 0, 0}, 0);
        } else if (errno == ECONNREFUSED) {
            ::unlink(window.path().c_str());
        }
    }
    transcript::Event ev("destroy");
    WindowClass(ev, window).boolean("destroyed", destroyed).emit();
    return destroyed ? TRUE : FALSE;
}

}  // namespace ipc
