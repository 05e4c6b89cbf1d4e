/*
 * Checks an identity made of a process id and a start time: its text form, its way through the
 * environment, and the start time on its own. HandDown stores the running process's identity in
 * the variable kVariable and FromEnvironment gives it back. That variable is shared by the whole
 * process, so the test that sets it clears it before and after. Two tests fork children that pause
 * until killed, so the start time can be asked for before and after their end.
 */
#include "core/reader_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

TEST(ReaderProcess, ParsesOnlyAWholeIdentity) {
    auto id = reader_process::Parse("1234 5678");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->pid, 1234);
    EXPECT_EQ(id->startTime, 5678u);
    // Exactly two numbers with one space between them; an id must be above zero and fit pid_t,
    // which 99999999999 does not.
    for (const char* bad : {"", "1234", "1234 ", " 1234 5", "0 5", "-1 5", "12x 5", "12 5x",
                            "1 2 3", "99999999999 5"})
        EXPECT_FALSE(reader_process::Parse(bad)) << bad;
}

TEST(ReaderProcess, HandsDownThisProcessAsItRuns) {
    ::unsetenv(reader_process::kVariable);
    EXPECT_FALSE(reader_process::FromEnvironment());
    reader_process::HandDown();
    auto id = reader_process::FromEnvironment();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->pid, ::getpid());
    EXPECT_EQ(reader_process::StartTime(::getpid()), id->startTime);
    ::unsetenv(reader_process::kVariable);
}

TEST(ReaderProcess, AProcessThatHasEndedHasNoStartTime) {
    pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        _exit(0);
    }
    auto start = reader_process::StartTime(child);
    ASSERT_TRUE(start);
    EXPECT_GT(*start, 0u);
    ::kill(child, SIGKILL);
    // Not yet reaped: a zombie has ended too.
    siginfo_t info;
    ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    // WNOWAIT left the child unreaped, so its id still exists here and its state alone must rule
    // it out.
    EXPECT_FALSE(reader_process::StartTime(child));
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(reader_process::StartTime(child));
    EXPECT_FALSE(reader_process::StartTime(0));
}

// The reader may end between the opening of its stat file and the reading:
// the read then fails (ESRCH), which gives no start time, never an exception.
TEST(ReaderProcess, AProcessThatEndsWhileItsStatIsReadHasNoStartTime) {
    pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        _exit(0);
    }
    std::string path = "/proc/" + std::to_string(child) + "/stat";
    int running = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Both are opened while the child lives, since its path is gone once it is reaped; this one
    // stays unread until then.
    int ending = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_GE(ending, 0);
    EXPECT_EQ(reader_process::StartTimeFromStat(running), reader_process::StartTime(child));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(reader_process::StartTimeFromStat(ending));
    ::close(running);
    ::close(ending);
}
