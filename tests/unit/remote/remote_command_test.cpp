// The remote's command-line rules, run against a fake of the platform calls
// that records them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote/command.h"

namespace {

// The fake behind each table row. Every override appends one line of text to calls, so the whole
// run can be compared as a list, order and arguments together.
class RecordingPlatform : public remote::PlayerPlatform {
  public:
    explicit RecordingPlatform(bool playerRunning) {
        // With no player running, player_ keeps its default value, which counts as false; Name()
        // and the two BOOL answers below depend on that.
        if (playerRunning) player_ = ipc::RemoteWindow("WINMOD", "/fake/WINMOD", 4242);
    }
    std::vector<std::string> calls;

    ipc::RemoteWindow FindWindow(const char* className, const char* windowName) override {
        // A lookup that also passed a window title would be logged as "find WINMOD titled" and
        // fail the comparison, so the search has to go by class name alone.
        calls.push_back(std::string("find ") + className + (windowName ? " titled" : ""));
        return player_;
    }
    BOOL PostMessage(const ipc::RemoteWindow& w, UINT msg, WPARAM wParam, LPARAM lParam) override {
        calls.push_back("post " + Name(w) + " " + std::to_string(msg) + " " +
                        std::to_string(wParam) + " " + std::to_string(lParam));
        return w ? TRUE : FALSE;
    }
    BOOL DestroyWindow(const ipc::RemoteWindow& w) override {
        calls.push_back("destroy " + Name(w));
        return w ? TRUE : FALSE;
    }
    UINT WinExec(const char* commandLine, UINT show) override {
        calls.push_back("exec [" + std::string(commandLine) + "] " + std::to_string(show));
        // WinExec reports success with a value above 31, so 33 is a started program.
        return 33;
    }

  private:
    std::string Name(const ipc::RemoteWindow& w) const {
        // The test for emptiness matters: with no player running, an empty window equals the empty
        // player_ and must read "none", not "player".
        return w == player_ && w ? "player" : (w ? "other" : "none");
    }
    ipc::RemoteWindow player_;
};

struct Case {
    const char* what;
    std::string commandLine;
    // The calls after the lookup; "W" stands for the window found ("player"
    // or "none").
    std::vector<std::string> calls;
};

// Puts the expected window name in place of the first " W", provided it is a whole word: "post W
// 273 203 0" becomes "post player 273 203 0". The W of "[WINMOD.EXE" follows a bracket, not a
// blank, so exec lines come back unchanged.
std::string Replace(std::string s, const std::string& window) {
    auto at = s.find(" W");
    if (at != std::string::npos && (at + 2 == s.size() || s[at + 2] == ' '))
        s.replace(at + 1, 1, window);
    return s;
}

// After the window come the message, wParam and lParam in decimal, as PostMessage() logs them.
// Stop and play share message 273 and differ only in wParam.
const std::string kStop = "post W 273 203 0";
const std::string kPlay = "post W 273 202 0";
const std::string kClose = "post W 16 0 0";

// The window is destroyed before the new player starts, and the call is expected even when none
// was found; it then reads "destroy none".
std::vector<std::string> Starts(const std::string& line) {
    return {"destroy W", "exec [" + line + "] 0"};
}

// The long words follow from one limit: "WINMOD.EXE " is 11 characters and the word gets at most
// 89, which makes a line of 100. So "STOP" followed by 296 P's keeps 85 of them, as 4 + 85 = 89.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"STOP", "STOP", {kStop}},
        {"stop in lower case", "stop", {kStop}},
        {"PLAY", "PLAY", {kPlay}},
        {"play in mixed case", "pLaY", {kPlay}},
        {"CLOSE", "CLOSE", {kClose}},
        {"close in lower case", "close", {kClose}},
        {"a track", "1.MOD", Starts("WINMOD.EXE 1.MOD")},
        {"a track in lower case", "3.mod", Starts("WINMOD.EXE 3.MOD")},
        {"two parameters: only the first counts", "STOP PLAY", {kStop}},
        {"a file then a keyword", "2.mod close", Starts("WINMOD.EXE 2.MOD")},
        {"a word that only resembles a keyword", "STOPP", Starts("WINMOD.EXE STOPP")},
        {"a keyword with a prefix", "XSTOP", Starts("WINMOD.EXE XSTOP")},
        {"no parameter", "", Starts("WINMOD.EXE ")},
        {"only blanks", "   ", Starts("WINMOD.EXE ")},
        {"leading tabs", "\t\tstop", {kStop}},
        {"leading blanks and control characters", " \t\x01\x1f 1.mod", Starts("WINMOD.EXE 1.MOD")},
        {"a control character ends the word", "play\x1fstop", {kPlay}},
        {"a tab ends the word", "CLOSE\tPLAY", {kClose}},
        {"character 127 belongs to the word", "stop\x7f", Starts("WINMOD.EXE STOP\x7f")},
        {"characters from 128 up are kept and not upper-cased", "\xe9t\xe9.mod",
         Starts("WINMOD.EXE \xe9T\xe9.MOD")},
        {"an accented keyword look-alike", "st\xf6p", Starts("WINMOD.EXE ST\xf6P")},
        {"non-breaking space (160) is part of the word", "stop\xa0", Starts("WINMOD.EXE STOP\xa0")},
        {"a word of 89 characters fills the player line", std::string(89, 'a'),
         Starts("WINMOD.EXE " + std::string(89, 'A'))},
        {"a longer word is cut to fit the player line", std::string(90, 'b') + ".mod",
         Starts("WINMOD.EXE " + std::string(89, 'B'))},
        {"a 300-character word", std::string(300, 'x'),
         Starts("WINMOD.EXE " + std::string(89, 'X'))},
        {"a 300-character keyword look-alike", "STOP" + std::string(296, 'P'),
         Starts("WINMOD.EXE STOP" + std::string(85, 'P'))},
    };
    return cases;
}

class RemoteCommand : public testing::TestWithParam<bool> {};

TEST_P(RemoteCommand, FollowsTheCommandTable) {
    bool running = GetParam();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // A new platform for each row keeps the calls of one row out of the next.
        RecordingPlatform platform(running);
        remote::RunCommand(c.commandLine, platform);
        // The lookup comes first in each row, even for an empty command line.
        std::vector<std::string> expected{"find WINMOD"};
        for (const std::string& call : c.calls)
            expected.push_back(Replace(call, running ? "player" : "none"));
        EXPECT_EQ(platform.calls, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(PlayerRunningOrNot, RemoteCommand, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithPlayer" : "WithoutPlayer";
                         });

// The word's own limit is wider than the player line's: 254 a's and the b make 255, so the c is
// lost, and "play" after the blank is not part of the word.
TEST(CommandWord, IsCutTo255CharactersBeforeUpperCasing) {
    std::string line = std::string(254, 'a') + "bc" + " play";
    remote::CommandWord word = remote::MakeCommandWord(line);
    EXPECT_EQ(word.size(), 255u);
    EXPECT_EQ(word.view(), std::string(254, 'A') + "B");
}

}  // namespace
