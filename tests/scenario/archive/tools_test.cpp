// "glimmora check" and "glimmora export" on archives: the same as on the
// folder; several issues in one archive are listed on standard error with
// exit code 2 and named as ARCHIVE:INNER/FOLDER; the launcher takes a file://
// URL; a cancelled unpack leaves nothing behind.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <filesystem>
#include <fstream>

#include "debian_tools.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

// Each test starts with two archives beside the folders they were made from: ONE.ZIP with GLIM12
// alone, and TWO.ZIP with GLIM12 and SPRING/GLIM13.
class ArchiveTools : public ::testing::Test {
  protected:
    void SetUp() override {
        CopySampleIssue(root_.file("src/GLIM12"));
        fs::create_directories(root_.file("src/SPRING"));
        CopySampleIssue(root_.file("src/SPRING/GLIM13"));
        // The second issue has a title of its own.
        std::string cfg = ReadFile(root_.file("src/SPRING/GLIM13/GLIMMORA.CFG"));
        // The title is the first line. Replacing up to the carriage return keeps the line end and
        // the rest of the file.
        cfg.replace(0, cfg.find('\r'), "Glimmora - Issue 13, spring edition");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // zip reads it.
        std::ofstream(root_.file("src/SPRING/GLIM13/GLIMMORA.CFG"), std::ios::binary) << cfg;
        // zip runs inside src, so the stored names begin with GLIM12 or SPRING, and these are what
        // follows the colon in ARCHIVE:INNER.
        ASSERT_EQ(RunTool({"zip", "-qr", root_.file("ONE.ZIP"), "GLIM12"}, root_.file("src")), 0);
        ASSERT_EQ(
            RunTool({"zip", "-qr", root_.file("TWO.ZIP"), "GLIM12", "SPRING"}, root_.file("src")),
            0);
    }

    // All runs of one test share the cache, the state and the run folder, so a later run finds
    // what an earlier one unpacked or remembered.
    RunResult glimmora(std::vector<std::string> args, const std::string& script = "") const {
        Scenario run;
        run.program = "glimmora";
        run.args = std::move(args);
        run.cwd = root_.path();
        run.script = script;
        run.env["XDG_CACHE_HOME"] = root_.file("cache");
        run.env["XDG_STATE_HOME"] = root_.file("state");
        run.captureOutput = true;
        run.workDir = root_.file("run");
        fs::create_directories(run.workDir);
        // The run folder is used again, so an older transcript must not be read as this run's.
        fs::remove(run.transcriptPath());
        return run.run();
    }

    TempIssue root_;
};

TEST_F(ArchiveTools, CheckAndExportTakeAnArchiveAsTheyTakeTheFolder) {
    RunResult onFolder = glimmora({"check", root_.file("src/GLIM12")});
    RunResult onArchive = glimmora({"check", root_.file("ONE.ZIP")});
    EXPECT_EQ(onArchive.exitCode, onFolder.exitCode) << onArchive.err;
    // The two runs are given different paths, so equal output also means that the report does not
    // repeat the path.
    EXPECT_EQ(onArchive.out, onFolder.out);

    RunResult exported = glimmora({"export", root_.file("ONE.ZIP"), root_.file("site")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    RunResult reference = glimmora({"export", root_.file("src/GLIM12"), root_.file("reference")});
    // The loop below walks this folder, so there is no point in going on without it.
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    // The same site, file for file.
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root_.file("reference"))) {
        if (!e.is_regular_file()) continue;
        ++files;
        const std::string rel = fs::relative(e.path(), root_.file("reference"));
        EXPECT_EQ(ReadFile(root_.file("site/" + rel)), ReadFile(e.path())) << rel;
    }
    // An empty or nearly empty reference would let the loop pass without comparing much.
    EXPECT_GT(files, 30u);
}

TEST_F(ArchiveTools, SeveralIssuesAreListedByTitleAndNamedOneByOne) {
    const std::string two = root_.file("TWO.ZIP");
    for (const char* command : {"check", "export"}) {
        std::vector<std::string> args{command, two};
        // Only export takes a target folder. It is also the folder that must not exist afterwards,
        // as nothing may be written before one issue is named.
        if (std::string(command) == "export") args.push_back(root_.file("site"));
        RunResult r = glimmora(args);
        EXPECT_EQ(r.exitCode, 2) << command;
        EXPECT_NE(r.err.find(two + ":GLIM12  Glimmora - Issue 12, winter edition"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(two + ":SPRING/GLIM13  Glimmora - Issue 13, spring edition"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(root_.file("site")));
    }
    // With the inner folder given, the archive that was just turned down is accepted.
    EXPECT_EQ(glimmora({"check", two + ":SPRING/GLIM13"}).exitCode, 0);
    // Backslashes and another case name the folder as well.
    EXPECT_EQ(glimmora({"check", two + ":spring\\glim13"}).exitCode, 0);
    RunResult wrong = glimmora({"check", two + ":AUTUMN"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("holds no issue in AUTUMN"), std::string::npos) << wrong.err;
}

TEST_F(ArchiveTools, TheLaunchersChooserListsSeveralIssuesByTitle) {
    const std::string two = root_.file("TWO.ZIP");
    // The script picks the second issue, so a launcher that simply took the first one would be
    // noticed below.
    RunResult r = glimmora({two}, "choose " + two + ":SPRING/GLIM13\n");
    QJsonObject chooser = r.transcript.first("chooser");
    ASSERT_FALSE(chooser.isEmpty()) << r.transcriptText;
    EXPECT_EQ(Str(chooser, "start"), two);
    std::vector<std::string> recent, titles;
    for (const auto& v : chooser.value("recent").toArray())
        recent.push_back(v.toString().toStdString());
    for (const auto& v : chooser.value("titles").toArray())
        titles.push_back(v.toString().toStdString());
    // The state folder is still empty here, so the list holds the two issues of the archive and
    // nothing remembered from before.
    EXPECT_EQ(recent, (std::vector<std::string>{two + ":GLIM12", two + ":SPRING/GLIM13"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Glimmora - Issue 12, winter edition",
                                                "Glimmora - Issue 13, spring edition"}));
    // The reader runs on the issue chosen (the script is the launcher's; the
    // reader reads it anew and stops at its first line).
    const std::string folder = Str(r.transcript.first("unpack"), "folder");
    // "/SPRING/GLIM13" has 14 characters. The part before it is the cache folder, whose name the
    // test does not need to know.
    EXPECT_EQ(folder.substr(folder.size() - 14), "/SPRING/GLIM13") << r.transcriptText;
    EXPECT_EQ(r.transcript.trail("dialog").front(), "dialog WELCOMEANDLAST");
    // The issue read is remembered as the archive and its folder, and the
    // chooser offers it again.
    std::ifstream recentFile(root_.file("state/glimmora/recent"));
    std::string first;
    std::getline(recentFile, first);
    EXPECT_EQ(first, two + ":SPRING/GLIM13");
    // An empty folder to start in, and no argument below: what the chooser offers can then come
    // only from the remembered state.
    fs::create_directories(root_.file("elsewhere"));
    // Built by hand because glimmora() always starts in the root folder. The cache, the state and
    // the run folder are the same as before.
    Scenario again;
    again.program = "glimmora";
    again.cwd = root_.file("elsewhere");
    again.script = "close\n";
    again.env["XDG_CACHE_HOME"] = root_.file("cache");
    again.env["XDG_STATE_HOME"] = root_.file("state");
    again.workDir = root_.file("run");
    fs::remove(again.transcriptPath());
    RunResult offered = again.run();
    EXPECT_EQ(offered.exitCode, 0);
    EXPECT_EQ(Str(offered.transcript.first("chooser"), "start"), two + ":SPRING/GLIM13")
        << offered.transcriptText;
}

TEST_F(ArchiveTools, TheLauncherSaysWhyInABox) {
    std::ofstream(root_.file("NOTES.ZIP")) << "Just notes.\r\n";
    RunResult r = glimmora({root_.file("NOTES.ZIP")}, "answer ok\n");
    EXPECT_EQ(r.exitCode, 2) << r.transcriptText;
    // The whole list is compared, so a second box would fail the test as well.
    EXPECT_EQ(r.transcript.trail("messagebox"),
              (std::vector<std::string>{
                  "messagebox Glimmora reader: This is neither an issue folder nor an archive or "
                  "disk image holding one:\n" +
                  root_.file("NOTES.ZIP") + "."}))
        << r.transcriptText;
    // The reader must not start once the box is answered.
    EXPECT_TRUE(r.transcript.all("start").empty());
}

TEST_F(ArchiveTools, TheLauncherTakesAFileUrl) {
    // The space in the new name has to be written as %20 in the URL. No file is called
    // My%20Issue.zip, so the launcher must decode the name to find it, and source must show the
    // decoded path.
    fs::rename(root_.file("ONE.ZIP"), root_.file("My Issue.zip"));
    RunResult r = glimmora({"file://" + root_.file("My%20Issue.zip")}, "close\nkey enter\n");
    QJsonObject unpacked = r.transcript.first("unpack");
    EXPECT_EQ(Str(unpacked, "source"), root_.file("My Issue.zip")) << r.transcriptText;
    EXPECT_EQ(r.transcript.trail("dialog").front(), "dialog WELCOMEANDLAST");
}

TEST_F(ArchiveTools, AnInterruptedUnpackNeverCountsAndIsCleanedAway) {
    // An unpack of a program that ended mid-way left its temporary folder.
    const std::string cache = root_.file("cache/glimmora/issues");
    // Laid down before the first run, with the start of an issue inside, so it could be mistaken
    // for a usable copy.
    fs::create_directories(cache + "/.partial-999999999-abcdef/files/GLIM12");
    std::ofstream(cache + "/.partial-999999999-abcdef/files/GLIM12/GLIMMORA.CFG") << "x\r\n";
    RunResult r = glimmora({"check", root_.file("ONE.ZIP")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(cache)) names.push_back(e.path().filename());
    // One entry means that the leftover is gone and the new copy is there. It is asserted because
    // names[0] is read next.
    ASSERT_EQ(names.size(), 1u);
    // The leftover's name has 25 characters, so the length also shows that the entry which stayed
    // is the finished one.
    EXPECT_EQ(names[0].size(), 64u) << names[0];
}

}  // namespace
