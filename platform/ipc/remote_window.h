// Windows of other programs of this user, found by their class: the calls a
// program makes on a top-level window that another process owns. The names
// follow the platform's (FindWindow, PostMessage, DestroyWindow) but live in
// namespace ipc and take an ipc::RemoteWindow, which is not the HWND of the
// program's own windows.
//
// Each call writes its transcript event: "findwindow" (class, found),
// "post" (class, found, msg, wParam, lParam), "destroy" (class, found).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "core/wintypes.h"

namespace ipc {

// A handle to another program's window; empty for "no window".
class RemoteWindow {
  public:
    RemoteWindow() = default;
    RemoteWindow(std::string className, std::string path, pid_t pid)
        : className_(std::move(className)), path_(std::move(path)), pid_(pid) {}

    explicit operator bool() const { return !path_.empty(); }
    const std::string& className() const { return className_; }
    // The socket of the window in the runtime folder.
    const std::string& path() const { return path_; }
    // The process that registered the window.
    pid_t pid() const { return pid_; }

    friend bool operator==(const RemoteWindow&, const RemoteWindow&) = default;

  private:
    std::string className_;
    std::string path_;
    pid_t pid_ = 0;
};

// The first top-level window of the class (class names compared without case
// of "a" to "z"; the oldest registration first), or none. Windows have no
// titles here: a windowName other than nullptr finds none. Entries left by a
// program that has died are removed on the way.
RemoteWindow FindWindow(const char* className, const char* windowName);

// Every live window of the class, oldest first (no transcript event).
std::vector<RemoteWindow> FindWindows(const char* className);

// Queues the message for the window's owner and returns at once; FALSE when
// there is no such window or its queue is full.
BOOL PostMessage(const RemoteWindow& window, UINT msg, WPARAM wParam, LPARAM lParam);

// Destroys the window at once: it is no longer found, and its owner is told.
// FALSE when there was no such window.
BOOL DestroyWindow(const RemoteWindow& window);

}  // namespace ipc
