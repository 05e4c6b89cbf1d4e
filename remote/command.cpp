/*
 * Turns the command line's first word into one action on the player. The player window is looked
 * up once by class, then the upper-cased word picks between a posted message and a restart.
 */
#include "command.h"

#include "core/ascii_case.h"
#include "core/command_line.h"

namespace remote {

CommandWord MakeCommandWord(std::string_view commandLine) {
    // Only "a" to "z" change; accented letters and every other byte stay.
    CommandWord word;
    word = AsciiUpperCased(FirstParameter(commandLine));
    return word;
}

void RunCommand(std::string_view commandLine, PlayerPlatform& platform) {
    CommandWord word = MakeCommandWord(commandLine);
    ipc::RemoteWindow player = platform.FindWindow(kPlayerClass, nullptr);
    if (word == "CLOSE") {
        platform.PostMessage(player, WM_CLOSE, 0, 0);
    } else if (word == "STOP") {
        platform.PostMessage(player, WM_COMMAND, kStopCommand, 0);
    } else if (word == "PLAY") {
        platform.PostMessage(player, WM_COMMAND, kPlayCommand, 0);
    } else {
        platform.DestroyWindow(player);
        PlayerCommandLine line;
        // The name reaches the player upper-cased: "1.mod" starts "WINMOD.EXE 1.MOD". The program
        // part takes 11 of the 100 characters, so 89 are left for the word.
        line = std::string(kPlayerProgram) + word.str();
        platform.WinExec(line.c_str(), SW_HIDE);
    }
}

}  // namespace remote
