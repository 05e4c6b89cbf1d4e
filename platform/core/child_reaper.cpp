#include "core/child_reaper.h"

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

namespace child_reaper {
namespace {

// Programs waited for at once by the handler; more than a reader ever has
// running (its remote for a moment, a picture window or a few).
constexpr int kSlots = 32;
std::atomic<pid_t> Waited[kSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free, "the handler needs lock-free slots");

struct sigaction Replaced;

// Waits for the child in a thread of its own.
void WaitInAThread(pid_t child) {
    try {
        std::thread([child] {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the program is left a zombie once it ends,
        // until this one ends too.
    }
}

// Waits for every entry of the table that has ended; an entry that is no
// longer a child (someone else waited for it) is dropped too, so that its
// process id, once used again, is never taken for it.
void Sweep() {
    for (std::atomic<pid_t>& slot : Waited) {
        pid_t pid = slot.load(std::memory_order_acquire);
        if (pid <= 0) continue;
        pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) slot.compare_exchange_strong(pid, 0);
    }
}

void OnChildSignal(int signal, siginfo_t* info, void* context) {
    int savedErrno = errno;
    Sweep();
    errno = savedErrno;
    if (Replaced.sa_flags & SA_SIGINFO) {
        if (Replaced.sa_sigaction) Replaced.sa_sigaction(signal, info, context);
    } else if (Replaced.sa_handler != SIG_DFL && Replaced.sa_handler != SIG_IGN) {
        Replaced.sa_handler(signal);
    }
}

enum class Handling { Handler, System, Threads };

// Installed once, at the first program started.
Handling Install() {
    struct sigaction current {};
    if (::sigaction(SIGCHLD, nullptr, &current) != 0) return Handling::Threads;
    if (current.sa_handler == SIG_IGN || (current.sa_flags & SA_NOCLDWAIT)) return Handling::System;
    Replaced = current;
    struct sigaction own {};
    own.sa_sigaction = &OnChildSignal;
    // SA_RESTART: calls that a child's end interrupts go on; the replaced
    // handler's blocked signals stay blocked while it runs.
    own.sa_flags = SA_SIGINFO | SA_RESTART | (current.sa_flags & SA_NOCLDSTOP);
    own.sa_mask = current.sa_mask;
    if (::sigaction(SIGCHLD, &own, nullptr) != 0) return Handling::Threads;
    return Handling::Handler;
}

bool TakeSlot(pid_t child) {
    for (std::atomic<pid_t>& slot : Waited) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, child, std::memory_order_acq_rel)) return true;
    }
    return false;
}

}  // namespace

void ReapWhenEnded(pid_t child) {
    if (child <= 0) return;
    static const Handling handling = Install();
    if (handling == Handling::System) return;
    if (handling == Handling::Threads || !TakeSlot(child)) {
        WaitInAThread(child);
        return;
    }
    // The child may have ended before its entry was there, its signal gone
    // by unseen: look once now.
    Sweep();
}

}  // namespace child_reaper
