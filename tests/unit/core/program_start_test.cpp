#include "core/program_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "tests/support/temp_issue.h"
#include "tests/support/wait_for.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Puts fd in place of a standard stream for the life of the object.
class ScopedStream {
  public:
    ScopedStream(int stream, int fd) : stream_(stream), saved_(::dup(stream)) {
        ::dup2(fd, stream);
    }
    ~ScopedStream() {
        ::dup2(saved_, stream_);
        ::close(saved_);
    }

  private:
    int stream_;
    int saved_;
};

std::string WaitForFile(const std::string& path, const std::string& last) {
    std::string text;
    WaitFor(
        [&] {
            text = ReadFile(path);
            return text.find(last) != std::string::npos;
        },
        std::chrono::seconds(10));
    return text;
}

}  // namespace

TEST(ProgramStart, TheLogLivesInTheUsersStateFolder) {
    TempIssue dir;
    ScopedEnv state("XDG_STATE_HOME", dir.file("state").c_str());
    EXPECT_EQ(program_start::LogPath(), dir.file("state") + "/glimmora/programs.log");
}

TEST(ProgramStart, OnlyPipesSocketsAndClosedStreamsAreReplaced) {
    TempIssue dir;
    int pipefd[2], sockets[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    int file = ::open(dir.file("out.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    int null = ::open("/dev/null", O_WRONLY);
    EXPECT_FALSE(program_start::StreamMayBeKept(pipefd[1]));
    EXPECT_FALSE(program_start::StreamMayBeKept(sockets[0]));
    EXPECT_TRUE(program_start::StreamMayBeKept(file));
    EXPECT_TRUE(program_start::StreamMayBeKept(null));
    for (int fd : {pipefd[0], pipefd[1], sockets[0], sockets[1], file, null}) ::close(fd);
    EXPECT_FALSE(program_start::StreamMayBeKept(file));
}

// The case that hung a caller: it reads the starter's output through a pipe
// until every writer is gone, and a started program kept a copy.
TEST(ProgramStart, AStartedProgramHoldsNoneOfTheStartersStreams) {
    TempIssue dir;
    ScopedEnv state("XDG_STATE_HOME", dir.file("state").c_str());
    std::string report = dir.file("report.txt");
    std::string errors = dir.file("errors.txt");
    int outPipe[2], extra[2];
    ASSERT_EQ(::pipe(outPipe), 0);
    ASSERT_EQ(::pipe(extra), 0);  // an inherited descriptor, not close-on-exec
    int errFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::string extraFd = std::to_string(extra[1]);
    std::string script = "r=\"pid $$\\n\"; for n in 0 1 2 " + extraFd +
                         "; do r=\"$r$n $(readlink /proc/$$/fd/$n)\\n\"; done\n"
                         "printf '%b' \"$r\" > \"$1\"\n"
                         "echo to-stdout; echo to-stderr >&2; echo done >> \"$1\"; sleep 2\n";
    pid_t started;
    {
        ScopedStream out(1, outPipe[1]);
        ScopedStream err(2, errFile);
        started = program_start::StartDetached("/bin/sh", {"/bin/sh", "-c", script, "sh", report},
                                               {"PATH=/usr/bin:/bin"});
    }
    ASSERT_GT(started, 0);
    ::close(outPipe[1]);
    ::close(extra[1]);
    // Every writer of the pipe is gone at once: the read ends without data,
    // although the program runs on.
    char c;
    EXPECT_EQ(::read(outPipe[0], &c, 1), 0);
    EXPECT_EQ(::read(extra[0], &c, 1), 0);
    ::close(outPipe[0]);
    ::close(extra[0]);

    std::string log = program_start::LogPath();
    EXPECT_EQ(WaitForFile(report, "done"), "pid " + std::to_string(started) + "\n0 /dev/null\n1 " +
                                               log + "\n2 " + errors + "\n" + extraFd +
                                               " \ndone\n");
    // Its output is in the log, below a line that names it; its errors went
    // where the starter's go, an ordinary file.
    std::string logText = WaitForFile(log, "to-stdout");
    EXPECT_EQ(logText.rfind("--- ", 0), 0u) << logText;
    EXPECT_NE(logText.find(" started: /bin/sh -c "), std::string::npos) << logText;
    EXPECT_NE(logText.find("\nto-stdout\n"), std::string::npos) << logText;
    EXPECT_EQ(WaitForFile(errors, "to-stderr"), "to-stderr\n");
    ::close(errFile);
}

TEST(ProgramStart, AProgramThatCannotBeExecutedIsNotReportedAsStarted) {
    TempIssue dir;
    ScopedEnv state("XDG_STATE_HOME", dir.file("state").c_str());
    dir.write("not-a-program", "data");
    int outPipe[2];
    ASSERT_EQ(::pipe(outPipe), 0);
    {
        ScopedStream out(1, outPipe[1]);
        ScopedStream err(2, outPipe[1]);
        EXPECT_EQ(program_start::StartDetached(dir.file("not-a-program"), {"x"}, {}), 0);
    }
    ::close(outPipe[1]);
    ::close(outPipe[0]);
    EXPECT_NE(ReadFile(program_start::LogPath())
                  .find("cannot start " + dir.file("not-a-program") + ": Permission denied\n"),
              std::string::npos);
}

// The started program is this process's child: it is waited for by its
// process id, so it leaves no zombie, and a child of the starter that the
// starter has not waited for yet is still there to be waited for.
TEST(ProgramStart, ReapsTheStartedProgramAndNoOtherChild) {
    pid_t own = ::fork();
    if (own == 0) _exit(7);
    pid_t started = program_start::StartDetached("/bin/true", {"/bin/true"}, {});
    ASSERT_GT(started, 0);
    bool gone = false;
    for (int i = 0; i < 400 && !gone; ++i) {
        gone = ::kill(started, 0) != 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(gone) << "the started program is still there (a zombie?)";
    int status = 0;
    ASSERT_EQ(::waitpid(own, &status, 0), own);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

bool AllGone(const std::vector<pid_t>& processes) {
    for (pid_t pid : processes)
        if (::kill(pid, 0) == 0) return false;  // running, or a zombie
    return true;
}

// Programs that end together may be told of by one signal, and more may run
// at once than the starter keeps ids for in its handler: each is waited for.
TEST(ProgramStart, ReapsManyProgramsThatEndTogether) {
    std::vector<pid_t> started;
    for (int i = 0; i < 48; ++i) {
        pid_t pid = program_start::StartDetached("/bin/sleep", {"/bin/sleep", "0.3"}, {});
        ASSERT_GT(pid, 0);
        started.push_back(pid);
    }
    EXPECT_TRUE(WaitFor([&] { return AllGone(started); }, std::chrono::seconds(10)))
        << "a started program is left a zombie";
}

std::atomic<int> ChildSignals{0};

void CountChildSignal(int) {
    ++ChildSignals;
}

// A SIGCHLD handler that the program had before its first start still hears
// of every child's end, and the started program is waited for all the same.
// In a process of its own, whose first start this is.
TEST(ProgramStartDeathTest, AHandlerInstalledBeforeStillHearsOfChildren) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct sigaction own {};
            own.sa_handler = &CountChildSignal;
            own.sa_flags = SA_RESTART;
            ::sigaction(SIGCHLD, &own, nullptr);
            pid_t started = program_start::StartDetached("/bin/true", {"/bin/true"}, {});
            bool gone = WaitFor([&] { return AllGone({started}); }, std::chrono::seconds(5));
            bool heard = WaitFor([] { return ChildSignals > 0; }, std::chrono::seconds(5));
            _exit((started > 0 && gone ? 0 : 1) | (heard ? 0 : 2));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProgramStart, TheStartedProgramLeadsASessionOfItsOwn) {
    TempIssue dir;
    std::string report = dir.file("session.txt");
    pid_t started = program_start::StartDetached(
        "/bin/sh",
        {"/bin/sh", "-c", "cut -d' ' -f6 /proc/$$/stat > \"$1\"; echo $$ >> \"$1\"", "sh", report},
        {"PATH=/usr/bin:/bin"});
    ASSERT_GT(started, 0);
    std::string text = WaitForFile(report, "\n" + std::to_string(started));
    std::string sid = text.substr(0, text.find('\n'));
    sid.erase(0, sid.find_first_not_of(' '));
    EXPECT_EQ(sid, std::to_string(started)) << text;
}
