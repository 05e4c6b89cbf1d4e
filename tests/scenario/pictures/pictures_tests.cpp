// The reader's Pcx category with programs really started (GLIMMORA_EXEC=run):
// choosing a screen shot starts pbrush on its file, found next to the reader,
// and pbrush (under the script driver too) decodes the picture and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"
#include "tests/support/wait_for.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenShotsButton = 211;  // the sample issue's eleventh category
constexpr int kArticleList = 101;

// The transcript once as many pbrush runs have ended with their picture or
// error event as were started (or the time is up): they run on their own.
RunResult WaitForPictureRuns(const std::string& transcript, int exitCode, std::size_t runs) {
    RunResult r;
    WaitFor(
        [&] {
            r = ReadTranscript(transcript, exitCode);
            return r.transcript.all("picture").size() + r.transcript.all("error").size() >= runs;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(20));
    return r;
}

TEST(Pictures, ScreenShotArticlesStartPbrushOnTheirFiles) {
    TempIssue root;
    const std::string issue = root.file("issue");
    const std::string work = root.file("work");
    fs::create_directories(issue);
    fs::create_directories(work);
    fs::copy(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue", issue, fs::copy_options::recursive);
    // Programs are really started; the music remote is replaced by a program
    // that does nothing, so that no player runs.
    std::ofstream(work + "/win.ini") << "[programs]\ntunectl=/bin/true\n";

    Scenario run;
    run.programPath = std::string(GLIMMORA_BIN_DIR) + "/glimview";
    run.cwd = issue;
    run.workDir = work;
    run.env["GLIMMORA_EXEC"] = "run";
    run.script =
        "key enter\n"  // the welcome text
        "press " +
        std::to_string(kScreenShotsButton) +
        "\n"           // Screen Shots
        "key enter\n"  // the first article
        "select " +
        std::to_string(kArticleList) +
        " 2\n"  // the third one
        "press 1\n";
    RunResult viewer = run.run();
    EXPECT_EQ(viewer.exitCode, 125) << viewer.transcriptText;

    RunResult r = WaitForPictureRuns(run.transcriptPath(), viewer.exitCode, 2);
    auto execs = r.transcript.all("exec");
    std::vector<std::string> pictureCommands;
    for (auto& e : execs)
        if (Str(e, "cmdline").rfind("PBRUSH ", 0) == 0) {
            pictureCommands.push_back(Str(e, "cmdline"));
            EXPECT_EQ(Int(e, "show"), 1);
            EXPECT_EQ(Str(e, "program"), std::string(GLIMMORA_BIN_DIR) + "/pbrush");
        }
    EXPECT_EQ(pictureCommands,
              (std::vector<std::string>{"PBRUSH RACING.PCX", "PBRUSH DUNGEON.PCX"}))
        << r.transcriptText;

    std::vector<std::string> started;
    for (auto& e : r.transcript.all("start"))
        if (Str(e, "program") == "pbrush") started.push_back(Str(e, "args"));
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{"DUNGEON.PCX", "RACING.PCX"}));

    struct Shown {
        std::string file;
        int w, h, bits;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    for (auto& e : r.transcript.all("picture"))
        shown.push_back({Str(e, "file"), Int(e, "w"), Int(e, "h"), Int(e, "bits")});
    std::sort(shown.begin(), shown.end(), [](auto& a, auto& b) { return a.file < b.file; });
    EXPECT_EQ(shown,
              (std::vector<Shown>{{"DUNGEON.PCX", 640, 480, 4}, {"RACING.PCX", 320, 200, 8}}))
        << r.transcriptText;
    EXPECT_TRUE(r.transcript.all("error").empty()) << r.transcriptText;
}

}  // namespace
