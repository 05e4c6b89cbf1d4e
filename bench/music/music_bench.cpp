// The music programs as a user meets them, as whole processes, turn about:
//
// - Rendering 60 s of examples/issue/3.MOD (48 kHz, 16-bit stereo, stereo
//   separation 50 %, no dither): winmod through its own path (libopenmpt into
//   the SDL audio callback, SDL's disk driver without delay,
//   WINMOD_RENDER_SECONDS=60), and on its ALSA output into ALSA's null
//   device (with this machine's ALSA configuration, and with one of the null
//   device alone, as bare ALSA has it); the floor program (libopenmpt and SDL2 only, the same
//   render); and the reference, `openmpt123 --render` of the same track with the same settings.
//   Peak resident memory (ru_maxrss) and CPU time (user + system) of each process. Then winmod's
//   peak through its PulseAudio output, on a private server with a null sink (3 s, in real time),
//   beside the same reference.
// - A track change: from starting `tunectl 2.MOD` while a player plays to the
//   new player's first buffer of music (its "audio" transcript line), beside
//   the floor program started the same way on 2.MOD until its first buffer
//   (and, between them, the player started directly, without the remote).
//   SDL's disk driver in real time, as a sound card paces it; both write
//   their line into one FIFO that this program reads.
//
// Run: build/bin/bench_music [--rounds=N]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/support/interleaved.h"
#include "bench/support/process_run.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

void ReapOrphans() {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

struct Folder {
    std::string path;
    Folder() {
        char name[] = "/tmp/glimmora-bench-XXXXXX";
        if (::mkdtemp(name)) path = name;
        for (const char* track : {"1.MOD", "2.MOD", "3.MOD"})
            fs::copy_file(std::string(GLIMMORA_SOURCE_DIR "/examples/issue/") + track,
                          path + "/" + track);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// One sample of a render: the figure asked for, below 0 on failure.
double Render(const bench::ProcessSpec& spec, bool memory) {
    bench::ProcessResult r = bench::RunProcess(spec);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return -1;
    }
    return memory ? static_cast<double>(r.peakKb) : r.cpuSeconds;
}

// A PulseAudio server of this benchmark's own, with a null sink that plays in
// real time; not there when pulseaudio cannot be started.
class PulseServer {
  public:
    explicit PulseServer(const std::string& folder) : socket_(folder + "/pulse-native") {
        pid_ = ::fork();
        if (pid_ == 0) {
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::setenv("HOME", folder.c_str(), 1);
            ::setenv("PULSE_RUNTIME_PATH", (folder + "/pulse-runtime").c_str(), 1);
            std::string protocol =
                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
            ::execlp("pulseaudio", "pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no",
                     "--exit-idle-time=-1", "--disable-shm=yes",
                     "--load=module-null-sink sink_name=null", protocol.c_str(), nullptr);
            _exit(127);
        }
        for (int i = 0; i < 200 && !ready_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            struct stat st;
            ready_ = ::stat(socket_.c_str(), &st) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~PulseServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    std::string server() const { return "unix:" + socket_; }

  private:
    std::string socket_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

void CompareRenders(const Folder& dir, int rounds) {
    bench::ProcessSpec winmod;
    winmod.argv = {GLIMMORA_BIN_DIR "/winmod", "3.MOD"};
    winmod.cwd = dir.path;
    winmod.env = {{"XDG_RUNTIME_DIR", dir.path},
                  {"SDL_AUDIODRIVER", "disk"},
                  {"SDL_DISKAUDIODELAY", "0"},
                  {"SDL_DISKAUDIOFILE", "/dev/null"},
                  {"WINMOD_RENDER_SECONDS", "60"}};
    winmod.unset = {"GLIMMORA_TRANSCRIPT", "GLIMMORA_DRIVER"};
    bench::ProcessSpec floor = winmod;
    floor.argv = {GLIMMORA_BIN_DIR "/bench_floor_player", "3.MOD", "/dev/null", "60"};
    bench::ProcessSpec reference;
    reference.argv = {"openmpt123",   "--quiet",  "--render",   "--force",
                      "--samplerate", "48000",    "--no-float", "--stereo",
                      "50",           "--dither", "0",          "3.MOD"};
    reference.cwd = dir.path;
    // ALSA's null device takes the sound as fast as it comes.
    bench::ProcessSpec alsa = winmod;
    alsa.env = {{"XDG_RUNTIME_DIR", dir.path},
                {"WINMOD_AUDIO", "alsa"},
                {"WINMOD_ALSA_DEVICE", "null"},
                {"WINMOD_RENDER_SECONDS", "60"}};
    alsa.unset.push_back("SDL_AUDIODRIVER");
    // Bare ALSA: a configuration of the null device alone, as on a machine
    // without ALSA's plugins (Debian's libasound2-plugins has every opening
    // look for a PulseAudio server, which loads libpulse and its libraries).
    std::string bareConfig = dir.path + "/bare-alsa.conf";
    {
        std::FILE* f = std::fopen(bareConfig.c_str(), "w");
        if (f) {
            std::fputs("pcm.null { type null }\n", f);
            std::fclose(f);
        }
    }
    bench::ProcessSpec bare = alsa;
    bare.env["ALSA_CONFIG_PATH"] = bareConfig;
    for (bool memory : {true, false}) {
        bench::Compare(
            memory ? "render 60 s of 3.MOD: peak memory" : "render 60 s of 3.MOD: CPU time",
            memory ? "kB" : "ms",
            {{"winmod (SDL disk driver)", [&] { return Render(winmod, memory); }},
             {"winmod (ALSA null device)", [&] { return Render(alsa, memory); }},
             {"winmod (bare ALSA null device)", [&] { return Render(bare, memory); }},
             {"libopenmpt+SDL2 floor", [&] { return Render(floor, memory); }},
             {"openmpt123 --render", [&] { return Render(reference, memory); }}},
            rounds);
    }
    // A sound server plays in real time: a render of 3 s gives the peak.
    PulseServer pulse(dir.path);
    if (!pulse.ready()) {
        std::printf("PulseAudio: no private server could be started; not measured\n");
        return;
    }
    bench::ProcessSpec pulsed = alsa;
    pulsed.env = {{"XDG_RUNTIME_DIR", dir.path},
                  {"WINMOD_AUDIO", "pulse"},
                  {"PULSE_SERVER", pulse.server()},
                  {"WINMOD_RENDER_SECONDS", "3"}};
    bench::Compare("peak memory through PulseAudio (private server, null sink, 3 s)", "kB",
                   {{"winmod (PulseAudio)", [&] { return Render(pulsed, true); }},
                    {"openmpt123 --render", [&] { return Render(reference, true); }}},
                   std::min(rounds, 9));
}

// The lines written into the FIFO, read as they come.
class Fifo {
  public:
    explicit Fifo(std::string path) : path_(std::move(path)) {
        ::mkfifo(path_.c_str(), 0600);
        // Read and write: never blocks on open, never sees an end.
        fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~Fifo() {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    // Waits for the next "audio" line; false after 10 s.
    bool NextAudio() {
        auto until = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            auto at = seen_.find("\"ev\":\"audio\"");
            if (at != std::string::npos) {
                seen_.erase(0, at + 12);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
            char buffer[4096];
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) seen_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    void Drain() {
        char buffer[4096];
        while (::read(fd_, buffer, sizeof buffer) > 0) {
        }
        seen_.clear();
    }

  private:
    std::string path_;
    int fd_ = -1;
    std::string seen_;
};

pid_t Start(const bench::ProcessSpec& spec) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(spec.cwd.c_str()) != 0) _exit(126);
        for (const auto& [k, v] : spec.env) ::setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : spec.argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void CompareTrackChange(const Folder& dir, int rounds) {
    Fifo fifo(dir.path + "/transcript");
    std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", dir.path},
                                              {"SDL_AUDIODRIVER", "disk"},
                                              {"SDL_DISKAUDIOFILE", "/dev/null"},
                                              {"GLIMMORA_TRANSCRIPT", fifo.path()},
                                              {"GLIMMORA_EXEC", "run"}};
    bench::ProcessSpec remote{{GLIMMORA_BIN_DIR "/tunectl", "2.MOD"}, env, {}, dir.path, {}};
    bench::ProcessSpec first = remote;
    first.argv[1] = "1.MOD";
    bench::ProcessSpec close = remote;
    close.argv[1] = "CLOSE";
    // The player alone, started as the floor is: what the remote adds shows
    // as the difference to the first figure.
    bench::ProcessSpec player{{GLIMMORA_BIN_DIR "/winmod", "2.MOD"}, env, {}, dir.path, {}};
    bench::ProcessSpec floor{
        {GLIMMORA_BIN_DIR "/bench_floor_player", "2.MOD", fifo.path()}, env, {}, dir.path, {}};

    ::waitpid(Start(first), nullptr, 0);
    if (!fifo.NextAudio()) {
        std::printf("track change: the first player did not play\n");
        return;
    }
    // How a contender ends: the remote by itself; the player started directly
    // plays on until the next one ends it (it is reaped then); the floor is
    // ended here.
    enum class End { Exits, PlaysOn, Killed };
    auto timed = [&](const bench::ProcessSpec& spec, End end) {
        fifo.Drain();
        auto start = Clock::now();
        pid_t pid = Start(spec);
        bool played = fifo.NextAudio();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (end == End::Killed) ::kill(pid, SIGKILL);
        if (end != End::PlaysOn) ::waitpid(pid, nullptr, 0);
        ReapOrphans();
        return played ? seconds : -1.0;
    };
    bench::Compare("tunectl 2.MOD to the new player's first buffer (SDL disk driver, real time)",
                   "ms",
                   {{"tunectl 2.MOD", [&] { return timed(remote, End::Exits); }},
                    {"winmod 2.MOD started directly", [&] { return timed(player, End::PlaysOn); }},
                    {"libopenmpt+SDL2 floor", [&] { return timed(floor, End::Killed); }}},
                   rounds);
    ::waitpid(Start(close), nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ReapOrphans();
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = bench::RoundsFromArguments(argc, argv, 21);
    // The players are grandchildren (started by tunectl); adopting them lets
    // this program wait for them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    Folder dir;
    CompareRenders(dir, rounds);
    CompareTrackChange(dir, rounds);
    return 0;
}
