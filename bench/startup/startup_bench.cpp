// Time from starting a program to its first dialog on screen (Qt's offscreen
// platform), as whole processes, turn about:
//
// - glimview with the desktop driver in the sample issue, starting its music
//   as a reader does (tunectl and the player, SDL's dummy audio driver);
// - the same without the music command (GLIMMORA_EXEC=record);
// - the reference: bench_welcome_dialog, a Qt Widgets program that builds the
//   same welcome dialog directly (text box with INTRO.TXT, buttons, frame,
//   icons, static text, program icon, font, size, look).
//
// Each writes a "dialog" line on descriptor 3 when its dialog is shown (the
// reader's transcript) and is ended there. After a run with music the music
// is closed and the player waited for, so that no run meets the last one's.
//
// Run: build/bin/bench_startup [--rounds=N]
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/support/interleaved.h"
#include "bench/support/process_run.h"

namespace fs = std::filesystem;

namespace {

void ReapOrphans() {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

struct Programs {
    std::string runtime;
    bench::ProcessSpec reader, readerWithMusic, reference, close;

    explicit Programs(const std::string& runtimeDir) : runtime(runtimeDir) {
        std::map<std::string, std::string> env = {{"QT_QPA_PLATFORM", "offscreen"},
                                                  {"XDG_RUNTIME_DIR", runtime},
                                                  {"GLIMMORA_DRIVER", "qt"},
                                                  {"GLIMMORA_TRANSCRIPT", "/dev/fd/3"},
                                                  {"SDL_AUDIODRIVER", "dummy"}};
        reader.argv = {GLIMVIEW};
        reader.cwd = SAMPLE_ISSUE_DIR;
        reader.env = env;
        reader.env["GLIMMORA_EXEC"] = "record";
        reader.until = "\"ev\":\"dialog\"";
        readerWithMusic = reader;
        readerWithMusic.env["GLIMMORA_EXEC"] = "run";
        reference.argv = {WELCOME_DIALOG, ICON_DIR};
        reference.cwd = SAMPLE_ISSUE_DIR;
        reference.env = env;
        reference.until = reader.until;
        close.argv = {TUNECTL, "CLOSE"};
        close.cwd = SAMPLE_ISSUE_DIR;
        close.env = env;
        close.env["GLIMMORA_TRANSCRIPT"] = "/dev/null";
    }
};

double Seconds(const bench::ProcessSpec& spec) {
    bench::ProcessResult r = bench::RunProcess(spec);
    if (!r.ok) std::fprintf(stderr, "%s\n", r.error.c_str());
    return r.ok ? r.seconds : -1;
}

// The music ended and its player gone before the next run.
void CloseMusic(const Programs& p) {
    bench::RunProcess(p.close);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
        if (pid < 0) break;  // no children left
        if (pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = bench::RoundsFromArguments(argc, argv, 31);
    // The players are grandchildren (started by tunectl); adopting them lets
    // this program wait for them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    char name[] = "/tmp/glimmora-bench-XXXXXX";
    if (!::mkdtemp(name)) return 1;
    Programs programs(name);
    auto result =
        bench::Compare("start to the first dialog shown (welcome dialog, offscreen)", "ms",
                       {{"glimview with music",
                         [&] {
                             double s = Seconds(programs.readerWithMusic);
                             CloseMusic(programs);
                             return s;
                         }},
                        {"glimview without music", [&] { return Seconds(programs.reader); }},
                        {"welcome dialog in Qt", [&] { return Seconds(programs.reference); }}},
                       rounds);
    ReapOrphans();
    std::error_code ec;
    fs::remove_all(name, ec);
    return result.ok ? 0 : 1;
}
