// The launcher started without a folder where the current folder holds no
// issue (as the applications menu starts it): the folder chooser, opened at
// the issue read last with the issues read lately, through the script driver.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <filesystem>
#include <fstream>

#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own root_, which holds the state folder, the home, the work folder and the
// issues. Launches within one test share that state folder, so the list of issues read builds up
// from one launch to the next and starts empty in the next test.
class Chooser : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_.file("state"));
        fs::create_directories(root_.file("work"));
        fs::create_directories(root_.file("home"));
        fs::create_directories(root_.file("not-an-issue"));
        std::ofstream(root_.file("not-an-issue/INTRO.TXT")) << "Not an issue.\r\n";
    }

    // Copies the example issue on the first call for a name; a later call for the same name
    // returns the folder as it stands.
    std::string issue(const std::string& name) const {
        std::string dir = root_.file(name);
        if (!fs::exists(dir)) {
            fs::create_directories(dir);
            fs::copy(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue", dir,
                     fs::copy_options::recursive);
        }
        return dir;
    }

    // With no args the launcher has only cwd to go by, which is how the tests reach the chooser;
    // the script then answers it. An empty script is used for the launches that just read a given
    // folder.
    RunResult launch(std::vector<std::string> args, const std::string& cwd,
                     const std::string& script = "") const {
        Scenario run;
        run.program = "glimmora";
        run.args = std::move(args);
        run.cwd = cwd;
        run.script = script;
        run.workDir = root_.file("work");
        run.env["XDG_STATE_HOME"] = root_.file("state");
        run.env["HOME"] = root_.file("home");
        run.timeoutSeconds = 30;
        // All launches of a test share one work folder, so a transcript left by the launch before
        // could be taken for this one's.
        fs::remove(run.transcriptPath());
        return run.run();
    }

    // Gives the lines in file order, newest issue first. A file that does not exist gives an empty
    // list, since the first getline fails.
    std::vector<std::string> recentFile() const {
        std::vector<std::string> lines;
        std::ifstream in(root_.file("state/glimmora/recent"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // A missing key gives an empty list, just as an empty array does.
    static std::vector<std::string> Strings(const QJsonObject& o, const char* key) {
        std::vector<std::string> out;
        for (const auto& v : o.value(key).toArray()) out.push_back(v.toString().toStdString());
        return out;
    }

    TempIssue root_;
};

TEST_F(Chooser, OpensAtTheIssueReadLastAndListsTheIssuesReadLately) {
    const std::string first = issue("first"), second = issue("second");
    // Reading an issue through the launcher makes it the newest of the list.
    for (const std::string& folder : {first, second, first, second})
        EXPECT_EQ(launch({folder}, root_.path()).exitCode, 125);
    // Four launches leave two entries: reading an issue again moves it to the front instead of
    // adding it twice.
    EXPECT_EQ(recentFile(), (std::vector<std::string>{second, first}));

    const std::string elsewhere = root_.file("not-an-issue");
    RunResult r = launch({}, elsewhere, "choose " + first + "\n");
    auto choosers = r.transcript.all("chooser");
    ASSERT_EQ(choosers.size(), 1u) << r.transcriptText;
    // The newest entry decides where the chooser opens, not the current folder, which is elsewhere
    // here.
    EXPECT_EQ(Str(choosers[0], "start"), second);
    EXPECT_EQ(Strings(choosers[0], "recent"), (std::vector<std::string>{second, first}));
    // The reader then runs on the issue chosen, which becomes the newest.
    EXPECT_EQ(Str(r.transcript.first("start"), "program"), "glimview") << r.transcriptText;
    EXPECT_EQ(r.transcript.trail("dialog"), (std::vector<std::string>{"dialog WELCOMEANDLAST"}));
    // Choosing an issue counts as reading it: the list goes from second, first to first, second.
    EXPECT_EQ(recentFile(), (std::vector<std::string>{first, second}));
}

TEST_F(Chooser, AFolderWithoutAnIssueIsRefusedAndTheChooserStays) {
    const std::string wanted = issue("wanted");
    const std::string empty = root_.file("not-an-issue");
    // Each script line answers one chooser event. The refused folder brings a second event, which
    // takes the second line, hence the two choosers expected below.
    RunResult r = launch({}, empty, "choose " + empty + "\nchoose " + wanted + "\n");
    auto choosers = r.transcript.all("chooser");
    ASSERT_EQ(choosers.size(), 2u) << r.transcriptText;
    // Nothing read yet: the chooser opens in the current folder.
    EXPECT_EQ(Str(choosers[0], "start"), empty);
    EXPECT_TRUE(Strings(choosers[0], "recent").empty());
    // Said so in the chooser itself, no message box to answer.
    EXPECT_NE(Str(choosers[1], "notice").find("holds no Glimmora issue"), std::string::npos)
        << r.transcriptText;
    EXPECT_TRUE(r.transcript.all("messagebox").empty()) << r.transcriptText;
    EXPECT_EQ(Str(r.transcript.first("start"), "program"), "glimview");
    // The refused folder must not get into the list.
    EXPECT_EQ(recentFile(), (std::vector<std::string>{wanted}));
}

TEST_F(Chooser, CancellingEndsWithExitCodeZero) {
    const std::string read = issue("read");
    // Puts one entry in the list, so that the last check can show that cancelling neither adds nor
    // drops anything.
    ASSERT_EQ(launch({read}, root_.path()).exitCode, 125);
    RunResult r = launch({}, root_.file("not-an-issue"), "close\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    EXPECT_EQ(r.transcript.all("chooser").size(), 1u);
    EXPECT_TRUE(r.transcript.all("start").empty()) << r.transcriptText;
    EXPECT_EQ(recentFile(), (std::vector<std::string>{read}));
}

TEST_F(Chooser, TheListKeepsTheTenNewestIssuesThatStillExist) {
    std::vector<std::string> read;
    for (int i = 0; i < 12; ++i) read.push_back(issue("issue" + std::to_string(i)));
    // Every launch has to succeed, as one failure would shift all the entries compared below.
    for (const std::string& folder : read) ASSERT_EQ(launch({folder}, root_.path()).exitCode, 125);
    // Counting back from the end gives issue11 down to issue2; issue1 and issue0 have dropped off.
    std::vector<std::string> newest(read.rbegin(), read.rbegin() + 10);
    EXPECT_EQ(recentFile(), newest);

    // A folder that no longer holds an issue is not offered.
    fs::remove_all(read[11]);
    RunResult r = launch({}, root_.file("not-an-issue"), "close\n");
    // The removed issue11 was the newest, so nine entries remain, issue10 down to issue2, and the
    // chooser opens at issue10.
    std::vector<std::string> offered(newest.begin() + 1, newest.end());
    EXPECT_EQ(Strings(r.transcript.first("chooser"), "recent"), offered);
    EXPECT_EQ(Str(r.transcript.first("chooser"), "start"), read[10]);
}

// The chooser tests answer with choose or close; press is refused, and the error text must name
// the folder chooser.
TEST_F(Chooser, AChooserActionThatDoesNotFitIsAScriptError) {
    RunResult r = launch({}, root_.file("not-an-issue"), "press 1\n");
    EXPECT_EQ(r.exitCode, 124) << r.transcriptText;
    EXPECT_NE(Str(r.transcript.first("error"), "text").find("folder chooser"), std::string::npos)
        << r.transcriptText;
}

}  // namespace
