// Time from starting a program to its first dialog on screen (Qt's offscreen
// platform), as whole processes, turn about:
//
// - glimview with the desktop driver in the sample issue, starting its music
//   as a reader does (tunectl and the player, SDL's dummy audio driver);
// - the same without the music command (GLIMMORA_EXEC=record);
// - the same Qt program starting the real remote (tunectl 1.MOD, one
//   posix_spawn), the best a reader that starts its music can do;
// - the reference: bench_welcome_dialog, a Qt Widgets program that builds the
//   same welcome dialog directly (text box with INTRO.TXT, buttons, frame,
//   icons, static text, program icon, font, size, look).
//
// Then, where valgrind is installed, the instructions (callgrind) of the
// reader's start without music and with it, and of the reference's alone and
// starting the remote, each to its dialog.
//
// Each writes a "dialog" line on descriptor 3 when its dialog is shown (the
// reader's transcript) and is ended there. After a run with music the music
// is closed and the player waited for, so that no run meets the last one's.
//
// Run: build/bin/bench_startup [--rounds=N]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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
    bench::ProcessSpec reader, readerWithMusic, reference, referenceWithRemote, close;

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
        referenceWithRemote = reference;
        referenceWithRemote.argv.push_back(TUNECTL);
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

// The instructions a program runs from its start to its "dialog" line, by
// callgrind; 0 when valgrind cannot be run. The program is ended with
// SIGTERM, on which valgrind writes its counts.
long long Instructions(const bench::ProcessSpec& spec, const std::string& folder) {
    std::string out = folder + "/callgrind.out";
    ::unlink(out.c_str());
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(spec.cwd.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : spec.env) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> argv = {"valgrind", "--tool=callgrind",
                                         "--callgrind-out-file=" + out};
        argv.insert(argv.end(), spec.argv.begin(), spec.argv.end());
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        _exit(127);
    }
    ::close(fds[1]);
    std::string seen;
    char buffer[4096];
    ssize_t n;
    while (seen.find(spec.until) == std::string::npos &&
           (n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    std::ifstream counts(out);
    std::string line;
    while (std::getline(counts, line))
        if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0)
            return std::atoll(line.c_str() + line.find(' ') + 1);
    return 0;
}

void CompareInstructions(const Programs& p, int rounds) {
    // The runs with music end theirs before the next, as the timed runs do.
    struct Run {
        const char* name;
        const bench::ProcessSpec& spec;
        bool music;
        std::vector<double> counts;
    };
    Run runs[] = {{"glimview without music", p.reader, false, {}},
                  {"welcome dialog in Qt", p.reference, false, {}},
                  {"glimview with music", p.readerWithMusic, true, {}},
                  {"welcome dialog in Qt starting tunectl", p.referenceWithRemote, true, {}}};
    for (int i = 0; i < rounds; ++i)
        for (Run& run : runs) {
            run.counts.push_back(static_cast<double>(Instructions(run.spec, p.runtime)));
            if (run.music) CloseMusic(p);
        }
    double median[4];
    for (int k = 0; k < 4; ++k) median[k] = bench::SpreadOf(runs[k].counts).median;
    if (median[0] <= 0 || median[1] <= 0) {
        std::printf("instructions: valgrind could not be run; not measured\n");
        return;
    }
    std::printf(
        "instructions to the first dialog (callgrind, median of %d; the remote and the "
        "player, started by the program, are not counted)\n",
        rounds);
    for (int k = 0; k < 4; ++k)
        std::printf("  %s %-38s %.2f M\n", k == 1 ? "ref" : "   ", runs[k].name, median[k] / 1e6);
    std::printf("  ratio glimview / welcome dialog in Qt: %.3f\n", median[0] / median[1]);
    if (median[2] > 0 && median[3] > 0)
        std::printf("  ratio glimview with music / welcome dialog in Qt starting tunectl: %.3f\n",
                    median[2] / median[3]);
    std::printf("\n");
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
                        {"welcome dialog in Qt starting tunectl",
                         [&] {
                             double s = Seconds(programs.referenceWithRemote);
                             CloseMusic(programs);
                             return s;
                         }},
                        {"welcome dialog in Qt", [&] { return Seconds(programs.reference); }}},
                       rounds);
    if (result.ok && result.contenders[2].median > 0)
        std::printf("  ratio glimview with music / welcome dialog in Qt starting tunectl: %.3f\n\n",
                    result.contenders[0].median / result.contenders[2].median);
    CompareInstructions(programs, 3);
    ReapOrphans();
    std::error_code ec;
    fs::remove_all(name, ec);
    return result.ok ? 0 : 1;
}
