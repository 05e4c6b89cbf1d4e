/*
 * Follows a runtime error from its cause to the end of the program. An errno value and the
 * operation that met it give a code, the code and a place fill the message, and the program ends
 * with the code as its exit status. The ends are run as death tests, in child processes, so that
 * the test program itself goes on.
 */
#include "core/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "core/io_error.h"
#include "core/program_end.h"

TEST(RuntimeError, TextFillsTheTemplate) {
    EXPECT_EQ(RuntimeErrorText(2, 0x1A2B, 0x45), "Runtime error 002 at 1A2B:0045.");
    EXPECT_EQ(RuntimeErrorText(232, 0xFFFF, 0), "Runtime error 232 at FFFF:0000.");
    // The place names the source file, not the folder it was built in.
    EXPECT_EQ(PlaceSegment("/a/b/catalogue.cpp"), PlaceSegment("catalogue.cpp"));
    EXPECT_NE(PlaceSegment("catalogue.cpp"), PlaceSegment("text_dialog.cpp"));
}

TEST(RuntimeError, SystemErrorsMapToTheRuntimeCodes) {
    struct Case {
        int err;
        io::Op op;
        int code;
    } cases[] = {{ENOENT, io::Op::Open, 2},    {ENOTDIR, io::Op::Open, 3},
                 {EMFILE, io::Op::Open, 4},    {EACCES, io::Op::Open, 5},
                 {EISDIR, io::Op::Read, 5},    {EBADF, io::Op::Read, 6},
                 {EIO, io::Op::Read, 100},     {EIO, io::Op::Close, 101},
                 {ENOSPC, io::Op::Write, 101}, {EROFS, io::Op::Open, 150}};
    // The operation matters as well as the errno: EIO gives 100 for a read but 101 for a close.
    for (auto& c : cases) EXPECT_EQ(io::CodeForErrno(c.err, c.op), c.code) << c.err;
}

namespace {
void SayBye() {
    fputs("exit procedure ran\n", stderr);
}
}  // namespace

TEST(RuntimeErrorDeathTest, PlaceNamesTheFileAndLineOfTheFailingOperation) {
    char expected[64];
    // __LINE__ stands on the line directly above the RunError call, so + 1 holds only while
    // nothing comes between them.
    std::snprintf(expected, sizeof expected, "Runtime error 007 at %04X:%04X\\.",
                  PlaceSegment(__FILE__), __LINE__ + 1);
    EXPECT_EXIT(RunError(7), ::testing::ExitedWithCode(7), expected);
}

TEST(RuntimeErrorDeathTest, BoxThenEndWithTheCodeAndExitProcedures) {
    // Fail only records the code; Check ends the program. The pattern also fixes the order:
    // message first, then exit procedure.
    EXPECT_EXIT(
        {
            AddExitProc(SayBye);
            io::Fail(2);
            io::Check();
        },
        ::testing::ExitedWithCode(2),
        "Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\nexit procedure ran");
    EXPECT_EXIT(Halt(0), ::testing::ExitedWithCode(0), "");
}
