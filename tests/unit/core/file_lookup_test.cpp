#include "core/file_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/temp_issue.h"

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

TEST(FileLookup, Windows1252NamesFindTheirUtf8Copies) {
    TempIssue dir;
    dir.write("m\xC3\xA4rz.txt", "1");                   // märz.txt
    dir.write("\xC3\x89T\xC3\x89/\xC5\x93il.pcx", "2");  // ÉTÉ/œil.pcx
    dir.write("\xC5\xA0KODA.TXT", "3");                  // ŠKODA.TXT
    dir.write("\xC5\xA1koda.txt", "4");                  // škoda.txt
    dir.write("caf\xE9.txt", "5");                       // a Windows-1252 name kept as bytes
    dir.write("CAF\xC3\x89.TXT", "6");                   // CAFÉ.TXT
    dir.write("bad\xC3.txt", "7");                       // not UTF-8
    ScopedCwd cwd(dir.path());
    struct Case {
        const char* name;
        const char* found;
    } cases[] = {
        {"M\xC4RZ.TXT", "m\xC3\xA4rz.txt"},
        {"m\xE4rz.txt", "m\xC3\xA4rz.txt"},
        {"\xC9t\xE9\\\x8CIL.PCX", "\xC3\x89T\xC3\x89/\xC5\x93il.pcx"},
        // Of two matches the first in name order: "Š" (C5 A0) before "š" (C5 A1).
        {"\x9Akoda.txt", "\xC5\xA0KODA.TXT"},
        // The bytes as they stand match before a decoded name does.
        {"CAF\xE9.TXT", "caf\xE9.txt"},
        // Only letters have a case: "×" (D7) is not "÷" (F7).
        {"M\xC4RZ\xD7.TXT", "M\xC4RZ\xD7.TXT"},
        {"BAD\xC3.TXT", "bad\xC3.txt"},
        {"BAD\xE3.TXT", "BAD\xE3.TXT"},
    };
    for (auto [name, found] : cases) EXPECT_EQ(ResolveIssueFile(name), found) << name;
}

TEST(FileLookup, IssueFilesStayInsideTheIssueFolder) {
    TempIssue root;
    root.write("OUT.TXT", "outside");
    root.write("away/OUT.TXT", "outside");
    root.write("issue/IN.TXT", "inside");
    root.write("issue/sub/DEEP.TXT", "inside");
    std::filesystem::create_symlink("../OUT.TXT", root.file("issue/LINK.TXT"));
    std::filesystem::create_symlink("../away", root.file("issue/AWAY"));
    std::filesystem::create_symlink("sub/DEEP.TXT", root.file("issue/INLINK.TXT"));
    std::filesystem::create_symlink("../../OUT.TXT", root.file("issue/sub/UP.TXT"));
    ScopedCwd cwd(root.file("issue"));
    struct Case {
        std::string name;
        std::optional<std::string> path;
    } cases[] = {
        {"IN.TXT", "IN.TXT"},
        {"in.txt", "IN.TXT"},
        {"SUB\\DEEP.TXT", "sub/DEEP.TXT"},
        {"SUB\\..\\IN.TXT", "sub/../IN.TXT"},
        {"INLINK.TXT", "INLINK.TXT"},
        {"MISSING.TXT", "MISSING.TXT"},  // not there, but inside: opening fails as it should
        {"SUB\\NONE\\X.TXT", "SUB/NONE/X.TXT"},
        {"", ""},
        {root.file("issue/IN.TXT"), std::nullopt},  // absolute, even when it points inside
        {"/etc/passwd", std::nullopt},
        {"\\IN.TXT", std::nullopt},
        {"../OUT.TXT", std::nullopt},
        {"..\\OUT.TXT", std::nullopt},
        {"SUB\\..\\..\\OUT.TXT", std::nullopt},
        {"../NOWHERE.TXT", std::nullopt},  // out, and not there either
        {"LINK.TXT", std::nullopt},
        {"AWAY\\OUT.TXT", std::nullopt},
        {"SUB\\UP.TXT", std::nullopt},
        {".", std::nullopt},  // the folder itself is no file in it
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveInsideIssue(c.name), c.path) << c.name;
}
