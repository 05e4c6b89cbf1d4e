// The line rule of issue text files, and the pending I/O error around them.
#include "core/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/io_error.h"
#include "tests/support/temp_issue.h"

namespace {

// Reads the file the way the reader's loops do: test for the end, read a line.
std::vector<std::string> ReadAll(const std::string& bytes) {
    TempIssue dir;
    dir.write("F.TXT", bytes);
    ScopedCwd cwd(dir.path());
    TextFile f("F.TXT");
    // The name is relative, so the working folder must already be the temporary one when the file
    // is opened.
    f.Reset();
    EXPECT_EQ(io::Pending(), 0);
    std::vector<std::string> lines;
    ShortText line;
    while (!f.Eof()) {
        f.ReadLn(line);
        lines.push_back(line.str());
    }
    f.Close();
    // A pending code stops later operations and stays until taken, so this one check covers the
    // whole loop and the Close.
    EXPECT_EQ(io::TakeResult(), 0);
    return lines;
}

// Lines of 90 characters that tell where they stand, one end after each.
std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(i);
        lines.push_back(n + std::string(90 - 2 * n.size(), char('a' + i % 26)) + n);
    }
    return lines;
}
std::string NumberedLines(int count, const std::string& end) {
    std::string bytes;
    for (const std::string& line : Numbered(count)) bytes += line + end;
    return bytes;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// gtest finds this overload by the argument's type and prints the short name instead of dumping
// the whole structure.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineRule : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRule, ReadsLinesAsTheIssueWroteThem) {
    EXPECT_EQ(ReadAll(GetParam().bytes), GetParam().lines);
}

// Literals are split after \x1a because a following letter such as 'c' would be read as another
// hex digit. Strings with a zero byte are given their length, since the constructor would
// otherwise stop at the zero. In LineEndOnTheSeam the CR is at offset 65535 and its LF at 65536,
// so the LF must still be dropped when it is the first byte of the next block. The names become
// parts of the test names and must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRule,
    ::testing::Values(
        LineCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        LineCase{"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
        LineCase{"LoneCrEndsALine", "a\rb\r", {"a", "b"}},
        LineCase{"LoneLfIsText", "a\nb\r\n", {"a\nb"}},
        LineCase{"CrTakesOnlyOneLf", "a\r\n\nb\r\n", {"a", "\nb"}},
        LineCase{"Char26EndsTheData",
                 "a\r\nb\x1a"
                 "c\r\nd\r\n",
                 {"a", "b"}},
        LineCase{"Char26AtTheStart",
                 "\x1a"
                 "abc",
                 {}},
        LineCase{"EmptyFile", "", {}}, LineCase{"EmptyLines", "\r\n\r\nx\r\n", {"", "", "x"}},
        LineCase{"ZeroByteIsText", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
        LineCase{
            "Line255Kept", std::string(255, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
        LineCase{"RestOfLongLineSkipped",
                 std::string(300, 'y') + "\r\nnext",
                 {std::string(255, 'y'), "next"}},
        LineCase{"LongLineAcrossBuffers",
                 std::string(10000, 'z') + "\r\nend",
                 {std::string(255, 'z'), "end"}},
        // Files larger than the largest block: a line end, a line and the end
        // of the data on the seam of two blocks.
        LineCase{
            "LineEndOnTheSeam", std::string(65535, 'a') + "\r\nb", {std::string(255, 'a'), "b"}},
        LineCase{"LinesAcrossTheSeam", NumberedLines(800, "\r\n"), Numbered(800)},
        LineCase{"LoneCrsAcrossTheSeam", NumberedLines(800, "\r"), Numbered(800)},
        LineCase{"Char26BehindTheSeam",
                 "x\r\n" + std::string(70000, 'y') + "\x1a" + "z\r\n",
                 {"x", std::string(255, 'y')}}),
    [](const auto& info) { return info.param.name; });

TEST(TextFile, ReadAtTheEndGivesAnEmptyLineAndNoError) {
    TempIssue dir;
    dir.write("F.TXT", "only\r\n");
    ScopedCwd cwd(dir.path());
    TextFile f("F.TXT");
    f.Reset();
    ShortText line;
    f.ReadLn(line);
    EXPECT_EQ(line, "only");
    EXPECT_TRUE(f.Eof());
    // The variable still holds "only" here, so the empty result shows that ReadLn clears it at the
    // end of the data.
    f.ReadLn(line);
    EXPECT_TRUE(line.empty());
    f.ReadLn(line);
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(io::Pending(), 0);
    f.Close();
    EXPECT_EQ(io::TakeResult(), 0);
}

TEST(TextFile, FailuresSetThePendingCodeAndStopLaterOperations) {
    TempIssue dir;
    dir.write("THERE.TXT", "x\r\n");
    std::filesystem::create_directory(dir.file("FOLDER"));
    ScopedCwd cwd(dir.path());

    struct Case {
        const char* name;
        int code;
    } cases[] = {{"MISSING.TXT", 2}, {"NO/SUCH/PATH.TXT", 3}, {"FOLDER", 5}, {"", 2}};
    // TakeResult also clears the code. Were it left pending, the next Reset would do nothing and
    // the next case would see the code of the one before.
    for (auto& c : cases) {
        TextFile f(c.name);
        f.Reset();
        EXPECT_EQ(io::TakeResult(), c.code) << c.name;
    }

    // While a code is pending, nothing is done and the first code stays.
    io::Fail(100);
    TextFile f("THERE.TXT");
    f.Reset();
    EXPECT_FALSE(f.IsOpen());
    io::Fail(2);
    EXPECT_EQ(io::TakeResult(), 100);

    // This file is never Reset. Reading and closing it give different codes, and the first must be
    // taken before Close, which would otherwise do nothing and leave 104 pending.
    TextFile closed("THERE.TXT");
    ShortText line;
    closed.ReadLn(line);
    EXPECT_EQ(io::TakeResult(), 104);
    closed.Close();
    EXPECT_EQ(io::TakeResult(), 103);
}

TEST(TextFile, OpensIssueFilesWithoutRegardToCase) {
    TempIssue dir;
    dir.write("intro.txt", "hello\r\n");
    ScopedCwd cwd(dir.path());
    // The file on disk is named in lower case, so on a case-sensitive file system this name is
    // found only by a search that ignores case.
    TextFile f("INTRO.TXT");
    f.Reset();
    ASSERT_EQ(io::TakeResult(), 0);
    ShortText line;
    f.ReadLn(line);
    EXPECT_EQ(line, "hello");
    f.Close();
}

}  // namespace
