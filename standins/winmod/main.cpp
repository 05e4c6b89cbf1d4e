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

double RenderSeconds() {
    const char* v = std::getenv("WINMOD_RENDER_SECONDS");
    if (!v || !*v) return 0;
    char* end = nullptr;
    double seconds = std::strtod(v, &end);
    return (end && *end == '\0' && seconds > 0) ? seconds : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string line = JoinedCommandLine(argc, argv);
    transcript::Start("winmod", line);
    OwnDiskAudioFile();
    winmod::PlayerOptions options;
    options.file = line;
    options.renderSeconds = RenderSeconds();
    Halt(winmod::RunPlayer(options));
}
