// The music programs measured as a user meets them, as whole processes:
//
// - Render60s/winmod: the player decoding 60 s of 3.MOD through its own path
//   (libopenmpt into the SDL audio callback), with SDL's disk driver and no
//   delay so that it runs as fast as it can (WINMOD_RENDER_SECONDS=60, which
//   also makes the player take buffers of 16384 frames instead of 1024);
//   CPU time (user + system) and peak memory of the process.
// - Render60s/openmpt123: `openmpt123 --render` of the same track with the
//   same output settings (48 kHz, 16-bit, stereo separation 50 %, no dither),
//   for comparison; skipped when openmpt123 is not installed.
// - TrackChange: from the start of `tunectl 2.MOD` (with a player running) to
//   the new player's first buffer of music, seen as its "audio" event in the
//   transcript; SDL's disk driver in real time, as a sound card would pace it.
//
// Build: cmake --build <build> --target bench_music
// Run:   <build>/bin/bench_music      (times are manual: CPU seconds for the
//        renders, wall-clock for the track change; see the counters)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TempFolder {
    TempFolder() {
        std::string base = fs::temp_directory_path() / "glimmora-bench-XXXXXX";
        if (::mkdtemp(base.data())) path = base;
        for (const char* t : {"1.MOD", "2.MOD", "3.MOD"})
            fs::copy_file(std::string(GLIMMORA_SOURCE_DIR) + "/examples/issue/" + t,
                          path + "/" + t);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

struct Usage {
    int status = -1;
    double cpuSeconds = 0;
    long peakKb = 0;
};

pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& cwd) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) _exit(126);
        for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<std::string> copy = argv;
        std::vector<char*> args;
        for (auto& a : copy) args.push_back(a.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

Usage Wait(pid_t pid) {
    Usage u;
    rusage ru{};
    int status = 0;
    while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    u.status = status;
    u.cpuSeconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                   double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    u.peakKb = ru.ru_maxrss;
    return u;
}

void Report(benchmark::State& state, const Usage& u) {
    state.SetIterationTime(u.cpuSeconds);
    state.counters["cpu_s"] = u.cpuSeconds;
    state.counters["peak_kB"] = double(u.peakKb);
    if (!WIFEXITED(u.status) || WEXITSTATUS(u.status) != 0)
        state.SkipWithError("the program failed");
}

void WinmodRender(benchmark::State& state) {
    TempFolder dir;
    for (auto _ : state) {
        std::map<std::string, std::string> env = {
            {"XDG_RUNTIME_DIR", dir.path},   {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIODELAY", "0"},     {"SDL_DISKAUDIOFILE", dir.path + "/winmod.raw"},
            {"WINMOD_RENDER_SECONDS", "60"}, {"GLIMMORA_TRANSCRIPT", ""},
            {"GLIMMORA_DRIVER", "qt"}};
        Report(state,
               Wait(Spawn({std::string(GLIMMORA_BIN_DIR) + "/winmod", "3.MOD"}, env, dir.path)));
        if (fs::file_size(dir.path + "/winmod.raw") < 60u * 48000 * 4)
            state.SkipWithError("the player wrote less than 60 s of sound");
    }
}

void Openmpt123Render(benchmark::State& state) {
    if (::system("command -v openmpt123 >/dev/null 2>&1") != 0) {
        state.SkipWithError("openmpt123 is not installed");
        for (auto _ : state) {
        }
        return;
    }
    TempFolder dir;
    for (auto _ : state) {
        Report(state,
               Wait(Spawn({"openmpt123", "--quiet", "--render", "--force", "--samplerate", "48000",
                           "--no-float", "--stereo", "50", "--dither", "0", "3.MOD"},
                          {}, dir.path)));
    }
}

std::size_t CountAudioEvents(const std::string& transcript) {
    std::ifstream in(transcript);
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line))
        if (line.find("\"ev\":\"audio\"") != std::string::npos) ++n;
    return n;
}

bool WaitAudioEvents(const std::string& transcript, std::size_t count) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CountAudioEvents(transcript) < count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void ReapOrphans() {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void TrackChange(benchmark::State& state) {
    // The players are grandchildren of this process (started by tunectl);
    // adopting them lets it reap them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    TempFolder dir;
    std::string transcript = dir.path + "/transcript.jsonl";
    std::map<std::string, std::string> env = {
        {"XDG_RUNTIME_DIR", dir.path},
        {"SDL_AUDIODRIVER", "disk"},
        {"SDL_DISKAUDIOFILE", "/dev/null"},
        {"GLIMMORA_TRANSCRIPT", transcript},
        {"GLIMMORA_PROFILE", dir.path + "/win.ini"},
        {"GLIMMORA_EXEC", "run"},
    };
    std::string tunectl = std::string(GLIMMORA_BIN_DIR) + "/tunectl";
    Wait(Spawn({tunectl, "1.MOD"}, env, dir.path));
    std::size_t seen = 1;
    if (!WaitAudioEvents(transcript, seen)) state.SkipWithError("the first player did not play");
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        pid_t remote = Spawn({tunectl, "2.MOD"}, env, dir.path);
        bool played = WaitAudioEvents(transcript, ++seen);
        auto end = std::chrono::steady_clock::now();
        Wait(remote);
        ReapOrphans();
        if (!played) {
            state.SkipWithError("the new player did not play");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    Wait(Spawn({tunectl, "CLOSE"}, env, dir.path));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ReapOrphans();
}

}  // namespace

BENCHMARK(WinmodRender)
    ->Name("Render60s/winmod")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Openmpt123Render)
    ->Name("Render60s/openmpt123")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TrackChange)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
