#include "core/program_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/child_reaper.h"
#include "core/settings.h"

namespace program_start {
namespace {

// A descriptor of at least 3, so that putting the standard streams in place
// in the child never overwrites one that is still to be copied.
int AboveStandardStreams(int fd) {
    if (fd < 0 || fd > 2) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The log, opened for appending; only an ordinary file is taken, opened
// without waiting, so that a pipe or a device put in its place never holds
// the starter up.
int OpenLog() {
    std::string path = LogPath();
    if (path.empty() || !MakeFolders(path)) return -1;
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);
    return fd;
}

// The line that opens a started program's part of the log.
std::string LogHeading(const std::vector<std::string>& argv) {
    char when[32] = "";
    std::time_t now = std::time(nullptr);
    struct tm local;
    if (::localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = std::string("--- ") + when + " started:";
    for (const std::string& a : argv) line += " " + a;
    return line + "\n";
}

bool Reaping = true;

}  // namespace

std::string LogPath() {
    const std::string& state = settings::StateFolder();
    return state.empty() ? std::string() : state + "/programs.log";
}

bool StreamMayBeKept(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    return !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode);
}

pid_t StartDetached(const std::string& program, const std::vector<std::string>& argv,
                    const std::vector<std::string>& env) {
    std::vector<std::string> args = argv;
    std::vector<std::string> vars = env;
    std::vector<char*> argp, envp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& e : vars) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Descriptors the program gets are opened here, close-on-exec; the spawn
    // puts them in place as its standard streams.
    int nullFd = AboveStandardStreams(::open("/dev/null", O_RDWR | O_CLOEXEC));
    bool keepOut = StreamMayBeKept(1);
    bool keepErr = StreamMayBeKept(2);
    int logFd = -1;
    if (!keepOut || !keepErr) {
        logFd = AboveStandardStreams(OpenLog());
        if (logFd >= 0) {
            std::string heading = LogHeading(args);
            (void)!::write(logFd, heading.data(), heading.size());
        }
    }
    int outFd = keepOut ? 1 : (logFd >= 0 ? logFd : nullFd);
    int errFd = keepErr ? 2 : (logFd >= 0 ? logFd : nullFd);
    // One spawn: the program gets a session of its own, its three streams
    // and nothing else of the starter's.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // A stream with nowhere to go is closed rather than left to the starter's.
    const int sources[3] = {nullFd, outFd, errFd};
    for (int stream = 0; stream < 3; ++stream) {
        if (sources[stream] >= 0)
            posix_spawn_file_actions_adddup2(&actions, sources[stream], stream);
        else
            posix_spawn_file_actions_addclose(&actions, stream);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t started = 0;
    int failed =
        ::posix_spawn(&started, program.c_str(), &actions, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // The program did not start (glibc has already waited for the child
        // whose exec failed): say so where its errors would have gone.
        started = 0;
        std::string failure = "cannot start " + program + ": " + std::strerror(failed) + "\n";
        if (errFd >= 0) (void)!::write(errFd, failure.data(), failure.size());
    } else if (Reaping) {
        child_reaper::ReapWhenEnded(started);
    }
    if (nullFd >= 0) ::close(nullFd);
    if (logFd >= 0) ::close(logFd);
    return started;
}

void LeaveStartedProgramsToTheirAdopter() {
    Reaping = false;
}

}  // namespace program_start
