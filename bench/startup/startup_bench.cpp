// Time from starting a program to its first dialog on screen, for the reader
// (glimview with the desktop driver on Qt's offscreen platform, opening the
// sample issue) and for a minimal Qt program that shows one empty dialog,
// measured turn about in the same run. Each program writes a "dialog" line to
// descriptor 3 when the dialog is shown (the reader's transcript); it is
// stopped there. The counter "ratio" is the reader's time over the minimal
// program's; "ratio_text" the same over the minimal program showing one line
// of text, which starts Qt's font system (fontconfig) as every dialog with
// text does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string RuntimeDir() {
    static std::string dir = [] {
        char name[] = "/tmp/glimmora-bench-XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

// Starts the program and gives the seconds until its first dialog line.
double SecondsToFirstDialog(const char* program, const char* folder, const char* arg = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);  // first: the read end may be descriptor 3 itself
        if (fds[1] != 3) {
            dup2(fds[1], 3);
            close(fds[1]);
        }
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(folder) != 0) _exit(126);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", RuntimeDir().c_str(), 1);
        setenv("GLIMMORA_DRIVER", "qt", 1);
        setenv("GLIMMORA_EXEC", "record", 1);  // no music programs
        setenv("GLIMMORA_TRANSCRIPT", "/dev/fd/3", 1);
        execl(program, program, arg, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string seen;
    char buf[4096];
    double seconds = -1;
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find("\"ev\":\"dialog\"") != std::string::npos) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
    }
    close(fds[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return seconds;
}

void BM_StartupToFirstDialog(benchmark::State& state) {
    double reader = 0, minimal = 0, minimalText = 0;
    for (auto _ : state) {
        double m = SecondsToFirstDialog(MINIMAL_DIALOG, SAMPLE_ISSUE_DIR);
        double t = SecondsToFirstDialog(MINIMAL_DIALOG, SAMPLE_ISSUE_DIR, "text");
        double r = SecondsToFirstDialog(GLIMVIEW, SAMPLE_ISSUE_DIR);
        if (m < 0 || t < 0 || r < 0) {
            state.SkipWithError("a program ended before showing its dialog");
            return;
        }
        minimal += m;
        minimalText += t;
        reader += r;
        state.SetIterationTime(r);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["glimview_ms"] = reader / n * 1000;
    state.counters["minimal_ms"] = minimal / n * 1000;
    state.counters["minimal_text_ms"] = minimalText / n * 1000;
    state.counters["ratio"] = reader / minimal;
    state.counters["ratio_text"] = reader / minimalText;
}

BENCHMARK(BM_StartupToFirstDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
