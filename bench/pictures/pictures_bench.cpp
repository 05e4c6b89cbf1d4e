// pbrush from its start to the picture drawn in its window (SDL's dummy video
// driver), beside a program that only decodes the picture with SDL2_image: the
// floor. Both are started as processes in the same way and timed until they
// report the picture on a pipe. A 640x480 256-colour PCX of the sample issue.
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pcx_picture.h"

extern char** environ;

namespace {

const std::string kPicture = std::string(GLIMMORA_SOURCE_DIR) + "/examples/issue/SPACE.PCX";

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (kv.rfind("GLIMMORA_", 0) == 0 || kv.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
        env.push_back(kv);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("GLIMMORA_TRANSCRIPT=/dev/fd/3");
    return env;
}

// Starts the program with the pipe's write end as descriptor 3, waits until a
// "picture" line arrives, and gives the seconds that took; then ends it.
double TimeToPicture(const std::string& program, bool endIt) {
    int fds[2];
    // Both ends close on exec; the copy as descriptor 3 stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    static const std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::string arg0 = program, arg1 = kPicture;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};

    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return -1;
    }
    std::string seen;
    char buf[512];
    bool found = false;
    while (!found) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        found = seen.find("\"ev\":\"picture\"") != std::string::npos;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (endIt) ::kill(pid, SIGTERM);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return found ? seconds : -1;
}

// Seconds and runs of every iteration of a benchmark, over all repetitions.
struct Totals {
    double seconds = 0;
    std::int64_t runs = 0;
    double mean() const { return runs ? seconds / static_cast<double>(runs) : 0; }
};
Totals pbrushTotals, floorTotals;

void RunProcess(benchmark::State& state, const std::string& program, bool endIt, Totals& totals) {
    for (auto _ : state) {
        double s = TimeToPicture(program, endIt);
        if (s < 0) {
            state.SkipWithError("the program did not report the picture");
            return;
        }
        state.SetIterationTime(s);
        totals.seconds += s;
        ++totals.runs;
    }
}

void BM_PbrushStartToPictureDrawn(benchmark::State& state) {
    RunProcess(state, std::string(GLIMMORA_BIN_DIR) + "/pbrush", true, pbrushTotals);
}
BENCHMARK(BM_PbrushStartToPictureDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FloorStartToPictureDecoded(benchmark::State& state) {
    RunProcess(state, std::string(GLIMMORA_BIN_DIR) + "/bench_picture_floor", false, floorTotals);
}
BENCHMARK(BM_FloorStartToPictureDecoded)->UseManualTime()->Unit(benchmark::kMillisecond);

// In one process: the stand-in's checked decoding beside SDL2_image alone.
void BM_DecodeCheckedInProcess(benchmark::State& state) {
    for (auto _ : state) {
        auto r = pbrush::LoadPcxFile(kPicture, "SPACE.PCX");
        benchmark::DoNotOptimize(r.picture);
    }
}
BENCHMARK(BM_DecodeCheckedInProcess)->Unit(benchmark::kMillisecond);

void BM_DecodeSdlImageInProcess(benchmark::State& state) {
    for (auto _ : state) {
        SDL_Surface* s = IMG_Load(kPicture.c_str());
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_DecodeSdlImageInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const double pbrushMean = pbrushTotals.mean(), floorMean = floorTotals.mean();
    if (pbrushMean > 0 && floorMean > 0)
        std::printf(
            "pbrush start to picture drawn: %.2f ms; floor (decode only): %.2f ms; "
            "ratio %.2f\n",
            pbrushMean * 1e3, floorMean * 1e3, pbrushMean / floorMean);
    benchmark::Shutdown();
    return 0;
}
