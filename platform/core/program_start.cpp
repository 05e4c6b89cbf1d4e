#include "core/program_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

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

// In the child: from becomes descriptor to, open across the exec.
void Place(int from, int to) {
    if (from == to)
        ::fcntl(to, F_SETFD, 0);
    else
        ::dup2(from, to);
}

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

    // The child tells the process id of the program through this pipe.
    int idPipe[2];
    if (::pipe2(idPipe, O_CLOEXEC) != 0) return 0;
    // Everything the child needs is made here: after a fork of a program with
    // threads, the child may only make plain system calls.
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
    std::string failure = "cannot start " + program + "\n";
    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        pid_t started = ::fork();
        if (started != 0) {
            if (started > 0) (void)!::write(idPipe[1], &started, sizeof started);
            _exit(0);
        }
        // A stream with nowhere to go is closed rather than left to the starter's.
        nullFd >= 0 ? Place(nullFd, 0) : (void)::close(0);
        outFd >= 0 ? Place(outFd, 1) : (void)::close(1);
        errFd >= 0 ? Place(errFd, 2) : (void)::close(2);
        ::close_range(3, ~0U, 0);
        ::execve(program.c_str(), argp.data(), envp.data());
        (void)!::write(2, failure.data(), failure.size());
        _exit(127);
    }
    if (nullFd >= 0) ::close(nullFd);
    if (logFd >= 0) ::close(logFd);
    ::close(idPipe[1]);
    pid_t started = 0;
    if (child > 0) {
        // The child only forks and ends, so this wait is short; it leaves no zombie.
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ssize_t n;
        while ((n = ::read(idPipe[0], &started, sizeof started)) < 0 && errno == EINTR) {
        }
        if (n != sizeof started) started = 0;
    }
    ::close(idPipe[0]);
    return started;
}

}  // namespace program_start
