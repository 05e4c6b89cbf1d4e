/*
 * Forks and execs a program, times it, and collects its CPU time and peak memory when it is
 * reaped. RunProcess follows one of two paths: with no marker text it waits for the exit,
 * otherwise it reads a pipe tied to the child's descriptor 3 until the marker arrives and then
 * kills the child. StartChild runs only in the forked child, and Reap ends both paths in the
 * parent.
 */
#include "process_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Never returns: it becomes the program or leaves through _exit, which does not flush stdio
// buffers copied from the parent a second time.
[[noreturn]] void StartChild(const ProcessSpec& spec, int transcript) {
    if (transcript >= 0) {
        if (transcript != 3) {
            ::dup2(transcript, 3);
            ::close(transcript);
        }
    }
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    // BENCH_STDERR=1 leaves the programs' messages on the terminal.
    const char* keep = ::getenv("BENCH_STDERR");
    if (!keep || std::string(keep) != "1") ::dup2(null, 2);
    // Numbers 0 to 2 would be the standard streams just set up, so they must stay open.
    if (null > 3) ::close(null);
    if (!spec.cwd.empty() && ::chdir(spec.cwd.c_str()) != 0) _exit(126);
    // Removal comes before setting, so a name in both unset and env ends up set. Both precede
    // execvp, so a PATH given in env decides where argv[0] is found.
    for (const auto& name : spec.unset) ::unsetenv(name.c_str());
    for (const auto& [name, value] : spec.env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : spec.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
}

void Reap(pid_t pid, ProcessResult& result, int& status) {
    // A signal may interrupt the wait; without the retry the child would stay unreaped and its
    // usage unread.
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.peakKb = usage.ru_maxrss;
}

}  // namespace

ProcessResult RunProcess(const ProcessSpec& spec) {
    ProcessResult result;
    int fds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own two descriptors out of the program, which gets only the
    // copy made for descriptor 3.
    if (!spec.until.empty() && ::pipe2(fds, O_CLOEXEC) != 0) {
        result.error = "no pipe";
        return result;
    }
    Clock::time_point start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (fds[1] >= 0) {
            // The copy as descriptor 3 must survive the exec.
            int keep = ::fcntl(fds[1], F_DUPFD, 3);
            StartChild(spec, keep);
        }
        StartChild(spec, -1);
    }
    if (pid < 0) {
        result.error = "no fork";
        return result;
    }
    int status = 0;
    if (spec.until.empty()) {
        Reap(pid, result, status);
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!result.ok) result.error = spec.argv[0] + " failed";
        return result;
    }
    ::close(fds[1]);
    std::string seen;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of input means that no process holds the write end any more; ok is still false then.
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        // The whole text so far is searched, because one read may end in the middle of the marker.
        if (seen.find(spec.until) != std::string::npos) {
            result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            result.ok = true;
            break;
        }
    }
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    // The kill comes before this wait, so the pid still belongs to the child even if it has
    // already exited. The status is not looked at, as being killed is the normal end here.
    Reap(pid, result, status);
    if (!result.ok) result.error = spec.argv[0] + " ended before it wrote " + spec.until;
    return result;
}

ProcessSpec Shell(const std::string& command) {
    ProcessSpec spec;
    spec.argv = {"/bin/sh", "-c", command};
    return spec;
}

}  // namespace bench
