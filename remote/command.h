// One run of the music remote: the first word of the command line becomes a
// message to the running player, or the start of a new player on a file.
#pragma once

#include <string_view>

#include "core/fixed_text.h"
#include "core/wintypes.h"
#include "ipc/remote_window.h"

namespace remote {

inline constexpr char kPlayerClass[] = "WINMOD";
inline constexpr char kPlayerProgram[] = "WINMOD.EXE ";
inline constexpr WPARAM kPlayCommand = 202;
inline constexpr WPARAM kStopCommand = 203;

using CommandWord = ShortText;
// The player's command line holds at most 100 characters; a longer one is
// cut, like every text of fixed length.
using PlayerCommandLine = FixedText<100>;

// The platform calls the remote makes; none of their results is looked at.
class PlayerPlatform {
  public:
    virtual ~PlayerPlatform() = default;
    virtual ipc::RemoteWindow FindWindow(const char* className, const char* windowName) = 0;
    virtual BOOL PostMessage(const ipc::RemoteWindow& window, UINT msg, WPARAM wParam,
                             LPARAM lParam) = 0;
    virtual BOOL DestroyWindow(const ipc::RemoteWindow& window) = 0;
    virtual UINT WinExec(const char* commandLine, UINT show) = 0;
};

// The first parameter of the command line, cut to 255 characters, with "a"
// to "z" upper-cased and every other character left as it is.
CommandWord MakeCommandWord(std::string_view commandLine);

// "CLOSE", "STOP" and "PLAY" are posted to the player window; any other word
// (the empty one too) destroys that window and starts "WINMOD.EXE " + word.
void RunCommand(std::string_view commandLine, PlayerPlatform& platform);

}  // namespace remote
