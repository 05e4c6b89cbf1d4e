// "glimmora check": a small issue broken in one way each, the sample issue,
// a folder that is no issue, and the mending of Unix line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSample = fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue";

// A small clean issue: one text article, one picture article.
struct SmallIssue {
    std::vector<std::string> catalogue{
        "Test issue", "",        "_01Texts",  "$NOINTRO", "TEXTS.TXT",   "",       "*",
        "An article", "ART.TXT", "NUL",       "",         "_02Pictures", "$PCX",   "PICS.TXT",
        "",           "*",       "A picture", "PIC.PCX",  "NUL",         "$$END$$"};
    // Written over the copies of the sample's files.
    std::map<std::string, std::string> files{{"ART.TXT", "First line\r\nSecond line\r\n"}};
    std::vector<std::string> removed;

    // Line n (from 1) of the catalogue.
    std::string& line(std::size_t n) { return catalogue.at(n - 1); }
    void insert(std::size_t before, std::vector<std::string> lines) {
        catalogue.insert(catalogue.begin() + static_cast<long>(before - 1), lines.begin(),
                         lines.end());
    }

    void writeTo(const TempIssue& dir) const {
        for (const char* name : {"1.MOD", "2.MOD", "3.MOD", "INTRO.TXT", "NEXT.TXT", "EXIT.TXT"})
            fs::copy_file(kSample / name, dir.file(name));
        fs::copy_file(kSample / "RACING.PCX", dir.file("PIC.PCX"));
        std::string cfg;
        for (const std::string& l : catalogue) cfg += l + "\r\n";
        dir.write("GLIMMORA.CFG", cfg);
        for (const auto& [name, bytes] : files) {
            fs::create_directories(fs::path(dir.file(name)).parent_path());
            dir.write(name, bytes);
        }
        for (const std::string& name : removed) fs::remove(dir.file(name));
    }
};

RunResult Check(const std::string& folder, std::vector<std::string> extra = {}) {
    Scenario s;
    s.program = "glimmora";
    s.args = {"check"};
    s.args.insert(s.args.end(), extra.begin(), extra.end());
    s.args.push_back(folder);
    s.captureOutput = true;
    s.timeoutSeconds = 30;
    return s.run();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Check, TheSampleIssueAndTheSmallIssueAreClean) {
    TempIssue small;
    SmallIssue().writeTo(small);
    for (const std::string& folder : {kSample.string(), small.path()}) {
        SCOPED_TRACE(folder);
        RunResult r = Check(folder);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Check, EachBrokenIssueGivesItsOneProblem) {
    const std::string longLine(300, 'x');
    const std::string longTitle = "A title that is much longer than thirty-two";
    struct Case {
        const char* name;
        std::function<void(SmallIssue&)> breakIt;
        const char* place;   // FILE:LINE
        const char* phrase;  // part of what it says
    } cases[] = {
        {"Unix line ends", [](SmallIssue& i) { i.files["ART.TXT"] = "One\nTwo\n"; }, "ART.TXT:1",
         "as one line"},
        {"a long line",
         [&](SmallIssue& i) { i.files["ART.TXT"] = "Short\r\n" + longLine + "\r\nEnd\r\n"; },
         "ART.TXT:2", "line of 300 characters: the reader cuts it after 255"},
        {"a long category title", [&](SmallIssue& i) { i.line(3) = "_01" + longTitle; },
         "GLIMMORA.CFG:3", "category title of 43 characters: the reader cuts it to 32"},
        {"a long article title", [&](SmallIssue& i) { i.line(8) = longTitle; }, "GLIMMORA.CFG:8",
         "article title of 43 characters: the reader cuts it to 32"},
        {"a text over 40000 bytes",
         [](SmallIssue& i) { i.files["ART.TXT"] = std::string(40001 - 2, 'a') + "\r\n"; },
         "ART.TXT:0", "40001 bytes: the reader refuses"},
        {"a missing article", [](SmallIssue& i) { i.line(9) = "GONE.TXT"; }, "GLIMMORA.CFG:9",
         "\"GONE.TXT\" does not exist: the reader stops there"},
        {"a missing second part", [](SmallIssue& i) { i.line(10) = "nul"; }, "GLIMMORA.CFG:10",
         "\"nul\" does not exist"},
        {"a name in another case", [](SmallIssue& i) { i.line(9) = "art.txt"; }, "GLIMMORA.CFG:9",
         "exists only as \"ART.TXT\""},
        {"a name with a path",
         [](SmallIssue& i) {
             i.line(9) = "SUB\\ART.TXT";
             i.files["SUB/ART.TXT"] = "Text\r\n";
         },
         "GLIMMORA.CFG:9", "is not a bare file name"},
        {"a name over 12 characters",
         [](SmallIssue& i) {
             i.line(9) = "ARTICLE01.TXT";
             i.files["ARTICLE01.TXT"] = "Text\r\n";
         },
         "GLIMMORA.CFG:9", "keeps 12 and opens \"ARTICLE01.TX\""},
        {"a kind in lower case", [](SmallIssue& i) { i.line(4) = "$nointro"; }, "GLIMMORA.CFG:4",
         "differs from $NOINTRO only in case or blanks"},
        {"a kind with a blank", [](SmallIssue& i) { i.line(13) = "$PCX "; }, "GLIMMORA.CFG:13",
         "differs from $PCX only in case or blanks"},
        {"a thirteenth category",
         [](SmallIssue& i) {
             std::vector<std::string> more{""};
             for (int k = 3; k <= 13; ++k)
                 more.insert(more.end(), {(k < 10 ? "_0" : "_") + std::to_string(k) + "Empty",
                                          "$NOINTRO", "E.TXT", "", ""});
             i.insert(20, more);
         },
         "GLIMMORA.CFG:71", "category 13 \"Empty\": the reader has room for 12 categories"},
        {"a sixty-first article",
         [](SmallIssue& i) {
             std::vector<std::string> more;
             for (int a = 2; a <= 61; ++a) more.insert(more.end(), {"*", "More", "ART.TXT", "NUL"});
             i.insert(11, more);
         },
         "GLIMMORA.CFG:247", "articles past the 60th of category 1"},
        {"no $$END$$", [](SmallIssue& i) { i.catalogue.pop_back(); }, "GLIMMORA.CFG:19",
         "no $$END$$ line"},
        {"a category line without a line before it",
         [](SmallIssue& i) { i.catalogue.erase(i.catalogue.begin() + 10); }, "GLIMMORA.CFG:11",
         "discards it and loses that category"},
        {"a missing required file", [](SmallIssue& i) { i.removed.push_back("NEXT.TXT"); },
         "NEXT.TXT:0", "every issue holds it"},
        {"a missing intro page", [](SmallIssue& i) { i.line(4) = "$INTRO"; }, "GLIMMORA.CFG:5",
         "\"TEXTS.TXT\" does not exist: the reader ends with run-time error 2"},
        {"a track the player refuses", [](SmallIssue& i) { i.files["2.MOD"] = "no music"; },
         "2.MOD:0", "the player refuses it"},
        {"a picture the picture program refuses",
         [](SmallIssue& i) { i.files["PIC.PCX"] = "not a picture"; }, "PIC.PCX:0",
         "the picture program refuses it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallIssue small;
        c.breakIt(small);
        TempIssue dir;
        small.writeTo(dir);

        RunResult r = Check(dir.path());
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 1u) << r.out;
        EXPECT_EQ(lines[0].rfind(std::string(c.place) + ": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.phrase), std::string::npos) << lines[0];
    }
}

TEST(Check, AFolderWithoutAnIssueIsNoIssue) {
    TempIssue empty;
    empty.write("INTRO.TXT", "Not an issue.\r\n");
    RunResult r = Check(empty.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("GLIMMORA.CFG"), std::string::npos) << r.err;
}

TEST(Check, FixLineEndsMendsUnixTextsAndKeepsTheOldOnes) {
    TempIssue dir;
    SmallIssue small;
    small.writeTo(dir);
    const std::string unixText = "One\nTwo\n\nFour\n";
    dir.write("ART.TXT", unixText);
    dir.write("INTRO.TXT", "Welcome\nto the issue\n");
    // The catalogue too: its articles are found once it is mended.
    const std::string catalogue = ReadFile(dir.file("GLIMMORA.CFG"));
    std::string unixCatalogue;
    for (char c : catalogue)
        if (c != '\r') unixCatalogue += c;
    dir.write("GLIMMORA.CFG", unixCatalogue);
    const std::string untouched = ReadFile(dir.file("EXIT.TXT"));

    RunResult r = Check(dir.path(), {"--fix-line-ends"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(dir.file("ART.TXT")), "One\r\nTwo\r\n\r\nFour\r\n");
    EXPECT_EQ(ReadFile(dir.file("ART.TXT.orig")), unixText);
    EXPECT_EQ(ReadFile(dir.file("INTRO.TXT")), "Welcome\r\nto the issue\r\n");
    EXPECT_EQ(ReadFile(dir.file("EXIT.TXT")), untouched);
    EXPECT_FALSE(fs::exists(dir.file("EXIT.TXT.orig")));
    EXPECT_EQ(ReadFile(dir.file("GLIMMORA.CFG")), catalogue);
    EXPECT_EQ(Lines(r.out).size(), 3u) << r.out;

    // Mended once, the issue is clean; a second run changes nothing.
    RunResult again = Check(dir.path(), {"--fix-line-ends"});
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(ReadFile(dir.file("ART.TXT.orig")), unixText);
}

TEST(Check, AnOrigFileIsNeverReplaced) {
    TempIssue dir;
    SmallIssue small;
    small.writeTo(dir);
    dir.write("ART.TXT", "One\nTwo\n");
    dir.write("ART.TXT.orig", "an older copy");
    RunResult r = Check(dir.path(), {"--fix-line-ends"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadFile(dir.file("ART.TXT.orig")), "an older copy");
    EXPECT_EQ(ReadFile(dir.file("ART.TXT")), "One\nTwo\n");
    EXPECT_NE(r.err.find("ART.TXT"), std::string::npos) << r.err;
}

}  // namespace
