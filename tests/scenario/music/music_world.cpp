/*
 * Runs the music programs as real processes in a temporary issue folder and observes them through
 * what they leave behind: a transcript of JSON lines, a sound file for each player, and their exit
 * status. The constructor passes the paths in environment variables that the programs inherit, so
 * the world must exist before a program starts. Start launches a program and WaitEnd collects its
 * status. The waiting methods poll, reading the transcript afresh each time, so they also find
 * events written before the call.
 */
#include "music_world.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/wait_for.h"

namespace fs = std::filesystem;

// Being a subreaper makes this process the parent of players whose remote has ended, so that
// waitpid can collect them too. The variables are set for the whole test process, so a second
// world would redirect the programs of the first.
MusicWorld::MusicWorld() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (const char* track : {"1.MOD", "2.MOD", "3.MOD"})
        fs::copy_file(std::string(GLIMMORA_SOURCE_DIR) + "/examples/issue/" + track,
                      issue_.file(track));
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    ::setenv("GLIMMORA_TRANSCRIPT", work_.file("transcript.jsonl").c_str(), 1);
    ::setenv("GLIMMORA_PROFILE", work_.file("win.ini").c_str(), 1);
    ::setenv("XDG_STATE_HOME", work_.file("state").c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", work_.file("audio-%p.raw").c_str(), 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
    ::unsetenv("GLIMMORA_EXEC");
    ::unsetenv("GLIMMORA_DRIVER");
    ::unsetenv("WINMOD_RENDER_SECONDS");
}

MusicWorld::~MusicWorld() {
    // Players started by a remote are not in started_, but their start events give their pids. A
    // pid listed twice does no harm, as WaitEnd returns at once when the process is gone.
    for (const QJsonObject& e : Events())
        if (e.value("ev").toString() == "start" && e.value("program").toString() == "winmod")
            started_.push_back(static_cast<pid_t>(e.value("pid").toInt()));
    for (pid_t pid : started_)
        if (Alive(pid)) ::kill(pid, SIGKILL);
    for (pid_t pid : started_) WaitEnd(pid, std::chrono::seconds(5));
}

// The first word names a program in the binary folder, the rest are its arguments. It runs inside
// the issue folder, so a plain track name such as 1.MOD is found there.
pid_t MusicWorld::Start(const std::vector<std::string>& argv) {
    std::string program = std::string(GLIMMORA_BIN_DIR) + "/" + argv.at(0);
    std::string log = work_.file("programs.log");
    pid_t pid = ::fork();
    if (pid == 0) {
        // _exit leaves the child without running the exit handlers or flushing the buffers it
        // copied from the test process.
        if (::chdir(issue_.path().c_str()) != 0) _exit(126);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // These pointers lead into program and rest, which must stay unchanged until execv.
        std::vector<char*> args;
        args.push_back(program.data());
        std::vector<std::string> rest(argv.begin() + 1, argv.end());
        for (auto& a : rest) args.push_back(a.data());
        args.push_back(nullptr);
        ::execv(program.c_str(), args.data());
        _exit(127);
    }
    started_.push_back(pid);
    return pid;
}

// Gives the exit code, or -1 if a signal ended the program or it ran past 30 seconds and was
// killed.
int MusicWorld::Run(const std::vector<std::string>& argv) {
    pid_t pid = Start(argv);
    auto end = WaitEnd(pid, std::chrono::seconds(30));
    if (!end) {
        ::kill(pid, SIGKILL);
        WaitEnd(pid);
        return -1;
    }
    return end->exited ? end->code : -1;
}

// The status can be collected only once. An exit with code 1 gives {true, 1}, an end by SIGKILL
// {false, 9}. The result is empty on a timeout, and also when the process is gone and its status
// was collected before.
std::optional<Ended> MusicWorld::WaitEnd(pid_t pid, std::chrono::milliseconds timeout) {
    std::optional<Ended> ended;
    WaitFor(
        [&] {
            int status = 0;
            pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                ended = Ended{WIFEXITED(status),
                              WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)};
                return true;
            }
            // Not (or no longer) a child: nothing to wait for, unless the
            // process is still there, as a player is while the remote that
            // started it runs on (it is adopted once the remote has ended).
            return r < 0 && ::kill(pid, 0) != 0;
        },
        timeout);
    return ended;
}

// True only for a running child. If the child has ended, this call collects its status, and a
// later WaitEnd comes back empty.
bool MusicWorld::Alive(pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == 0;
}

std::vector<QJsonObject> MusicWorld::Events() const {
    std::vector<QJsonObject> events;
    std::istringstream lines(ReadFile(work_.file("transcript.jsonl")));
    std::string line;
    while (std::getline(lines, line)) {
        auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        // A line still being written does not parse and is passed over; the next poll reads it
        // whole.
        if (doc.isObject()) events.push_back(doc.object());
    }
    return events;
}

// Gives the earliest match in the transcript, so match has to tell a new event from older ones of
// the same kind.
std::optional<QJsonObject> MusicWorld::WaitEvent(
    const std::function<bool(const QJsonObject&)>& match, std::chrono::milliseconds timeout) {
    std::optional<QJsonObject> found;
    WaitFor(
        [&] {
            for (const QJsonObject& e : Events())
                if (match(e)) {
                    found = e;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

std::optional<QJsonObject> MusicWorld::WaitPlayer(const std::string& state, const std::string& file,
                                                  std::optional<pid_t> pid, int nth) {
    auto matches = [&](const QJsonObject& e) {
        return e.value("ev").toString() == "player" &&
               e.value("state").toString().toStdString() == state &&
               e.value("file").toString().toStdString() == file &&
               (!pid || e.value("pid").toInt() == *pid);
    };
    std::optional<QJsonObject> found;
    WaitFor(
        [&] {
            // Counting restarts with each poll because Events returns the whole transcript again.
            // With nth 2, the events playing, stopped, playing for one file give the third.
            int seen = 0;
            for (const QJsonObject& e : Events())
                if (matches(e) && ++seen == nth) {
                    found = e;
                    return true;
                }
            return false;
        },
        std::chrono::seconds(20));
    return found;
}

// Counts what is written by now, for any file, without waiting.
int MusicWorld::CountPlayer(const std::string& state, pid_t pid) const {
    int n = 0;
    for (const QJsonObject& e : Events())
        if (e.value("ev").toString() == "player" &&
            e.value("state").toString().toStdString() == state && e.value("pid").toInt() == pid)
            ++n;
    return n;
}

// Must agree with the SDL_DISKAUDIOFILE pattern set in the constructor, the pid standing for %p.
std::string MusicWorld::AudioPath(pid_t pid) const {
    return work_.file("audio-" + std::to_string(pid) + ".raw");
}

// A file not there yet counts as size 0, so WaitAudio can begin before the player has opened it.
std::size_t MusicWorld::AudioSize(pid_t pid) const {
    struct stat st;
    return ::stat(AudioPath(pid).c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

std::vector<std::int16_t> MusicWorld::Audio(pid_t pid, std::size_t fromByte) const {
    std::string bytes = ReadFile(AudioPath(pid));
    std::vector<std::int16_t> samples;
    // Samples are two bytes, low byte first: 34 12 in hex gives 0x1234. An odd start is rounded
    // down, 5 to 4, to stay on a sample boundary, and a lone last byte is left out.
    for (std::size_t i = fromByte & ~std::size_t{1}; i + 1 < bytes.size(); i += 2) {
        auto lo = static_cast<unsigned char>(bytes[i]);
        auto hi = static_cast<unsigned char>(bytes[i + 1]);
        samples.push_back(static_cast<std::int16_t>(lo | (hi << 8)));
    }
    return samples;
}

bool MusicWorld::WaitAudio(pid_t pid, std::size_t size, std::chrono::milliseconds timeout) {
    return WaitFor([&] { return AudioSize(pid) >= size; }, timeout);
}

// An empty list counts as silent, so a caller must check separately that anything was recorded.
bool AllSilent(const std::vector<std::int16_t>& samples) {
    for (std::int16_t s : samples)
        if (s != 0) return false;
    return true;
}
