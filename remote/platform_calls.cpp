/*
 * Forwards the remote's calls to the ipc functions and the program starter, adding a wait after a
 * start.
 */
#include "platform_calls.h"

#include "core/exec.h"
#include "player_start.h"

namespace remote {

ipc::RemoteWindow SystemPlatform::FindWindow(const char* className, const char* windowName) {
    return ipc::FindWindow(className, windowName);
}

BOOL SystemPlatform::PostMessage(const ipc::RemoteWindow& window, UINT msg, WPARAM wParam,
                                 LPARAM lParam) {
    return ipc::PostMessage(window, msg, wParam, lParam);
}

BOOL SystemPlatform::DestroyWindow(const ipc::RemoteWindow& window) {
    return ipc::DestroyWindow(window);
}

UINT SystemPlatform::WinExec(const char* commandLine, UINT show) {
    UINT result = ::WinExec(commandLine, show);
    // Has to follow the start, whose process it asks for. The wait's outcome is dropped: the
    // caller gets the start's own result even when the bound runs out.
    WaitUntilAnswering(exec::LastStartedProcess(), kPlayerClass);
    return result;
}

}  // namespace remote
