/*
 * Starts a program with fork and exec, polls it until it ends or its deadline passes, and collects
 * its exit code and output. The environment, argument pointers and output files are prepared
 * before the fork, so the child only has to redirect, change folder, run the hook and exec. Output
 * goes to memory files that are read after the wait is over. RunShell takes the same path with a
 * shell command and merged output.
 */
#include "program_run.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "wait_for.h"

extern char** environ;

namespace {

// The environment of the child: this one with the changes the ProgramSpec asks for.
std::vector<std::string> Environment(const ProgramSpec& spec) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    // Removal comes before setting, so a name in both lists ends up set.
    for (const std::string& name : spec.unset) vars.erase(name);
    for (const auto& [k, v] : spec.env) vars[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
    return out;
}

// The pointers lead into the given strings, which must stay alive and unchanged until exec; the
// null at the end is what exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// What a program wrote into an anonymous file.
std::string Contents(int fd) {
    std::string text;
    if (fd < 0) return text;
    char buf[65536];
    for (off_t at = 0;;) {
        // Reads by explicit offset, since the child shares the file offset and its writes have
        // moved it.
        ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
    ::close(fd);
    return text;
}

}  // namespace

ProgramEnd RunProgram(const ProgramSpec& spec) {
    ProgramEnd end;
    if (spec.argv.empty()) return end;
    std::vector<std::string> args = spec.argv, vars = Environment(spec);
    std::vector<char*> argv = Pointers(args), envp = Pointers(vars);
    // Anonymous files rather than pipes: the program never blocks on a full
    // pipe, and what it started may hold them open after it ended.
    int out = -1, err = -1;
    if (spec.captureOutput) {
        // Close-on-exec drops these descriptors in the program, but the copies dup2 makes at 1 and
        // 2 stay open.
        out = ::memfd_create("stdout", MFD_CLOEXEC);
        err = spec.mergeOutput ? -1 : ::memfd_create("stderr", MFD_CLOEXEC);
        if (out < 0 || (!spec.mergeOutput && err < 0)) return end;
    }

    pid_t pid = ::fork();
    if (pid < 0) return end;
    if (pid == 0) {
        if (spec.captureOutput &&
            (::dup2(out, 1) < 0 || ::dup2(spec.mergeOutput ? out : err, 2) < 0))
            _exit(126);
        if (!spec.cwd.empty() && ::chdir(spec.cwd.c_str()) != 0) _exit(126);
        if (spec.beforeExec) spec.beforeExec();
        ::execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    bool ended = WaitFor(
        [&] {
            if (::waitpid(pid, &status, WNOHANG) == pid) return true;
            if (spec.whileRunning) spec.whileRunning(pid);
            return false;
        },
        std::chrono::seconds(spec.timeoutSeconds));
    if (ended) {
        // A program ended by SIGABRT (6), for example, gives 134.
        end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    end.out = Contents(out);
    end.err = Contents(err);
    return end;
}

ProgramEnd RunShell(const std::string& command, int timeoutSeconds) {
    ProgramSpec spec;
    spec.argv = {"/bin/sh", "-c", command};
    spec.timeoutSeconds = timeoutSeconds;
    spec.mergeOutput = true;
    return RunProgram(spec);
}
