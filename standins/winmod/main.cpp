// winmod: the music player. Started as "WINMOD.EXE FILE", it plays the module
// FILE of the current (issue) directory until it is closed.
//
// WINMOD_RENDER_SECONDS=N ends it after N seconds of sound (for measurements).
// A "%p" in SDL_DISKAUDIOFILE becomes the process id, so that several players
// writing through SDL's disk driver each get a file of their own.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/command_line.h"
#include "core/program_end.h"
#include "core/program_info.h"
#include "core/settings.h"
#include "core/transcript.h"
#include "player.h"

namespace {

void OwnDiskAudioFile() {
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    if (!file) return;
    std::string path = file;
    auto at = path.find("%p");
    if (at == std::string::npos) return;
    path.replace(at, 2, std::to_string(::getpid()));
    ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
}

constexpr const char* kHelp =
    "Usage: winmod FILE\n"
    "The Glimmora music player: plays the music module FILE of the current folder\n"
    "over and over, without a window, until the remote tunectl closes it, stops it\n"
    "or starts another track. The reader's music buttons drive it through tunectl;\n"
    "it is installed among the reader's helpers, not for starting by hand.\n"
    "\n"
    "  --help      show this help and end\n"
    "  --version   show the version and end\n"
    "\n"
    "A file it cannot play is named on standard error, and winmod ends with exit\n"
    "code 1. The manual page winmod(1) tells more.\n";

}  // namespace

int main(int argc, char** argv) {
    if (auto done = program_info::AnswerHelpOrVersion(argc, argv, "winmod", kHelp)) return *done;
    // One file: the reader and the remote always give it so.
    if (argc != 2) return program_info::UsageError("winmod", "winmod FILE");
    std::string line = JoinedCommandLine(argc, argv);
    transcript::Start("winmod", line);
    OwnDiskAudioFile();
    winmod::PlayerOptions options;
    options.file = line;
    options.renderSeconds = settings::PlayerRenderSeconds();
    Halt(winmod::RunPlayer(options));
}
