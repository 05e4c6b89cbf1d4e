// The player's sound outputs besides SDL: PulseAudio (a private server with a
// null sink, heard through the sink's monitor) and ALSA (its null device,
// heard through ALSA's file plugin in front of it). On each the music plays,
// stops and plays on, and only that output's library is loaded; with no
// output named the player takes PulseAudio when a server answers, else ALSA.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "music_world.h"

namespace {

using namespace std::chrono_literals;

std::string Maps(pid_t pid) {
    return ReadFile("/proc/" + std::to_string(pid) + "/maps");
}

std::vector<std::int16_t> Samples(const std::string& bytes, std::size_t from = 0) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = from & ~std::size_t{1}; i + 1 < bytes.size(); i += 2)
        samples.push_back(
            static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return samples;
}

// A PulseAudio server of the test's own, with one null sink; the test is
// skipped when none can be started.
class PulseServer {
  public:
    PulseServer() {
        socket_ = dir_.file("native");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("HOME", dir_.path().c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
            ::setenv("PULSE_RUNTIME_PATH", dir_.file("runtime").c_str(), 1);
            std::string protocol =
                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("pulseaudio", "pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no",
                     "--exit-idle-time=-1", "--disable-shm=yes",
                     "--load=module-null-sink sink_name=null", protocol.c_str(), nullptr);
            _exit(127);
        }
        for (int i = 0; i < 200 && !ready_; ++i) {
            std::this_thread::sleep_for(25ms);
            ready_ = Tool("pactl info >/dev/null") == 0;
        }
    }
    ~PulseServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    std::string server() const { return "unix:" + socket_; }
    // Runs a PulseAudio tool (pactl, parec) on this server through the shell.
    int Tool(const std::string& command) const {
        // Quiet: pactl's report, parec's complaint when head has enough.
        std::string line = "PULSE_SERVER='" + server() + "' " + command + " 2>/dev/null";
        return std::system(line.c_str());
    }
    // The next second that the null sink plays, as 16-bit samples (the
    // track may begin quietly).
    std::vector<std::int16_t> Record() const {
        std::string file = dir_.file("recorded.raw");
        Tool(
            "timeout 10 parec --raw --device=null.monitor --format=s16le --rate=48000 "
            "--channels=2 --latency-msec=20 | head -c " +
            std::to_string(kSecondBytes) + " > '" + file + "'");
        std::string bytes = ReadFile(file);
        EXPECT_EQ(bytes.size(), kSecondBytes) << "parec recorded too little";
        return Samples(bytes);
    }

    // The buffer latency the server reports for the player's stream (what
    // it holds of the player's sound ahead of the sink), in microseconds;
    // below 0 while the server shows no stream of the player.
    long BufferLatencyMicros() const {
        std::string file = dir_.file("inputs.txt");
        Tool("pactl list sink-inputs > '" + file + "'");
        std::istringstream inputs(ReadFile(file));
        long latency = -1;
        long found = -1;
        for (std::string line; std::getline(inputs, line);) {
            if (line.rfind("Sink Input #", 0) == 0) latency = -1;
            auto at = line.find("Buffer Latency: ");
            if (at != std::string::npos) latency = std::atol(line.c_str() + at + 16);
            if (line.find("application.name = \"winmod\"") != std::string::npos) found = latency;
        }
        return found;
    }

  private:
    TempIssue dir_;
    std::string socket_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

class SoundOutputs : public testing::Test {
  protected:
    void SetUp() override {
        // No SDL driver asked for: the player chooses.
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("WINMOD_AUDIO");
    }
    pid_t StartTrack() {
        EXPECT_EQ(world.Run({"tunectl", "1.MOD"}), 0);
        auto playing = world.WaitPlayer("playing", "1.MOD");
        if (!playing) return 0;
        driver = playing->value("driver").toString().toStdString();
        return static_cast<pid_t>(playing->value("pid").toInt());
    }
    void Command(const char* word, const char* state, pid_t player, int count) {
        EXPECT_EQ(world.Run({"tunectl", word}), 0);
        ASSERT_TRUE(world.WaitEvent([&](const QJsonObject&) {
            return world.CountPlayer(state, player) == count;
        })) << "no "
            << state << " after " << word;
    }

    MusicWorld world;
    std::string driver;
};

TEST_F(SoundOutputs, PulseAudioIsTakenFirstAndPlaysStopsAndPlaysOn) {
    PulseServer pulse;
    if (!pulse.ready()) GTEST_SKIP() << "no private PulseAudio server could be started";
    ::setenv("PULSE_SERVER", pulse.server().c_str(), 1);
    pid_t player = StartTrack();
    ASSERT_GT(player, 0);
    EXPECT_EQ(driver, "pulseaudio");
    std::string maps = Maps(player);
    EXPECT_NE(maps.find("libpulse-simple"), std::string::npos);
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << "SDL was loaded";
    EXPECT_EQ(maps.find("libasound"), std::string::npos) << "ALSA was loaded";
    EXPECT_FALSE(AllSilent(pulse.Record())) << "nothing was heard";

    Command("STOP", "stopped", player, 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(AllSilent(pulse.Record())) << "still heard after STOP";

    Command("PLAY", "playing", player, 2);
    EXPECT_FALSE(AllSilent(pulse.Record())) << "not heard again after PLAY";

    Command("CLOSE", "closed", player, 1);
    auto ended = world.WaitEnd(player);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 0);
}

// The server holds two of the player's 21 ms buffers ahead, so a stop is
// heard at once; a render for measurement keeps them too, as the server
// plays it in real time like any music.
TEST_F(SoundOutputs, PulseAudioHoldsOnlyTwoShortBuffersOfThePlayersSound) {
    PulseServer pulse;
    if (!pulse.ready()) GTEST_SKIP() << "no private PulseAudio server could be started";
    ::setenv("PULSE_SERVER", pulse.server().c_str(), 1);
    for (bool render : {false, true}) {
        SCOPED_TRACE(render ? "a render of 10 s" : "playing");
        pid_t player = 0;
        if (render) {
            ::setenv("WINMOD_RENDER_SECONDS", "10", 1);
            player = world.Start({"winmod", "3.MOD"});
            ::unsetenv("WINMOD_RENDER_SECONDS");
        } else {
            player = StartTrack();
        }
        ASSERT_GT(player, 0);
        long latency = -1;
        for (int i = 0; i < 100 && latency < 0; ++i) {
            std::this_thread::sleep_for(50ms);
            latency = pulse.BufferLatencyMicros();
        }
        ASSERT_GE(latency, 0) << "the server showed no stream of the player";
        EXPECT_LT(latency, 100000) << "the server holds too much of the player's sound";
        ::kill(player, SIGTERM);
        auto ended = world.WaitEnd(player);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->code, 0);
    }
}

TEST_F(SoundOutputs, WithoutASoundServerAlsaIsTakenAndPlaysStopsAndPlaysOn) {
    TempIssue out;
    std::string file = out.file("alsa.raw");
    ::setenv("PULSE_SERVER", out.file("no-server").c_str(), 1);
    ::setenv("WINMOD_ALSA_DEVICE", ("file:'" + file + "',raw").c_str(), 1);
    auto size = [&] {
        struct stat st;
        return ::stat(file.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    };
    auto grows = [&](std::size_t by) {
        auto until = std::chrono::steady_clock::now() + 10s;
        std::size_t from = size();
        while (size() < from + by && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(10ms);
        return size() >= from + by;
    };
    pid_t player = StartTrack();
    ASSERT_GT(player, 0);
    EXPECT_EQ(driver, "alsa");
    std::string maps = Maps(player);
    EXPECT_NE(maps.find("libasound"), std::string::npos);
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << "SDL was loaded";
    ASSERT_TRUE(grows(kSecondBytes / 2));
    EXPECT_FALSE(AllSilent(Samples(ReadFile(file))));

    // The null device does not pace the music: the player keeps it to the
    // clock, so half a second of playing gives about half a second of sound.
    std::size_t before = size();
    std::this_thread::sleep_for(500ms);
    std::size_t played = size() - before;
    EXPECT_GT(played, kSecondBytes / 4);
    EXPECT_LT(played, kSecondBytes);

    Command("STOP", "stopped", player, 1);
    std::this_thread::sleep_for(100ms);
    std::size_t stopped = size();
    std::this_thread::sleep_for(400ms);
    EXPECT_LE(size(), stopped + kInFlightBytes) << "the music went on after STOP";

    Command("PLAY", "playing", player, 2);
    std::size_t resumed = size();
    ASSERT_TRUE(grows(kSecondBytes / 2)) << "no more music after PLAY";
    EXPECT_FALSE(AllSilent(Samples(ReadFile(file), resumed)));
}

}  // namespace
