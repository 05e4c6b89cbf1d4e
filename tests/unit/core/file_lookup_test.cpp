#include "core/file_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_issue.h"

TEST(FileLookup, ExactNameFirstThenWithoutRegardToCase) {
    TempIssue dir;
    dir.write("Exact.TXT", "1");
    dir.write("EXACT.TXT", "2");
    dir.write("lower.pcx", "3");
    dir.write("pics/Shot.PCX", "4");
    ScopedCwd cwd(dir.path());

    EXPECT_EQ(ResolveIssueFile("Exact.TXT"), "Exact.TXT");
    EXPECT_EQ(ResolveIssueFile("EXACT.TXT"), "EXACT.TXT");
    // Of two case-insensitive matches the lookup takes the same one every time.
    EXPECT_EQ(ResolveIssueFile("exact.txt"), "EXACT.TXT");
    EXPECT_EQ(ResolveIssueFile("LOWER.PCX"), "lower.pcx");
    EXPECT_EQ(ResolveIssueFile("PICS\\SHOT.PCX"), "pics/Shot.PCX");
    EXPECT_EQ(ResolveIssueFile("MISSING.TXT"), "MISSING.TXT");
    EXPECT_EQ(ResolveIssueFile(std::string_view("LOWER.PCX\0junk", 14)), "lower.pcx");
    EXPECT_EQ(ResolveIssueFile(""), "");
}
