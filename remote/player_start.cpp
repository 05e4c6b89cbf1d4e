#include "player_start.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "ipc/remote_window.h"

namespace remote {
namespace {

constexpr int kLookMillis = 5;

bool Answers(pid_t process, const char* className) {
    for (const ipc::RemoteWindow& w : ipc::FindWindows(className))
        if (w.pid() == process) return true;
    return false;
}

}  // namespace

void WaitUntilAnswering(pid_t process, const char* className, std::chrono::milliseconds bound) {
    if (process <= 0) return;
    // Readable once the process has ended (a player that cannot play ends at once).
    int ended = static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
    // No such process: it has ended and been waited for already.
    if (ended < 0 && errno == ESRCH) return;
    auto until = std::chrono::steady_clock::now() + bound;
    while (!Answers(process, className) && std::chrono::steady_clock::now() < until) {
        if (ended < 0) {
            ::usleep(kLookMillis * 1000);
            continue;
        }
        pollfd p{ended, POLLIN, 0};
        if (::poll(&p, 1, kLookMillis) > 0) break;
    }
    if (ended >= 0) ::close(ended);
}

}  // namespace remote
