// glimmora export beyond the sample issue: files the issue names that are
// missing or unusable, the exit codes of the command, and a full issue of
// twelve categories of sixty articles.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/cp1252.h"
#include "export_run.h"
#include "tests/support/temp_issue.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/reader_blocks.h"
#include "viewer/text_dialog.h"

namespace fs = std::filesystem;

namespace {

// Drives the export command on issues built in temporary folders and checks its exit code, its
// messages and the site it writes. Most tests start from a small valid issue, change one thing
// about it, run the export and read the pages back, following the links of the category lists to
// reach article pages. The last test builds a full-size issue and compares each text page with
// what the reader's own loader makes of the same file. The constant is U+2588 in UTF-8, the full
// block the pages show for a character that cannot be displayed.
const std::string kBlock = "\xE2\x96\x88";

// Writes an issue that exports with exit code 0 and nothing on standard error, so a test can
// change one thing and put the result down to that change. The catalogue shows the layout the
// other tests follow: title, blank line, category with its kind and text file, then for each
// article a star, a title, a first file and a second file or NUL, with $$END$$ last.
void WriteSmallIssue(const TempIssue& issue) {
    issue.writeRequiredFiles();
    issue.writeLines("GLIMMORA.CFG", {"Small issue", "", "_01Texts", "$NOINTRO", "X.TXT", "", "*",
                                      "Only one", "ONE.TXT", "NUL", "$$END$$"});
    issue.writeLines("ONE.TXT", {"The one text."});
}

// Names nine files that are not there and one that is there but is no picture. Each must appear in
// the messages and on the page that would have shown it, while the rest of the site is still
// written, which is what exit code 1 stands for here.
TEST(ExportMissingFiles, AreListedAndTheirPagesSaySo) {
    TempIssue issue;
    issue.writeRequiredFiles();
    // Both files are taken away after the required ones are written, to cover files the reader
    // needs without the catalogue naming them.
    fs::remove(issue.file("NEXT.TXT"));
    fs::remove(issue.file("2.MOD"));
    // The article Half has a first part that exists and a second that does not, so one of its
    // pages must hold text and the other the notice. HERE.TXT is named by two articles and must
    // not be reported for either.
    issue.writeLines(
        "GLIMMORA.CFG",
        {"Missing things", "", "_01Texts", "$NOINTRO", "X.TXT", "", "*", "Here", "HERE.TXT", "NUL",
         "*", "Gone", "GONE.TXT", "NUL", "*", "Half", "HERE.TXT", "HALF2.TXT", "", "_02Intro",
         "$INTRO", "NOINTRO.TXT", "", "", "_03Shown", "$SHOWONLY", "NOSHOW.TXT", "",
         // Never shown, but tested as the reader does.
         "*", "Unlisted", "UNSHOWN.TXT", "UNSHOWN2.TXT", "", "_04Pictures", "$PCX", "X.TXT", "",
         "*", "Lost picture", "LOST.PCX", "NUL", "*", "Broken picture", "BROKEN.PCX", "NUL",
         "$$END$$"});
    // The leading tilde is markup and is dropped from the shown text, while the ampersand must
    // come back from the HTML as a plain character.
    issue.writeLines("HERE.TXT", {"~Still here & well."});
    issue.write("BROKEN.PCX", "this is no picture");
    TempIssue out;

    ExportRun run = RunExport({"--no-audio", issue.path(), out.file("site")}, "");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    for (const char* name : {"GONE.TXT", "HALF2.TXT", "NOINTRO.TXT", "NOSHOW.TXT", "UNSHOWN.TXT",
                             "UNSHOWN2.TXT", "LOST.PCX", "NEXT.TXT", "2.MOD"})
        EXPECT_NE(run.err.find(std::string("\"") + name + "\" does not exist"), std::string::npos)
            << name << " is not listed:\n"
            << run.err;
    EXPECT_NE(run.err.find("BROKEN.PCX cannot be shown"), std::string::npos) << run.err;
    // The search text begins inside the quoted name and includes its closing quote, so it matches
    // the message form used for missing files and not some other mention of HERE.TXT.
    EXPECT_EQ(run.err.find("HERE.TXT\" does not"), std::string::npos) << run.err;
    // The two kinds of trouble are counted apart: the nine names above are missing, and
    // BROKEN.PCX, which exists, is the one failed conversion. The colon before the 9 keeps a
    // larger number ending in 9 from matching.
    EXPECT_NE(run.err.find(": 9 files are missing, 1 file could not be converted\n"),
              std::string::npos)
        << run.err;

    auto page = [&](const std::string& name) { return ReadFile(out.file("site/" + name)); };
    // The pages put the name between curly quotes, written here as UTF-8 bytes, while the messages
    // on standard error use straight ones, so the two need different search texts.
    auto says = [](const std::string& html, const std::string& file) {
        return html.find("The file \xE2\x80\x9C" + file + "\xE2\x80\x9D does not exist.") !=
               std::string::npos;
    };
    // The pages of the list, in its order: the site's names need not be known.
    auto list = ListItemLinks(page("category-01.html"), "<ul class=\"articles\">");
    ASSERT_EQ(list.size(), 3u);
    std::string text;
    ASSERT_TRUE(TextBlockOf(page(list[0][0]), text));
    EXPECT_EQ(text, "Still here & well.\n");
    EXPECT_TRUE(says(page(list[1][0]), "GONE.TXT"));
    // An article in two parts has three links in its list item: index 1 leads to the first part
    // and index 2 to the second. An article in one part is reached through index 0.
    ASSERT_EQ(list[2].size(), 3u);
    EXPECT_FALSE(says(page(list[2][1]), "HERE.TXT"));
    EXPECT_TRUE(says(page(list[2][2]), "HALF2.TXT"));
    EXPECT_TRUE(says(page("category-02.html"), "NOINTRO.TXT"));
    EXPECT_TRUE(says(page("category-03.html"), "NOSHOW.TXT"));
    auto pictures = ListItemLinks(page("category-04.html"), "<ul class=\"thumbnails\">");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(says(page(pictures[0][0]), "LOST.PCX"));
    // The page gives the reason as well as the name, so a damaged picture can be told from one
    // that is absent.
    EXPECT_NE(page(pictures[1][0]).find("BROKEN.PCX cannot be shown: the file is too short"),
              std::string::npos);
    EXPECT_TRUE(says(page("next.html"), "NEXT.TXT"));
    std::string index = page("index.html");
    // A missing track is still named on the index page but gets no link and no file. Its neighbour
    // track-1.mod is copied as usual, so one gap does not stop the other tracks.
    EXPECT_NE(index.find("2.MOD <span class=\"missing\">"), std::string::npos);
    EXPECT_EQ(index.find("track-2.mod"), std::string::npos);
    EXPECT_TRUE(fs::exists(out.file("site/track-1.mod")));
    EXPECT_FALSE(fs::exists(out.file("site/track-2.mod")));

    // Categories the catalogue leaves out are there, empty, under their button's caption.
    std::string charts = page("category-07.html");
    EXPECT_NE(charts.find("<h1 class=\"caption\">Charts</h1>"), std::string::npos);
    EXPECT_NE(charts.find("This category holds no articles."), std::string::npos);

    // Pages that carry a notice are built from other pieces than ordinary ones, so each HTML page
    // of this site goes through Tidy, where an empty result means no complaint.
    for (const std::string& name : FilesOf(out.file("site"))) {
        if (fs::path(name).extension() == ".html") {
            EXPECT_EQ(Tidy(out.file("site/" + name)), "") << name;
        }
    }
}

// The issue sits in a subfolder of root and the decoys sit beside it, so "../S.TXT" leads to a
// file that really exists. A name that merely led nowhere would be reported as missing anyway and
// prove nothing.
TEST(ExportMissingFiles, NamesFromTheCatalogueNeverLeadOutOfTheIssue) {
    TempIssue root;
    // These contents are what the test later searches the site for. The text of S.TXT is also the
    // beginning of the text of S.PCX, so one search covers both.
    root.write("S.TXT", "not for the site");
    root.write("S.PCX", "not for the site either");
    root.write("1.MOD", "no outside music");
    fs::create_directories(root.file("issue"));
    TempIssue issueFiles;  // the small issue's files, copied into root/issue
    WriteSmallIssue(issueFiles);
    // Copying a folder onto one that exists puts its contents there, so the files land directly in
    // root/issue and not one level deeper.
    fs::copy(issueFiles.path(), root.file("issue"), fs::copy_options::recursive);
    const std::string issue = root.file("issue");
    // The regular file has to go first, because create_symlink throws when the name is taken. The
    // link then has an ordinary name inside the issue and only its target lies outside, as with
    // LINK.TXT below.
    fs::remove(issue + "/1.MOD");
    fs::create_symlink(root.file("1.MOD"), issue + "/1.MOD");
    fs::create_symlink(root.file("S.TXT"), issue + "/LINK.TXT");
    std::string cfg;
    // The outside file is named in each role a catalogue offers here: show-only text, intro,
    // article and picture, with both slash and backslash. ONE.TXT is an honest article among them.
    for (const char* line :
         {"Sneaky",  "",       "_01Texts",  "$SHOWONLY", "../S.TXT", "",      "",
          "_02More", "$INTRO", "..\\S.TXT", "",          "*",        "Up",    "../S.TXT",
          "NUL",     "*",      "Link",      "LINK.TXT",  "NUL",      "*",     "Inside",
          "ONE.TXT", "NUL",    "",          "_03Pics",   "$PCX",     "X.TXT", "",
          "*",       "Pic",    "../S.PCX",  "NUL",       "$$END$$"})
        cfg += std::string(line) + "\r\n";
    // Replaces the catalogue copied from the small issue, so this has to come after the copy.
    root.write("issue/GLIMMORA.CFG", cfg);
    TempIssue out;
    ExportRun run = RunExport({"--no-audio", issue, out.file("site")}, "");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // Every file of the site is searched, not just the pages, since an outside track would be
    // copied under a name of its own.
    for (const std::string& name : FilesOf(out.file("site"))) {
        std::string content = ReadFile(out.file("site/" + name));
        EXPECT_EQ(content.find("not for the site"), std::string::npos) << name;
        EXPECT_EQ(content.find("no outside music"), std::string::npos) << name;
    }
    // A name that leads out is reported in the same words as a file that is absent, and spelled as
    // the catalogue spells it, backslash included.
    for (const char* name : {"../S.TXT", "..\\S.TXT", "LINK.TXT", "../S.PCX", "1.MOD"})
        EXPECT_NE(run.err.find(std::string("\"") + name + "\" does not exist"), std::string::npos)
            << name << ":\n"
            << run.err;
    // The second track is a regular file inside the issue and must still be linked, which shows
    // that the refusal of 1.MOD did not drop the music as a whole.
    EXPECT_NE(ReadFile(out.file("site/index.html")).find("track-2.mod"), std::string::npos);
}

// Without its catalogue there is nothing to export, so the result is exit code 2 and not the 1 of
// a site with gaps. The message has to name the cause, because the catalogue is there and readable
// through the link.
TEST(ExportMissingFiles, ACatalogueLeadingOutOfTheIssueIsSaidInWords) {
    TempIssue root;
    fs::create_directories(root.file("issue"));
    TempIssue issueFiles;
    WriteSmallIssue(issueFiles);
    fs::copy(issueFiles.path(), root.file("issue"), fs::copy_options::recursive);
    // The catalogue itself is moved out and linked back, so its content stays valid and its place
    // is the one thing wrong with it.
    fs::rename(root.file("issue/GLIMMORA.CFG"), root.file("OUTSIDE.CFG"));
    fs::create_symlink(root.file("OUTSIDE.CFG"), root.file("issue/GLIMMORA.CFG"));
    TempIssue out;
    ExportRun run = RunExport({root.file("issue"), out.file("site")}, "");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("GLIMMORA.CFG leads out of the issue folder"), std::string::npos)
        << run.err;
    EXPECT_EQ((run.out + run.err).find("Runtime error"), std::string::npos) << run.err;
}

// An export killed while it writes a page leaves a temporary file in the
// site's folder; the next run with --force removes it, and only it.
TEST(ExportCommand, ForceClearsWhatAKilledExportLeft) {
    TempIssue issue;
    WriteSmallIssue(issue);
    std::string text;
    // Makes 200 lines of 102 bytes, 20400 in all: under the 40000 bytes the reader takes for an
    // article, yet well over the 8000-byte file limit set below, so writing its page runs into
    // that limit.
    for (int n = 0; n < 200; ++n) text += std::string(100, 'x') + "\r\n";
    issue.write("ONE.TXT", text);
    TempIssue out;
    fs::create_directories(out.file("site"));
    out.write("site/notes.txt", "the user's own");
    // This file shares the prefix of the export's own temporary files, so a clean-up that went by
    // the prefix alone would delete it and fail the test.
    out.write("site/.glimmora-export-notes", "the user's own too");

    // Uses the file size limit to kill the export in the middle of a write, at a point that does
    // not depend on timing. The default action is set first because an ignored SIGXFSZ would make
    // the write fail with an error instead of ending the process. The folder already holds files,
    // hence --force.
    ExportRun killed =
        RunExport({"--no-audio", "--force", issue.path(), out.file("site")}, "", 60, [] {
            ::signal(SIGXFSZ, SIG_DFL);
            // The default action of SIGXFSZ also dumps core, so a core limit of zero keeps the run
            // from leaving a core file behind.
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            // Soft and hard limit are the same 8000 bytes, and the limit counts for each file by
            // itself, so small files are still written whole before the large page fails.
            rlimit limit{8000, 8000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    // A death by signal is given as 128 plus the signal number, in the manner of a shell. With
    // SIGXFSZ as 25, its number on x86 Linux, that is 153.
    ASSERT_EQ(killed.exitCode, 128 + SIGXFSZ) << killed.err;
    // Lists what the export left under its prefix, without the user's file of the same prefix. It
    // reads the folder anew at each call, so it serves both before and after the second run.
    auto temporary = [&] {
        std::set<std::string> names;
        for (const std::string& name : FilesOf(out.file("site")))
            if (name.rfind(".glimmora-export-", 0) == 0) names.insert(name);
        names.erase(".glimmora-export-notes");
        return names;
    };
    // Guards the check after the second run: if the kill had left nothing, an empty set there
    // would say nothing about the clean-up.
    ASSERT_FALSE(temporary().empty()) << "the kill left no temporary file";

    ExportRun again = RunExport({"--no-audio", "--force", issue.path(), out.file("site")}, "");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(temporary(), std::set<std::string>{});
    EXPECT_EQ(ReadFile(out.file("site/notes.txt")), "the user's own");
    EXPECT_EQ(ReadFile(out.file("site/.glimmora-export-notes")), "the user's own too");
}

// A track larger than the player takes (64 MiB) stays silent in the reader:
// it is not copied, and the page says why.
TEST(ExportMissingFiles, ATrackTooLargeForThePlayerIsNotCopied) {
    TempIssue issue;
    WriteSmallIssue(issue);
    // One byte over the limit: 64 shifted left by 20 is 67108864, plus 1. Growing a file this way
    // fills it with zeros, which most file systems store without using the space.
    fs::resize_file(issue.file("2.MOD"), (64u << 20) + 1);
    TempIssue out;
    ExportRun run = RunExport({"--no-audio", issue.path(), out.file("site")}, "");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("2.MOD is larger than 64 MiB"), std::string::npos) << run.err;
    // The track is left out even though --no-audio is given, so the size limit applies to the
    // copied module and not just to its rendering.
    EXPECT_FALSE(fs::exists(out.file("site/track-2.mod")));
    EXPECT_TRUE(fs::exists(out.file("site/track-1.mod")));
    const std::string index = ReadFile(out.file("site/index.html"));
    EXPECT_EQ(index.find("track-2.mod"), std::string::npos);
    EXPECT_NE(index.find("2.MOD <span class=\"missing\">(larger than 64 MiB"), std::string::npos)
        << index;
}

// A picture that several articles name is decoded and written once: the
// pages show the one PNG, and a picture that cannot be shown is reported
// once (and noted on each of its pages).
TEST(ExportPictures, APictureNamedTwiceIsDecodedOnce) {
    TempIssue issue;
    WriteSmallIssue(issue);
    fs::copy_file(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue/RACING.PCX",
                  issue.file("CAR.PCX"));
    issue.write("BAD.PCX", "this is no picture");
    // The second article spells the name in lower case while the file on disk is CAR.PCX, so both
    // spellings must lead to one picture. The third has the bad picture as its first part and the
    // good one as its second.
    issue.writeLines(
        "GLIMMORA.CFG",
        {"Pictures", "",        "_01Pictures", "$PCX",      "X.TXT",   "",    "*",      "Car",
         "CAR.PCX",  "NUL",     "*",           "Car again", "car.pcx", "NUL", "*",      "Bad",
         "BAD.PCX",  "CAR.PCX", "*",           "Bad again", "BAD.PCX", "NUL", "$$END$$"});
    TempIssue out;
    ExportRun run = RunExport({"--no-audio", issue.path(), out.file("site")}, "");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("1 picture"), std::string::npos) << run.out;
    // BAD.PCX is named by two articles but counts as one failed file. The space before the 1 keeps
    // a number such as 11 from matching.
    EXPECT_NE(run.err.find(" 1 file could not be converted\n"), std::string::npos) << run.err;
    auto items =
        ListItemLinks(ReadFile(out.file("site/category-01.html")), "<ul class=\"thumbnails\">");
    ASSERT_EQ(items.size(), 4u);
    // Gives the first PNG link of a page, or an empty string when the page has none. The first
    // result is therefore tested for being empty before others are compared with it, since two
    // pages without a picture would also compare equal.
    auto pngOf = [&](const std::string& page) {
        for (const std::string& link : LinksOf(ReadFile(out.file("site/" + page))))
            if (fs::path(link).extension() == ".png") return link;
        return std::string();
    };
    const std::string png = pngOf(items[0][0]);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(pngOf(items[1][0]), png);
    EXPECT_EQ(pngOf(items[2][2]), png);
    int pngs = 0;
    for (const std::string& name : FilesOf(out.file("site")))
        if (name.rfind("picture-", 0) == 0) ++pngs;  // not the banner's icons
    EXPECT_EQ(pngs, 1);
    // These are the two pages of the bad picture: the first part of the third article and the
    // single page of the fourth. The message on standard error comes once, the notice on both.
    for (const std::string& page : {items[2][1], items[3][0]})
        EXPECT_NE(ReadFile(out.file("site/" + page)).find("BAD.PCX cannot be shown"),
                  std::string::npos)
            << page;
}

// The reader opens the last of two articles of one title whichever is
// chosen, so the first could never be read; on the site each keeps its page.
TEST(ExportArticles, TwoOfOneTitleEachKeepTheirOwnPage) {
    TempIssue issue;
    WriteSmallIssue(issue);
    issue.writeLines("GLIMMORA.CFG",
                     {"Twins", "", "_01Texts", "$NOINTRO", "X.TXT", "", "*", "Same", "FIRST.TXT",
                      "NUL", "*", "Same", "SECOND.TXT", "NUL", "$$END$$"});
    issue.writeLines("FIRST.TXT", {"first"});
    issue.writeLines("SECOND.TXT", {"second"});
    TempIssue out;
    ASSERT_EQ(RunExport({"--no-audio", issue.path(), out.file("site")}, "").exitCode, 0);
    auto items =
        ListItemLinks(ReadFile(out.file("site/category-01.html")), "<ul class=\"articles\">");
    // The list must keep both entries. Storing articles by title would leave one, and both links
    // could then lead to the second text.
    ASSERT_EQ(items.size(), 2u);
    std::string first, second;
    ASSERT_TRUE(TextBlockOf(ReadFile(out.file("site/" + items[0].at(0))), first));
    ASSERT_TRUE(TextBlockOf(ReadFile(out.file("site/" + items[1].at(0))), second));
    EXPECT_EQ(first, "first\n");
    EXPECT_EQ(second, "second\n");
}

// Titles and texts with every kind of character the reader takes: the pages
// stay valid and hold no control character, and the texts show as the text
// box shows them.
TEST(ExportArticles, AnyCharacterOfTheIssueGivesValidPages) {
    TempIssue issue;
    issue.writeRequiredFiles();
    // Two control bytes, two bytes that Windows-1252 leaves unassigned, the five characters HTML
    // treats specially, then e acute and the euro sign as Windows-1252 bytes.
    std::string odd = "\x01\x7f\x81\x9d<&>\"'\xe9\x80";
    std::string cfg;
    // The odd bytes go into the issue title, the category title and an article title. The first
    // article has an empty title, which must still give a valid list entry and page, so the
    // article examined below is the second.
    for (const std::string& line :
         {std::string("Issue ") + odd, std::string(), "_01" + odd, std::string("$INTRO"),
          std::string("INTRO1.TXT"), std::string(), std::string("*"), std::string(),
          std::string("ODD.TXT"), std::string("NUL"), std::string("*"), "Odd " + odd,
          std::string("ODD.TXT"), std::string("NUL"), std::string("$$END$$")})
        cfg += line + "\r\n";
    issue.write("GLIMMORA.CFG", cfg);
    issue.write("INTRO1.TXT", "&Tips & <b>" + odd + "\r\n\r\n&&\r\n");
    // The zero byte is added as a string of its own because a literal would end at it. The literal
    // is split after \x1a because the following "a" and "f" are hex digits and would be read as
    // part of the escape. The byte 0x1A ends the text, so the words after it must not appear on
    // the page.
    issue.write("ODD.TXT", "\r\n~~line " + odd + "\rlone\nfeed\tx\r\n" + std::string(1, '\0') +
                               "zero\r\n\x1a"
                               "after the end");
    TempIssue out;
    ExportRun run = RunExport({"--no-audio", issue.path(), out.file("site")}, "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& name : FilesOf(out.file("site"))) {
        if (fs::path(name).extension() != ".html") continue;
        std::string html = ReadFile(out.file("site/" + name)), why;
        // Checked apart from Tidy because a stray control character or a malformed sequence is a
        // matter of the bytes, and the reason comes back in the second argument.
        EXPECT_TRUE(CleanUtf8(html, why)) << name << ": " << why;
        EXPECT_EQ(Tidy(out.file("site/" + name)), "") << name;
    }
    // The first four bytes each become one block, the HTML characters stay themselves once the
    // page is decoded, and E9 and 80 become the two-byte and three-byte UTF-8 forms of the same
    // characters.
    const std::string oddShown = kBlock + kBlock + kBlock + kBlock + "<&>\"'\xC3\xA9\xE2\x82\xAC";
    auto items =
        ListItemLinks(ReadFile(out.file("site/category-01.html")), "<ul class=\"articles\">");
    ASSERT_EQ(items.size(), 2u);
    std::string page = ReadFile(out.file("site/" + items[1].at(0))), text;
    EXPECT_EQ(ElementText(page, "h1"), "Odd " + oddShown);
    ASSERT_TRUE(TextBlockOf(page, text));
    // A lone CR ends a line, a lone LF does not; a zero byte is a blank.
    EXPECT_EQ(text, "\nline " + oddShown + "\nlone" + kBlock + "feed\tx\n zero\n");
    EXPECT_EQ(ElementText(ReadFile(out.file("site/index.html")), "h1"), "Issue " + oddShown);
}

struct ExitCase {
    const char* name;
    // Prepares the folders; gives the arguments after "export" and the folder to run in.
    std::function<std::vector<std::string>(const TempIssue& issue, const TempIssue& out,
                                           std::string& cwd)>
        setUp;
    // The cases use four codes: 0 for a site without gaps, 1 for a site written with something
    // missing or not converted, 2 when the arguments or the issue give nothing to export, and 3
    // when the output folder cannot be used.
    int code;
    // May be null when the exit code says enough; the loop tests for that before calling it.
    std::function<void(const TempIssue& out, const ExportRun& run)> check;
    // The small issue's tracks are placeholders: the cases run with
    // --no-audio unless they are about the rendering.
    bool renders = false;
};

// Runs each case on two fresh folders, in the order set up, export, compare the code, check the
// result. The lambdas hold references to the local helper, which is sound because they are called
// before this function returns.
TEST(ExportCommand, ExitCodes) {
    auto site = [](const TempIssue& out) { return out.file("site"); };
    const ExitCase cases[] = {
        {"a complete issue",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);
             return std::vector<std::string>{i.path(), site(o)};
         },
         0,
         [&](const TempIssue& o, const ExportRun& r) {
             EXPECT_TRUE(fs::exists(site(o) + "/index.html"));
             EXPECT_EQ(r.err, "");
             EXPECT_NE(r.out.find("/index.html"), std::string::npos) << r.out;
         }},
        {"only OUTDIR: the issue is the current folder",
         [&](const TempIssue& i, const TempIssue& o, std::string& cwd) {
             WriteSmallIssue(i);
             cwd = i.path();
             return std::vector<std::string>{site(o)};
         },
         0,
         [&](const TempIssue& o, const ExportRun&) {
             EXPECT_TRUE(fs::exists(site(o) + "/index.html"));
         }},
        {"FOLDER given as its catalogue file",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);
             return std::vector<std::string>{i.file("GLIMMORA.CFG"), site(o)};
         },
         0,
         [&](const TempIssue& o, const ExportRun&) {
             EXPECT_NE(ReadFile(site(o) + "/index.html").find("Small issue"), std::string::npos);
         }},
        {"a relative OUTDIR is taken from where the command runs",
         [&](const TempIssue& i, const TempIssue& o, std::string& cwd) {
             WriteSmallIssue(i);
             cwd = o.path();
             return std::vector<std::string>{i.path(), "site"};
         },
         0,
         [&](const TempIssue& o, const ExportRun&) {
             EXPECT_TRUE(fs::exists(site(o) + "/index.html"));
         }},
        {"an article too large for the reader: its page says so, as the reader does",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);
             // One byte more than the 40000 the reader takes. Unlike a missing file this leaves
             // the exit code at 0, since the site shows just what the reader would show; the
             // message on standard error is a note.
             i.write("ONE.TXT", std::string(40001, 'x'));
             return std::vector<std::string>{i.path(), site(o)};
         },
         0,
         [&](const TempIssue& o, const ExportRun& r) {
             EXPECT_NE(r.err.find("\"ONE.TXT\" is larger than 40000 bytes"), std::string::npos)
                 << r.err;
             // The text starts as "?" so that finding it empty afterwards proves TextBlockOf set
             // it. The page must have a text block, and the block must hold nothing.
             std::string page = ReadFile(site(o) + "/article-01-01.html"), text = "?";
             EXPECT_NE(page.find("Sorry, the selected article is too large for the Notebook!"),
                       std::string::npos);
             EXPECT_TRUE(TextBlockOf(page, text));
             EXPECT_EQ(text, "");
             EXPECT_EQ(Tidy(site(o) + "/article-01-01.html"), "");
         }},
        {"one file missing: the site is written and the summary says so",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);
             fs::remove(i.file("ONE.TXT"));
             return std::vector<std::string>{i.path(), site(o)};
         },
         1,
         [&](const TempIssue& o, const ExportRun& r) {
             EXPECT_TRUE(fs::exists(site(o) + "/index.html"));
             // The line break in front shows that the summary stands on a line of its own after
             // the message about the file itself.
             EXPECT_NE(r.err.find("\nglimmora export: 1 file is missing\n"), std::string::npos)
                 << r.err;
             EXPECT_NE(r.out.find(", 0 pictures and 3 tracks to "), std::string::npos) << r.out;
         }},
        {"a folder without a catalogue",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             i.write("README.TXT", "no issue here");
             return std::vector<std::string>{i.path(), site(o)};
         },
         2,
         [&](const TempIssue& o, const ExportRun& r) {
             // The issue is examined before the output folder is created, so a failed start leaves
             // no empty site behind.
             EXPECT_FALSE(fs::exists(site(o)));
             EXPECT_NE(r.err.find("GLIMMORA.CFG"), std::string::npos) << r.err;
         }},
        {"a folder that does not exist",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             return std::vector<std::string>{i.file("nothing"), site(o)};
         },
         2, [&](const TempIssue& o, const ExportRun&) { EXPECT_FALSE(fs::exists(site(o))); }},
        {"an option that does not exist",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);
             return std::vector<std::string>{"--fast", i.path(), site(o)};
         },
         2,
         [&](const TempIssue& o, const ExportRun& r) {
             EXPECT_FALSE(fs::exists(site(o)));
             EXPECT_NE(r.err.find("Usage: glimmora export"), std::string::npos) << r.err;
             EXPECT_NE(r.err.find("there is no option --fast."), std::string::npos) << r.err;
         }},
        {"no output folder",
         [&](const TempIssue&, const TempIssue&, std::string&) {
             return std::vector<std::string>{};
         },
         2, nullptr},
        {"an issue alone: the output folder is what is missing",
         [&](const TempIssue& i, const TempIssue& o, std::string& cwd) {
             WriteSmallIssue(i);
             // A single argument is taken as the output folder, with the issue in the current
             // folder. Here the argument is the issue and the current folder is not, and the
             // message has to speak of the output folder that was not given instead of complaining
             // about the current folder.
             cwd = o.path();  // no issue here
             return std::vector<std::string>{i.path()};
         },
         2,
         [&](const TempIssue& o, const ExportRun& r) {
             EXPECT_NE(r.err.find("no output folder was given"), std::string::npos) << r.err;
             EXPECT_EQ(r.err.find("holds no Glimmora issue"), std::string::npos) << r.err;
             EXPECT_TRUE(fs::is_empty(o.path()));
         }},
        {"an output folder that holds something",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);
             o.write("site/mine.txt", "my own file");
             return std::vector<std::string>{i.path(), site(o)};
         },
         3,
         [&](const TempIssue& o, const ExportRun& r) {
             // Comparing the whole set of names shows both that the user's file is still there and
             // that nothing was added before the export refused.
             EXPECT_EQ(FilesOf(site(o)), std::set<std::string>{"mine.txt"});
             EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
         }},
        {"--force writes into it and removes nothing",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);
             o.write("site/mine.txt", "my own file");
             // A page of the same name as one the export writes must be replaced, while mine.txt,
             // which the export has no use for, keeps its content.
             o.write("site/index.html", "an old page");
             return std::vector<std::string>{"--force", i.path(), site(o)};
         },
         0,
         [&](const TempIssue& o, const ExportRun&) {
             EXPECT_EQ(ReadFile(site(o) + "/mine.txt"), "my own file");
             EXPECT_NE(ReadFile(site(o) + "/index.html"), "an old page");
         }},
        {"an output folder that is a file",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);
             // With --force given as well, to show that the option permits a folder with contents
             // but does not let a plain file be overwritten or removed.
             o.write("site", "a file");
             return std::vector<std::string>{"--force", i.path(), site(o)};
         },
         3, [&](const TempIssue& o, const ExportRun&) { EXPECT_EQ(ReadFile(site(o)), "a file"); }},
        {"tracks that are no music (the tracks are rendered unless told not to)",
         [&](const TempIssue& i, const TempIssue& o, std::string&) {
             WriteSmallIssue(i);  // its tracks are placeholders
             return std::vector<std::string>{i.path(), site(o)};
         },
         1,
         [&](const TempIssue& o, const ExportRun& r) {
             EXPECT_NE(r.err.find("The track 1.MOD cannot be rendered"), std::string::npos)
                 << r.err;
             // A track that cannot be rendered is still copied as a module. There must be neither
             // an .ogg file nor a link to one, or the page would offer a track that is not there.
             EXPECT_TRUE(fs::exists(site(o) + "/track-1.mod"));
             EXPECT_FALSE(fs::exists(site(o) + "/track-1.ogg"));
             EXPECT_EQ(ReadFile(site(o) + "/index.html").find(".ogg"), std::string::npos);
         },
         true},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempIssue issue, out;
        std::string cwd;
        std::vector<std::string> args = c.setUp(issue, out, cwd);
        // Goes in front of the other arguments, so the order of the folders the case gave is
        // unchanged. Without it the placeholder tracks would turn each code 0 into 1.
        if (!c.renders) args.insert(args.begin(), "--no-audio");
        ExportRun run = RunExport(args, cwd);
        EXPECT_EQ(run.exitCode, c.code) << run.err;
        if (c.check) c.check(out, run);
    }
}

// A full issue: twelve categories of sixty articles, each text 40000 bytes
// (some in two parts), an intro, a show-only category and one of pictures.
class FullIssue : public ::testing::Test {
  protected:
    // Builds a text of exactly 40000 bytes, the largest the reader takes. Category, article and
    // part are in every full line, so a page holding the wrong text cannot pass the comparison.
    // The line has a Windows-1252 letter and HTML characters to exercise the conversion.
    static std::string Text(int k, int a, int part) {
        std::string line = "Category " + std::to_string(k) + ", article " + std::to_string(a) +
                           ", part " + std::to_string(part) + ": caf\xE9 & <tips> \"codes\" ~ ok";
        std::string text;
        // The 8 is the most a line can add to its fixed words: two for the markup, one space,
        // three digits and two for the line end. The numbers stay below 1000 because a line has
        // more than 57 bytes. The text thus never passes 40000, and the subtraction below cannot
        // wrap around.
        for (int n = 0; text.size() + line.size() + 8 <= 40000; ++n)
            text += (n % 7 == 0 ? "~`" : "") + line + " " + std::to_string(n) + "\r\n";
        text.append(40000 - text.size(), '.');
        return text;
    }
    void Write() {
        std::string cfg = "Full issue\r\n\r\n";
        for (int k = 1; k <= 12; ++k) {
            const char* kind = k == 2 ? "$INTRO" : k == 3 ? "$SHOWONLY" : k == 11 ? "$PCX" : "";
            // Adding 10 gives every category a two-digit number, so category 3 is written as
            // "_13Category 3" and its title stays "Category 3", as the progress lines expect. An
            // ordinary category has an empty line where the kind would stand.
            cfg += "_" + std::to_string(10 + k) + "Category " + std::to_string(k) + "\r\n" + kind +
                   "\r\nC" + std::to_string(k) + ".TXT\r\n\r\n";
            issue_.write("C" + std::to_string(k) + ".TXT", Text(k, 0, 1));
            for (int a = 1; a <= 60; ++a) {
                std::string name = "A" + std::to_string(k) + "_" + std::to_string(a);
                // Articles 10, 20 and so on up to 60 have a second part, which makes six in each
                // category.
                bool two = a % 10 == 0;
                if (k == 11) {
                    // All sixty entries name the same picture file, so the export should write
                    // sixty pages but a single PNG. No text files are needed for this category.
                    cfg += "*\r\nShot " + std::to_string(a) + "\r\nSHOT.PCX\r\nNUL\r\n";
                    continue;
                }
                cfg += "*\r\nArticle " + std::to_string(a) + " of " + std::to_string(k) + "\r\n" +
                       name + ".TXT\r\n" + (two ? name + "B.TXT" : "NUL") + "\r\n";
                issue_.write(name + ".TXT", Text(k, a, 1));
                if (two) issue_.write(name + "B.TXT", Text(k, a, 2));
            }
            cfg += "\r\n";
        }
        issue_.write("GLIMMORA.CFG", cfg + "$$END$$\r\n");
        fs::copy_file(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue/RACING.PCX",
                      issue_.file("SHOT.PCX"));
        // Real files from the example issue are used, because this export renders the tracks and
        // placeholders would make it end with code 1.
        for (const char* f : {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT", "1.MOD", "2.MOD", "3.MOD"})
            fs::copy_file(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue" / f, issue_.file(f));
    }
    TempIssue issue_, out_;
};

TEST_F(FullIssue, IsExportedWholeWithAProgressLinePerCategoryWhenItTakesAWhile) {
    Write();
    // With the tracks rendered too, which takes this export past a second here.
    ExportRun run = RunExport({"--audio", issue_.path(), out_.file("site")}, "", 300);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Progress, when there is any, is a line per track and per category, in order.
    std::vector<std::string> lines, expected;
    for (std::size_t at = 0; at < run.err.size();) {
        auto end = run.err.find('\n', at);
        lines.push_back(run.err.substr(at, end - at));
        at = end + 1;
    }
    // The tracks come before the categories, so the full list is 3 plus 12, or 15 lines.
    for (int n = 1; n <= 3; ++n)
        expected.push_back("glimmora export: track " + std::to_string(n) + " of 3 rendered");
    for (int k = 1; k <= 12; ++k)
        expected.push_back("glimmora export: category " + std::to_string(k) +
                           " of 12 written (Category " + std::to_string(k) + ")");
    // Progress depends on how long the export takes, so a fast machine may print nothing. Once
    // there is any output, it must be the whole list in order and nothing else.
    if (!lines.empty()) {
        EXPECT_EQ(lines, expected) << run.err;
    }
    EXPECT_TRUE(fs::exists(out_.file("site/track-3.ogg")));

    // A page per category, text and picture, and the issue's own pages.
    auto files = FilesOf(out_.file("site"));
    std::size_t pages = 0, pngs = 0;
    for (const auto& f : files) {
        pages += fs::path(f).extension() == ".html";
        pngs += f.rfind("picture-", 0) == 0 && fs::path(f).extension() == ".png";
    }
    // Each of the ten categories gives 60 first parts and 6 second parts, 66 pages, so 660 in all.
    // Show-only category 3 and picture category 11 are left out.
    const std::size_t texts = 10 * (60 + 6);  // ten categories of texts, six two-part articles each
    // The sum is 736. Each of the sixty shots has its own page even though they share one picture,
    // and the show-only category adds its category page but none for its articles.
    EXPECT_EQ(pages, 1 + 12 + texts + 60 + 2 + 1);  // the last one: About
    EXPECT_EQ(pngs, 1u);                            // the sixty shots are one picture, written once

    // Every text page holds what the reader's loader makes of its file.
    ReaderBlocks blocks;
    // The reader's functions below take bare file names, so the issue has to be the current folder
    // before the catalogue is read and for as long as texts are loaded.
    ScopedCwd cwd(issue_.path());
    ReadCatalogue();
    std::size_t compared = 0;
    for (int k = 1; k <= 12; ++k) {
        if (k == 3 || k == 11) continue;
        std::string catPage = ReadFile(out_.file("site/category-" + std::string(k < 10 ? "0" : "") +
                                                 std::to_string(k) + ".html"));
        auto items = ListItemLinks(catPage, "<ul class=\"articles\">");
        ASSERT_EQ(items.size(), 60u);
        for (int a = 1; a <= 60; ++a) {
            // The reader counts categories and articles from 1 while the list of links counts from
            // 0, hence a - 1 below.
            const ArticleRecord& art = Article(k, a);
            // Pairs each page with the file it was made from. When the first and last link of an
            // item are the same the article has one part and link 0 is its page; otherwise link 1
            // is the first part and link 2, added below, the second.
            std::vector<std::pair<std::string, std::string>> parts{
                {items[a - 1].back() == items[a - 1].front() ? items[a - 1][0] : items[a - 1][1],
                 art.firstFile.str()}};
            if (!(art.secondFile == "NUL"))
                parts.push_back({items[a - 1][2], art.secondFile.str()});
            for (auto& [page, file] : parts) {
                ASSERT_EQ(ReadArticleText(file), ArticleRead::Loaded);
                // The loader leaves its text in a shared buffer that the next load reuses, so it
                // is converted and kept before anything else is read.
                std::string want = cp1252::ToUtf8(ArticleBuffer);
                std::string html = ReadFile(out_.file("site/" + page)), text;
                ASSERT_TRUE(TextBlockOf(html, text)) << page;
                // The loader's text has CR LF line ends and the page has LF alone. Only a CR
                // directly before an LF is dropped, so any other CR would remain and show up as a
                // difference.
                std::string lf;
                for (std::size_t i = 0; i < want.size(); ++i)
                    if (!(want[i] == '\r' && i + 1 < want.size() && want[i + 1] == '\n'))
                        lf += want[i];
                ASSERT_EQ(text, lf) << page;
                ++compared;
            }
        }
    }
    // Makes sure the loops really compared all 660 pages, so that skipped articles or second parts
    // cannot let the test pass.
    EXPECT_EQ(compared, texts);

    // One page of each kind is enough here: the index, an intro, a show-only and a picture
    // category, and an ordinary one.
    for (const char* page : {"index.html", "category-02.html", "category-03.html",
                             "category-11.html", "category-12.html"})
        EXPECT_EQ(Tidy(out_.file(std::string("site/") + page)), "") << page;
}

}  // namespace
