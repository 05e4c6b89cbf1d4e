// The remote's platform calls as this system carries them out.
#pragma once

#include "command.h"

namespace remote {

class SystemPlatform : public PlayerPlatform {
  public:
    ipc::RemoteWindow FindWindow(const char* className, const char* windowName) override;
    BOOL PostMessage(const ipc::RemoteWindow& window, UINT msg, WPARAM wParam,
                     LPARAM lParam) override;
    BOOL DestroyWindow(const ipc::RemoteWindow& window) override;
    UINT WinExec(const char* commandLine, UINT show) override;
};

}  // namespace remote
