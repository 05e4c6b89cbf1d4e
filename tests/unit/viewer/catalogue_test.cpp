// The catalogue reader against small catalogue files.
#include "viewer/issue/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/io_error.h"
#include "core/message_box.h"
#include "tests/support/temp_issue.h"
#include "viewer/issue/reader_blocks.h"

namespace {

// Tests look at the result through IssueTitle, Category() and Article(); a second read in the same
// test replaces what these show.
struct CatalogueFixture : ::testing::Test {
    TempIssue dir;
    ReaderBlocks blocks;

    void SetUp() override {
        // Boxes go to standard error, where the death tests read them.
        SetMessageBoxHandler(nullptr);
    }

    // Creates the named files because the reader tests that article files exist, and enters the
    // folder because names are relative to it. The ScopedCwd ends with Read, so a test that reads
    // again needs its own. A failing ASSERT leaves Read, not the calling test.
    void Read(std::initializer_list<std::string_view> lines,
              std::initializer_list<std::string_view> files = {}) {
        dir.writeLines("GLIMMORA.CFG", lines);
        for (auto f : files) dir.write(f, "x");
        ScopedCwd cwd(dir.path());
        ReadCatalogue();
        ASSERT_EQ(io::Pending(), 0);
    }
};

// SOLUTION.TXT and SHOTS.TXT are named as category files but not created, and the read still goes
// through: their existence is not tested, unlike that of article files.
TEST_F(CatalogueFixture, SmallValidIssue) {
    Read({"Issue 7",
          "",
          "_01Solutions",
          "$NOINTRO",
          "SOLUTION.TXT",
          "",
          "*",
          "Castle maze walkthrough",
          "CASTLE1.TXT",
          "CASTLE2.TXT",
          "*",
          "Level codes",
          "CODES.TXT",
          "NUL",
          "",
          "_02Screen Shots",
          "$PCX",
          "SHOTS.TXT",
          "",
          "*",
          "Racing game",
          "RACING.PCX",
          "NUL",
          "$$END$$"},
         {"CASTLE1.TXT", "CASTLE2.TXT", "CODES.TXT", "RACING.PCX"});
    EXPECT_EQ(IssueTitle, "Issue 7");
    const CategoryRecord& c1 = Category(1);
    EXPECT_EQ(c1.title, "Solutions");
    EXPECT_EQ(c1.kind, CategoryKind::NoIntro);
    EXPECT_EQ(c1.categoryFile, "SOLUTION.TXT");
    ASSERT_EQ(c1.articleCount, 2);
    EXPECT_EQ(Article(1, 1).title, "Castle maze walkthrough");
    EXPECT_EQ(Article(1, 1).secondFile, "CASTLE2.TXT");
    // "NUL" says that the article has no second part; it is stored as written, and no such file
    // has to exist.
    EXPECT_EQ(Article(1, 2).secondFile, "NUL");
    EXPECT_EQ(Category(2).title, "Screen Shots");
    EXPECT_EQ(Category(2).kind, CategoryKind::Pcx);
    EXPECT_EQ(Category(2).articleCount, 1);
    for (int k = 3; k <= kCategoryCount; ++k) {
        EXPECT_EQ(Category(k).kind, CategoryKind::None) << k;
        EXPECT_EQ(Category(k).articleCount, 0) << k;
    }
}

TEST_F(CatalogueFixture, LinesBetweenBlocksAndTheLostCategory) {
    Read({"T", "", "", "ignored line", "_01A", "$INTRO", "A.TXT", "x", "*", "a1", "F.TXT", "NUL",
          // No separator: this category line ends block 1 and is discarded,
          // its kind and file lines are read as other lines.
          "_02B", "$SHOWONLY", "B.TXT", "", "", "_03C", "$SHOWONLY", "C.TXT", "", "",
          "not a category", "$$END$$", "_04D", "$PCX"},
         {"F.TXT"});
    EXPECT_EQ(Category(1).title, "A");
    EXPECT_EQ(Category(1).kind, CategoryKind::Intro);
    EXPECT_EQ(Category(1).articleCount, 1);
    // The digits do not choose the slot: "_03C" is the second category accepted, so it lands in
    // Category(2).
    EXPECT_EQ(Category(2).title, "C");  // B was lost
    EXPECT_EQ(Category(2).kind, CategoryKind::ShowOnly);
    EXPECT_EQ(Category(3).kind, CategoryKind::None);  // D stands behind the end
}

TEST_F(CatalogueFixture, EndLineOnlyEndsWhereALineOfBlocksMayStand) {
    // "$$END$$" as title, kind, category file and the ignored line is read as that item.
    Read({"T", "_01$$END$$", "$$END$$", "$$END$$", "$$END$$", "*", "$$END$$", "F.TXT", "NUL",
          "$$END$$", "_02never read"},
         {"F.TXT"});
    EXPECT_EQ(Category(1).title, "$$END$$");
    EXPECT_EQ(Category(1).kind, CategoryKind::None);
    EXPECT_EQ(Category(1).categoryFile, "$$END$$");
    EXPECT_EQ(Article(1, 1).title, "$$END$$");
    EXPECT_EQ(Category(2).title, "");
}

// A category may have no articles: the end line stands where the first "*" would, and the count
// stays 0.
TEST_F(CatalogueFixture, EndRightAfterTheIgnoredLine) {
    Read({"T", "_01A", "$NOINTRO", "A.TXT", "", "$$END$$", "_02B"});
    EXPECT_EQ(Category(1).articleCount, 0);
    EXPECT_EQ(Category(2).title, "");
}

// The cuts are 255 characters for the issue title, 32 for category and article titles and 12 for
// file names. No file with the cut name LONGFILENAME is created, so an existence test on the
// stored name would fail here.
TEST_F(CatalogueFixture, TextsAreCutAndKindsCompareExactly) {
    std::string title40(40, 't');
    std::string longFile = "LONGFILENAME.TEXT";  // 17 characters, tested whole
    std::string line300(300, 'i');
    Read({line300,  "_01" + title40,
          "$intro", "CATEGORYFILE.TXT",
          "",       "*",
          title40,  longFile,
          "nul",    "",
          "_02",    "$INTRO ",
          "",       "",
          "",       "_0",
          "INTRO",  "",
          "",       "",
          "_03X",   "$PCX",
          "",       "",
          "$$END$$"},
         {longFile, "nul"});
    EXPECT_EQ(IssueTitle.size(), 255u);
    EXPECT_EQ(Category(1).title, std::string(32, 't'));
    // Kinds match byte for byte: "$intro" fails on its case here, and "$INTRO " fails on its
    // trailing blank in Category(2).
    EXPECT_EQ(Category(1).kind, CategoryKind::None);
    EXPECT_EQ(Category(1).categoryFile, "CATEGORYFILE");
    EXPECT_EQ(Article(1, 1).title, std::string(32, 't'));
    EXPECT_EQ(Article(1, 1).firstFile, "LONGFILENAME");
    EXPECT_EQ(Article(1, 1).secondFile, "nul");  // an ordinary name, which must exist
    EXPECT_EQ(Category(2).title, "");
    EXPECT_EQ(Category(2).kind, CategoryKind::None);
    // "_0" counts as a category line although its second digit is absent. It takes slot 3 with an
    // empty title, which moves "_03X" on to Category(4).
    EXPECT_EQ(Category(3).title, "");
    EXPECT_EQ(Category(3).kind, CategoryKind::None);
    EXPECT_EQ(Category(4).title, "X");
    EXPECT_EQ(Category(4).kind, CategoryKind::Pcx);
}

TEST_F(CatalogueFixture, DataEndingWithoutEndLineEndsTheCatalogue) {
    Read({"T", "_01A", "$NOINTRO", "A.TXT", "", "*", "a", "F.TXT", "NUL"}, {"F.TXT"});
    EXPECT_EQ(Category(1).articleCount, 1);

    // This second catalogue must turn category 1 from NoIntro into Pcx. The escape \x1a ends at
    // the underscore, which is no hex digit, so byte 26 is followed by "_02B".
    dir.write("GLIMMORA.CFG", "T\r\n_01A\r\n$PCX\x1a_02B\r\n");
    ScopedCwd cwd(dir.path());
    ReadCatalogue();
    EXPECT_EQ(Category(1).kind, CategoryKind::Pcx);  // the 26 ends the line and the data
    EXPECT_EQ(Category(2).title, "");
}

// Two articles and two categories are more than the table holds. Cat12 in slot 12 shows that the
// surplus articles of category 1 do not upset the reading of the blocks behind them.
TEST_F(CatalogueFixture, MoreThanTwelveCategoriesAndSixtyArticlesStayInTheTable) {
    std::vector<std::string> lines{"T"};
    for (int k = 1; k <= 14; ++k) {
        // 10 + k has two digits for k from 1 to 14, so the title starts at the fourth character:
        // "_11Cat1" gives "Cat1".
        lines.push_back("_" + std::to_string(10 + k) + "Cat" + std::to_string(k));
        lines.push_back("$NOINTRO");
        lines.push_back("C.TXT");
        lines.push_back("");
        int articles = (k == 1) ? 62 : 1;
        for (int a = 1; a <= articles; ++a) {
            lines.push_back("*");
            lines.push_back("Art" + std::to_string(a));
            lines.push_back("F.TXT");
            lines.push_back("NUL");
        }
        lines.push_back("");
    }
    lines.push_back("$$END$$");
    std::string text;
    for (auto& l : lines) text += l + "\r\n";
    dir.write("GLIMMORA.CFG", text);
    dir.write("F.TXT", "x");
    ScopedCwd cwd(dir.path());
    ReadCatalogue();
    EXPECT_EQ(Category(1).articleCount, 60);
    EXPECT_EQ(Article(1, 60).title, "Art60");
    EXPECT_EQ(Category(12).title, "Cat12");
    EXPECT_EQ(Category(12).articleCount, 1);
}

using CatalogueDeathTest = CatalogueFixture;

// The read ends the process at the first absent file, going through first part, second part, then
// the next article. An empty name counts as absent, and "NUL " with a trailing blank is an
// ordinary file name. GoogleTest runs suites whose names end in DeathTest before the others; the
// alias gives the fixture such a name.
TEST_F(CatalogueDeathTest, MissingFilesStopAtTheFirstOne) {
    struct Case {
        std::vector<std::string> lines;
        std::string caption;
    } cases[] = {
        {{"T", "_01A", "$NOINTRO", "", "", "*", "a", "GONE1.TXT", "GONE2.TXT"}, "GONE1.TXT"},
        {{"T", "_01A", "$NOINTRO", "", "", "*", "a", "F.TXT", "GONE2.TXT", "*", "b", "GONE3.TXT"},
         "GONE2.TXT"},
        {{"T", "_01A", "$NOINTRO", "", "", "*", "a", "", "NUL"}, ""},
        {{"T", "_01A", "$NOINTRO", "", "", "*", "a", "F.TXT", "NUL ", "$$END$$"}, "NUL "},
    };
    dir.write("F.TXT", "x");
    for (auto& c : cases) {
        std::string text;
        for (auto& l : c.lines) text += l + "\r\n";
        dir.write("GLIMMORA.CFG", text);
        // Runs in a child process, so the exit and the change of directory do not reach this test.
        // The expected text is a regular expression, so dir.path() must hold no characters that
        // would change its meaning.
        EXPECT_EXIT(
            {
                ScopedCwd cwd(dir.path());
                ReadCatalogue();
            },
            // the line that names the file and the folder, then the box
            ::testing::ExitedWithCode(0),
            "^glimview: the file " + c.caption + " does not exist in the issue folder " +
                dir.path() + "; glimmora check " + dir.path() +
                " lists every file the issue lacks\n" + c.caption +
                ": The above file does not exist!")
            << c.caption;
    }
}

// Collects the names passed to NoteMissing. It outlives a single test, so clear it before a read
// that uses it.
std::vector<std::string> missingSeen;
void NoteMissing(std::string_view name) {
    missingSeen.emplace_back(name);
}

// When the handler returns, absent files no longer end the process: both parts of article "a" are
// reported, in file order, and the names are stored in the table all the same.
TEST_F(CatalogueFixture, AHandlerThatComesBackReadsOnPastMissingFiles) {
    dir.writeLines("GLIMMORA.CFG", {"T",   "_01A",      "$NOINTRO",  "",     "",       "*",
                                    "a",   "GONE1.TXT", "GONE2.TXT", "*",    "b",      "F.TXT",
                                    "NUL", "",          "_02B",      "$PCX", "",       "",
                                    "*",   "c",         "GONE3.PCX", "NUL",  "$$END$$"});
    dir.write("F.TXT", "x");
    missingSeen.clear();
    ScopedCwd cwd(dir.path());
    ReadCatalogue(&NoteMissing);
    EXPECT_EQ(missingSeen, (std::vector<std::string>{"GONE1.TXT", "GONE2.TXT", "GONE3.PCX"}));
    ASSERT_EQ(Category(1).articleCount, 2);
    EXPECT_EQ(Article(1, 1).secondFile, "GONE2.TXT");
    EXPECT_EQ(Article(1, 2).firstFile, "F.TXT");
    ASSERT_EQ(Category(2).articleCount, 1);
    EXPECT_EQ(Article(2, 1).firstFile, "GONE3.PCX");
}

// The folder stays empty, so the catalogue itself cannot be opened. Error 2 shows both as the exit
// code and, with three digits, in the message.
TEST_F(CatalogueDeathTest, MissingCatalogueIsRuntimeError2) {
    EXPECT_EXIT(
        {
            ScopedCwd cwd(dir.path());
            ReadCatalogue();
        },
        ::testing::ExitedWithCode(2), "Runtime error 002 at ");
}

TEST(FileExists, OpensReadOnlyAndLeavesNoErrorBehind) {
    TempIssue dir;
    dir.write("READONLY.TXT", "x");
    // With owner read as the sole permission, opening for writing would fail for a user other than
    // root, so a FileExists that asked for more than reading would be caught.
    std::filesystem::permissions(dir.file("READONLY.TXT"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    dir.write("lower.txt", "x");
    std::filesystem::create_directory(dir.file("FOLDER"));
    ScopedCwd cwd(dir.path());
    io::Fail(0);
    EXPECT_TRUE(FileExists("READONLY.TXT"));
    EXPECT_TRUE(FileExists("LOWER.TXT"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("FOLDER"));
    EXPECT_FALSE(FileExists("MISSING.TXT"));
    EXPECT_EQ(io::Pending(), 0);
}

}  // namespace
