// Opening issue files: what each kind of name comes to, a FIFO that opens
// without waiting, and a read of the one file that was opened.
#include "core/issue_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_issue.h"

namespace {

using issue_file::Scope;
using issue_file::Status;

TEST(IssueFile, EachKindOfNameComesToItsStatus) {
    TempIssue outside;
    outside.write("SECRET.TXT", "secret");
    TempIssue dir;
    dir.write("ART.TXT", "12345");
    dir.write("pics/Shot.PCX", "xy");
    std::filesystem::create_directory(dir.file("FOLDER"));
    ASSERT_EQ(::mkfifo(dir.file("PIPE.TXT").c_str(), 0600), 0);
    std::filesystem::create_symlink(outside.file("SECRET.TXT"), dir.file("LINK.TXT"));
    std::filesystem::create_symlink("ART.TXT", dir.file("SAME.TXT"));
    std::filesystem::create_symlink("FOLDER", dir.file("DIRLINK"));
    std::filesystem::create_symlink(outside.path(), dir.file("OUTLINK"));
    ScopedCwd cwd(dir.path());

    struct Case {
        std::string name;
        Scope scope;
        Status status;
        std::uint64_t size;
    } cases[] = {
        {"ART.TXT", Scope::Issue, Status::Open, 5},
        {"art.txt", Scope::Issue, Status::Open, 5},
        {"PICS\\SHOT.PCX", Scope::Issue, Status::Open, 2},
        {"SAME.TXT", Scope::Issue, Status::Open, 5},  // a link that stays inside
        {"DIRLINK", Scope::Issue, Status::Folder, 0},
        {"OUTLINK", Scope::Issue, Status::Outside, 0},
        {std::string("ART.TXT\0.BAK", 12), Scope::Issue, Status::Open, 5},  // cut at the zero
        {"GONE.TXT", Scope::Issue, Status::Missing, 0},
        {"NOWHERE\\GONE.TXT", Scope::Issue, Status::NoFolder, 0},
        {"FOLDER", Scope::Issue, Status::Folder, 0},
        {"PIPE.TXT", Scope::Issue, Status::NotRegular, 0},  // and no wait for a writer
        {"", Scope::Issue, Status::Outside, 0},
        {"LINK.TXT", Scope::Issue, Status::Outside, 0},
        {"../" + std::filesystem::path(outside.path()).filename().string() + "/SECRET.TXT",
         Scope::Issue, Status::Outside, 0},
        {outside.file("SECRET.TXT"), Scope::Issue, Status::Outside, 0},
        // A name given on a command line may lie anywhere.
        {outside.file("SECRET.TXT"), Scope::Anywhere, Status::Open, 6},
        {"LINK.TXT", Scope::Anywhere, Status::Open, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        issue_file::File f = issue_file::Open(c.name, c.scope);
        EXPECT_EQ(f.status(), c.status);
        EXPECT_EQ(f.IsOpen(), c.status == Status::Open);
        EXPECT_EQ(f.size(), c.size);
        if (f.IsOpen()) {
            EXPECT_NE(::fcntl(f.fd(), F_GETFD) & FD_CLOEXEC, 0);
        }
    }
    // Two names of one file are told apart by the path they were found at.
    EXPECT_EQ(issue_file::Open("ART.TXT").path(), "ART.TXT");
    EXPECT_EQ(issue_file::Open("art.txt").path(), "ART.TXT");
}

TEST(IssueFile, ReadsTheFileThatWasOpenedEvenWhenItsNameIsGone) {
    TempIssue dir;
    dir.write("ART.TXT", "first");
    ScopedCwd cwd(dir.path());
    issue_file::File f = issue_file::Open("ART.TXT");
    ASSERT_TRUE(f.IsOpen());
    dir.write("ART.TXT.new", "second, longer");
    std::filesystem::rename(dir.file("ART.TXT.new"), dir.file("ART.TXT"));
    regular_file::Contents c = f.ReadAll(100);
    EXPECT_EQ(c.status, regular_file::Status::Read);
    EXPECT_EQ(c.bytes, "first");
    EXPECT_FALSE(f.IsOpen());

    issue_file::File big = issue_file::Open("ART.TXT");
    EXPECT_EQ(big.ReadAll(4).status, regular_file::Status::TooLarge);
    EXPECT_EQ(issue_file::Open("GONE.TXT").ReadAll(4).status, regular_file::Status::Missing);
}

}  // namespace
