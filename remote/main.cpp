// tunectl: carries out one music command and ends, always with exit code 0.
// It shows nothing.
#include "command.h"
#include "core/command_line.h"
#include "core/exec.h"
#include "core/program_end.h"
#include "core/program_info.h"
#include "core/transcript.h"
#include "platform_calls.h"

namespace {

constexpr const char* kHelp =
    "Usage: tunectl WORD\n"
    "The Glimmora music remote: carries out one music command and ends. The\n"
    "reader starts it for its music buttons; it can be started by hand in an\n"
    "issue's folder too. The word is taken without regard to case:\n"
    "\n"
    "  CLOSE       end the music player\n"
    "  STOP        stop the music\n"
    "  PLAY        play it again\n"
    "  FILE        any other word: end the player and start a new one on the\n"
    "              music file FILE of the current folder (1.MOD, 2.MOD, 3.MOD)\n"
    "  --help      show this help and end\n"
    "  --version   show the version and end\n"
    "\n"
    "tunectl shows nothing and always ends with exit code 0. The manual page\n"
    "tunectl(1) tells more.\n";

}  // namespace

int main(int argc, char** argv) {
    if (auto done = program_info::AnswerHelpOrVersion(argc, argv, "tunectl", kHelp)) return *done;
    std::string line = JoinedCommandLine(argc, argv);
    transcript::Start("tunectl", line);
    // The remote ends as soon as a player it starts answers: the player is
    // adopted then, and never waited for here.
    exec::LeaveStartedProgramsToTheirAdopter();
    remote::SystemPlatform platform;
    remote::RunCommand(line, platform);
    Halt(0);
}
