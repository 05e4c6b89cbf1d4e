// "glimmora check": a small issue broken in one way each, the sample issue,
// a folder that is no issue, and the mending of Unix line ends.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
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
    // Deleted last in writeTo, so a name here wins over both the sample copies and files.
    std::vector<std::string> removed;

    // Line n (from 1) of the catalogue.
    std::string& line(std::size_t n) { return catalogue.at(n - 1); }
    // Counts from 1 like line(): the first new line takes number before, and the old line of that
    // number moves down. insert(20, ...) on the untouched catalogue therefore lands just ahead of
    // $$END$$.
    void insert(std::size_t before, std::vector<std::string> lines) {
        catalogue.insert(catalogue.begin() + static_cast<long>(before - 1), lines.begin(),
                         lines.end());
    }

    // The order matters: sample copies first, then the catalogue, then files, which may overwrite
    // a copy such as 2.MOD, and the removals at the end.
    void writeTo(const TempIssue& dir) const {
        for (const char* name : {"1.MOD", "2.MOD", "3.MOD", "INTRO.TXT", "NEXT.TXT", "EXIT.TXT"})
            fs::copy_file(kSample / name, dir.file(name));
        fs::copy_file(kSample / "RACING.PCX", dir.file("PIC.PCX"));
        std::string cfg;
        // Entries are held without line ends; each gets CR LF here, the last one too, so the
        // catalogue itself has no Unix line ends.
        for (const std::string& l : catalogue) cfg += l + "\r\n";
        dir.write("GLIMMORA.CFG", cfg);
        for (const auto& [name, bytes] : files) {
            // Needed for names with a folder, such as SUB/ART.TXT; for a bare name the parent is
            // the issue folder, which is already there.
            fs::create_directories(fs::path(dir.file(name)).parent_path());
            dir.write(name, bytes);
        }
        for (const std::string& name : removed) fs::remove(dir.file(name));
    }
};

// Options go between the command and the folder. The tests below expect exit code 0 for a clean
// issue, 1 when a problem remains, and 2 when the option is unknown or the folder holds no issue.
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

// Every name in the folder, hidden ones too.
std::set<std::string> FilesOf(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Expects pure Unix text: an existing CR LF would come out as CR CR LF.
std::string WithCrLfFor(const std::string& unixText) {
    std::string out;
    for (char c : unixText) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A final newline adds no extra entry, so the size is the number of printed lines; blank lines do
// count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The small issue must be clean by itself, or the single problem expected of each broken variant
// below would prove nothing.
TEST(Check, TheSampleIssueAndTheSmallIssueAreClean) {
    TempIssue small;
    SmallIssue().writeTo(small);
    for (const std::string& folder : {kSample.string(), small.path()}) {
        SCOPED_TRACE(folder);
        RunResult r = Check(folder);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // one line that says so
        EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
        EXPECT_NE(r.out.find("No problems found"), std::string::npos) << r.out;
    }
}

// --fix is the start of the real option --fix-line-ends, so this also shows that options are not
// matched by their beginning. The folder is the clean sample, which leaves the option as the only
// cause of the 2.
TEST(Check, AnUnknownOptionIsNamed) {
    RunResult r = Check(kSample.string(), {"--fix"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("there is no option --fix."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Usage: glimmora check"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// Each case changes a fresh SmallIssue in one way and expects exactly one line of output, starting
// with place and containing phrase. A break that also caused a second complaint would fail, so the
// cases supply whatever else their change needs.
TEST(Check, EachBrokenIssueGivesItsOneProblem) {
    const std::string longLine(300, 'x');
    // 43 characters, the number the two title cases expect in the message.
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
             // The file is created under SUB, so the complaint must be about the path in the name
             // and not about a missing file.
             i.line(9) = "SUB\\ART.TXT";
             i.files["SUB/ART.TXT"] = "Text\r\n";
         },
         "GLIMMORA.CFG:9", "is not a bare file name"},
        {"a name over 12 characters",
         [](SmallIssue& i) {
             // 13 characters, one too many. The file exists under its full name, so only the
             // length is left to report.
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
        {"a picture that asks for endless work",
         [](SmallIssue& i) {
             // 8 x 16384 pixels in four planes, 32767 bytes a plane line.
             std::string pcx(128, '\0');
             // Pairs of header offset and value; the first spells out std::pair so that the bare
             // braces after it convert to the same type. Two-byte values have their low byte
             // first: 0xFF, 0x3F at 10 is 16383, the last of 16384 rows, and 0xFF, 0x7F at 66 is
             // 32767. Unpacked, that would be 16384 * 4 * 32767 bytes, about 2 GiB, from a file of
             // 130.
             for (auto [at, v] : {std::pair{0, 0x0A},
                                  {1, 5},
                                  {2, 1},
                                  {3, 1},
                                  {8, 7},
                                  {10, 0xFF},
                                  {11, 0x3F},
                                  {65, 4},
                                  {66, 0xFF},
                                  {67, 0x7F}})
                 pcx[at] = static_cast<char>(v);
             // The length 2 is needed because the second byte is zero, where a plain C string
             // would end.
             i.files["PIC.PCX"] = pcx + std::string("\xC0\x00", 2);
         },
         "PIC.PCX:0", "line length of 32767 bytes does not fit"},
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
        // An assertion, not an expectation, because lines[0] is read next; a failure here also
        // ends the test before the remaining cases.
        ASSERT_EQ(lines.size(), 1u) << r.out;
        EXPECT_EQ(lines[0].rfind(std::string(c.place) + ": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.phrase), std::string::npos) << lines[0];
    }
}

// INTRO.TXT alone does not make an issue; the catalogue does. The message goes to the error output
// and the code is 2, which keeps this apart from an issue with problems.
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
    // Dropping every CR turns the catalogue into Unix text; the mend must later give back exactly
    // the bytes read above.
    std::string unixCatalogue;
    for (char c : catalogue)
        if (c != '\r') unixCatalogue += c;
    dir.write("GLIMMORA.CFG", unixCatalogue);
    // EXIT.TXT comes from the sample and needs no mending, so it must keep its bytes and get no
    // .orig copy.
    const std::string untouched = ReadFile(dir.file("EXIT.TXT"));

    RunResult r = Check(dir.path(), {"--fix-line-ends"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(dir.file("ART.TXT")), "One\r\nTwo\r\n\r\nFour\r\n");
    EXPECT_EQ(ReadFile(dir.file("ART.TXT.orig")), unixText);
    EXPECT_EQ(ReadFile(dir.file("INTRO.TXT")), "Welcome\r\nto the issue\r\n");
    EXPECT_EQ(ReadFile(dir.file("EXIT.TXT")), untouched);
    EXPECT_FALSE(fs::exists(dir.file("EXIT.TXT.orig")));
    EXPECT_EQ(ReadFile(dir.file("GLIMMORA.CFG")), catalogue);
    EXPECT_EQ(Lines(r.out).size(), 4u) << r.out;  // three files mended, then clean

    // Mended once, the issue is clean; a second run changes nothing.
    RunResult again = Check(dir.path(), {"--fix-line-ends"});
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(Lines(again.out).size(), 1u) << again.out;
    EXPECT_NE(again.out.find("No problems found"), std::string::npos) << again.out;
    // The backup still holds the Unix text: the second run did not replace it with the mended one.
    EXPECT_EQ(ReadFile(dir.file("ART.TXT.orig")), unixText);
}

// The .orig here is neither the text nor a beginning of it, so it may be the only copy of
// something else. The mend must then leave both files alone, name the text on the error output and
// exit with 1.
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

// The copy that an older, interrupted run left (the text itself, or its
// start) is no reason to stop: the mend is done and the copy made whole.
TEST(Check, AnOrigFileOfTheTextOrItsStartIsMadeWhole) {
    for (const char* orig : {"One\nTwo\n", "One\nT", ""}) {
        SCOPED_TRACE(orig);
        TempIssue dir;
        SmallIssue().writeTo(dir);
        dir.write("ART.TXT", "One\nTwo\n");
        dir.write("ART.TXT.orig", orig);
        RunResult r = Check(dir.path(), {"--fix-line-ends"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(ReadFile(dir.file("ART.TXT")), "One\r\nTwo\r\n");
        // Whatever part of the text the old copy held, it ends up holding all of it.
        EXPECT_EQ(ReadFile(dir.file("ART.TXT.orig")), "One\nTwo\n");
    }
}

// A text, a link in place of the catalogue or of a text, or a subfolder:
// --fix-line-ends mends only regular files inside the issue, and leaves a
// link as it is, with its target.
TEST(Check, FixLineEndsLeavesLinksAlone) {
    const std::string unixText = "Out\nside\n";
    struct Case {
        const char* name;
        const char* link;    // the issue file that is a link
        bool outside;        // to a file outside the issue, else to one inside
        const char* phrase;  // part of what check says
    } cases[] = {
        {"the catalogue, to a file outside", "GLIMMORA.CFG", true,
         "GLIMMORA.CFG leads out of the issue folder"},
        {"a text, to a file inside", "ART.TXT", false, "ART.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempIssue root;
        fs::create_directories(root.file("issue"));
        // writeTo fills a whole TempIssue, so the issue is made in one of its own and copied into
        // a subfolder of root. That leaves room beside the issue for a target that is outside it
        // but still inside root.
        TempIssue issueFiles;
        SmallIssue().writeTo(issueFiles);
        fs::copy(issueFiles.path(), root.file("issue"), fs::copy_options::recursive);
        const std::string issue = root.file("issue");
        const std::string target = c.outside ? root.file("OUT.TXT") : issue + "/REAL.TXT";
        std::string text = unixText;
        // For the catalogue the target holds the real entries without their CRs, behind the two
        // lines of unixText. It thus has Unix line ends that a mend through the link would change.
        if (std::string(c.link) == "GLIMMORA.CFG")
            for (char ch : ReadFile(issue + "/GLIMMORA.CFG"))
                if (ch != '\r') text += ch;
        // The target is turned back into a name relative to root, as OUT.TXT or issue/REAL.TXT.
        root.write(fs::relative(target, root.path()).string(), text);
        // The regular file has to go first: create_symlink throws if the name is taken.
        fs::remove(issue + "/" + c.link);
        fs::create_symlink(target, issue + "/" + c.link);

        RunResult r = Check(issue, {"--fix-line-ends"});
        EXPECT_NE(r.exitCode, 0) << r.out << r.err;
        EXPECT_TRUE(fs::is_symlink(issue + "/" + c.link));
        // Link and target are checked separately: a mend could replace the link with a regular
        // file, or write through it into the target.
        EXPECT_EQ(fs::read_symlink(issue + "/" + c.link), target);
        EXPECT_EQ(ReadFile(target), text);
        EXPECT_FALSE(fs::exists(issue + "/" + c.link + ".orig"));
        EXPECT_NE((r.out + r.err).find(c.phrase), std::string::npos) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("Runtime error"), std::string::npos) << r.out << r.err;
    }
}

TEST(Check, FixLineEndsKeepsAMakersFilesOfItsOwnNames) {
    TempIssue dir;
    SmallIssue small;
    small.writeTo(dir);
    dir.write("ART.TXT", "One\nTwo\n");
    // The mend must succeed without using this name for a file of its own, as that would destroy
    // the maker's text.
    dir.write("ART.TXT.new", "the maker's new text");
    RunResult r = Check(dir.path(), {"--fix-line-ends"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(dir.file("ART.TXT")), "One\r\nTwo\r\n");
    EXPECT_EQ(ReadFile(dir.file("ART.TXT.new")), "the maker's new text");
}

// A mend cut short (the disk full at the backup or at the mended text, or
// the program killed while it writes) leaves the text as it was, and a
// second run mends it; nothing of the first run is left behind.
TEST(Check, AMendCutShortIsFinishedByTheNextRun) {
    std::string unixText;
    for (int n = 0; n < 800; ++n) unixText += "line\n";  // 4000 bytes, 4800 mended
    struct Case {
        const char* name;
        // The backup takes 4000 bytes and the mended text 4800. A limit of 2000 therefore stops
        // the backup, while 4400 lets it through and stops the mended text. Changing the size of
        // unixText means choosing new limits.
        rlim_t limit;  // the largest file the first run can write
        bool killed;   // the write past it ends the program, else it fails
    } cases[] = {
        {"the disk full at the backup", 2000, false},
        {"the disk full at the mended text", 4400, false},
        {"killed while writing the backup", 2000, true},
        {"killed while writing the mended text", 4400, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempIssue dir;
        SmallIssue().writeTo(dir);
        dir.write("ART.TXT", unixText);
        // Listed before the first run, so that any file left over from it shows up in the
        // comparison at the end.
        const auto before = FilesOf(dir.path());

        Scenario first;
        first.program = "glimmora";
        first.args = {"check", "--fix-line-ends", dir.path()};
        first.captureOutput = true;
        // Signal dispositions set to ignore or default, and resource limits, stay in force across
        // an exec, so the program starts with them. A write past RLIMIT_FSIZE raises SIGXFSZ: by
        // default that ends the process, and when ignored the write fails with an error instead.
        first.beforeExec = [&c] {
            ::signal(SIGXFSZ, c.killed ? SIG_DFL : SIG_IGN);
            // The default action of SIGXFSZ also dumps core; a limit of 0 prevents a core file.
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            // Soft and hard limit are set together, so an unprivileged program cannot raise its
            // limit again.
            rlimit limit{c.limit, c.limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        RunResult cut = first.run();
        EXPECT_NE(cut.exitCode, 0) << cut.out << cut.err;
        // Compared inside EXPECT_TRUE so that a failure does not print thousands of bytes, as
        // EXPECT_EQ would.
        EXPECT_TRUE(ReadFile(dir.file("ART.TXT")) == unixText);

        RunResult again = Check(dir.path(), {"--fix-line-ends"});
        EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
        EXPECT_TRUE(ReadFile(dir.file("ART.TXT")) == WithCrLfFor(unixText));
        EXPECT_TRUE(ReadFile(dir.file("ART.TXT.orig")) == unixText);
        // The backup is the one new name allowed; any other leftover of either run fails the
        // comparison.
        auto after = before;
        after.insert("ART.TXT.orig");
        EXPECT_EQ(FilesOf(dir.path()), after);
    }
}

// A catalogue of 200 GiB (a sparse file: its issue first, then nothing but
// zeros) is checked in the memory a small one takes, and its size is said.
TEST(Check, AHugeCatalogueIsCheckedInLittleMemory) {
    TempIssue dir;
    SmallIssue().writeTo(dir);
    // 200 * 2^30 = 214748364800, the byte count expected in the message at the end.
    const std::uintmax_t huge = 200ull << 30;
    std::error_code ec;
    // Growing the file keeps the catalogue at its start and reads as zeros behind it. With the
    // error code passed in, a file system that cannot do this skips the test rather than throwing.
    fs::resize_file(dir.file("GLIMMORA.CFG"), huge, ec);
    if (ec) GTEST_SKIP() << "no sparse file of 200 GiB here: " << ec.message();
    Scenario s;
    s.program = "glimmora";
    s.args = {"check", dir.path()};
    s.captureOutput = true;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves far more address space than any limit on it
    // leaves; its own allocator is held to the same gigabyte instead.
    const char* options = std::getenv("ASAN_OPTIONS");
    // Options already set in the environment are kept in front, joined by a colon, because this
    // entry replaces the inherited variable.
    s.env["ASAN_OPTIONS"] =
        std::string(options && *options ? std::string(options) + ":" : "") + "malloc_limit_mb=1024";
#else
    s.beforeExec = [] {
        // One GiB of address space, far below the size of the file, so reading or mapping the
        // whole catalogue would fail.
        rlimit memory{1ull << 30, 1ull << 30};
        ::setrlimit(RLIMIT_AS, &memory);
    };
#endif
    RunResult r = s.run();
    // Removed before the checks, so the huge file is gone even if the assertion below leaves the
    // test early.
    fs::remove(dir.file("GLIMMORA.CFG"));
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    std::vector<std::string> lines = Lines(r.out);
    // The zeros behind the catalogue must not bring complaints of their own; the size is the only
    // problem.
    ASSERT_EQ(lines.size(), 1u) << r.out << r.err;
    EXPECT_EQ(lines[0].rfind("GLIMMORA.CFG:0: 214748364800 bytes", 0), 0u) << lines[0];
}

}  // namespace
