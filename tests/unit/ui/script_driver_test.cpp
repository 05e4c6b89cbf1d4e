// The script driver's ends: the script running out while the program waits,
// and actions that do not fit the screen. These end the process, so each
// runs in a child.
#include "ui/script/script_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>

#include "ui_test_support.h"

namespace {

// A script, the way the run must end with it, and what the transcript must then say.
struct EndCase {
    const char* name;
    const char* script;
    bool boxAtInit;  // the dialog shows an MB_OK box from WM_INITDIALOG
    int exitCode;
    const char* errorText;  // part of the error event's text; empty: no error event
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptEnds : public testing::TestWithParam<EndCase> {};

// The child runs the dialogs until the driver ends the process; the parent then checks both the
// exit status and the transcript. The child inherits the transcript's path through the
// environment, so what it writes can be read here.
TEST_P(ScriptEnds, EndTheRunWithTheirCode) {
    const EndCase& c = GetParam();
    // Taken before the child starts, so that events() returns what the child wrote and nothing
    // from earlier tests.
    uitest::TranscriptMark mark;
    int code = uitest::RunInChild([&] {
        uitest::UseScript(c.script);
        uitest::SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM) {
            if (msg == WM_INITDIALOG && c.boxAtInit) MessageBox(d, "Box", "Caption", MB_OK);
            // Gives list box 20 exactly one item. Index 0 is then the only valid one, and "select
            // 20 1" must fail with "has 1 items".
            if (msg == WM_INITDIALOG)
                SendDlgItemMessage(d, 20, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("only"));
            // Button 12 closes the dialog and button 11 does nothing. With "press 12\npress 11"
            // the first line ends round one, the second is used up in round two, and the script
            // runs out there.
            if (msg == WM_COMMAND && w == 12) EndDialog(d, 12);
            return TRUE;
        });
        uitest::RunDialog("T1");
        uitest::RunDialog("T1");  // a second round, so that every script runs out in a wait
    });
    EXPECT_EQ(code, c.exitCode);
    auto errors = mark.events("error");
    auto ends = mark.events("script-end");
    auto exits = mark.events("exit");
    // The child must write one exit event, and the code in it must be the one the process really
    // ended with.
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].value("code").toInt(), c.exitCode);
    // The two endings exclude each other: a script that runs out leaves a script-end event and no
    // error, a bad action leaves one error and no script-end.
    if (std::string(c.errorText).empty()) {
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(ends.size(), 1u);
    } else {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(ends.empty());
        std::string text = errors[0].value("text").toString().toStdString();
        EXPECT_NE(text.find(c.errorText), std::string::npos) << text;
    }
}

const EndCase kEnds[] = {
    {"EmptyScript", "", false, ui::kScriptEndExitCode, ""},
    {"OnlyCommentsAndBlanks", "# nothing\n\n   \n", false, ui::kScriptEndExitCode, ""},
    {"RunsOutInTheSecondDialog", "press 12\npress 11", false, ui::kScriptEndExitCode, ""},
    {"RunsOutWhileABoxWaits", "", true, ui::kScriptEndExitCode, ""},
    {"MissingButton", "press 99", false, ui::kScriptErrorExitCode,
     "script line 1: press 99: T1 has no push button 99"},
    {"ListBoxIsNoButton", "press 20", false, ui::kScriptErrorExitCode, "has no push button 20"},
    {"DisabledButton", "press 13", false, ui::kScriptErrorExitCode,
     "push button 13 of T1 is disabled"},
    {"ItemOutOfRange", "select 20 1", false, ui::kScriptErrorExitCode, "has 1 items"},
    {"NoSuchListBox", "dblclick 11 0", false, ui::kScriptErrorExitCode, "has no list box 11"},
    {"AnswerWithoutABox", "answer ok", false, ui::kScriptErrorExitCode, "no message box is up"},
    {"DialogActionWhileABoxIsUp", "press 12", true, ui::kScriptErrorExitCode,
     "a message box is up"},
    {"AnswerTheBoxDoesNotOffer", "answer yes", true, ui::kScriptErrorExitCode,
     "has no button 'yes'"},
    {"UnknownAction", "jump 3", false, ui::kScriptErrorExitCode, "unknown action"},
    {"UnknownKey", "key insert", false, ui::kScriptErrorExitCode, "unknown key 'insert'"},
    {"TypeACharacterWindows1252Lacks", "type a\xe2\x98\x83", false, ui::kScriptErrorExitCode,
     "is not a Windows-1252 character"},
    {"ExtraWord", "close now", false, ui::kScriptErrorExitCode, "unknown action"},
    {"NotANumber", "press twelve", false, ui::kScriptErrorExitCode, "not a control id"},
    {"LineNumberCountsCommentsAndBlanks", "# one\n\nkey tab  # two\nfly", false,
     ui::kScriptErrorExitCode, "script line 4: fly: unknown action"},
};
INSTANTIATE_TEST_SUITE_P(Table, ScriptEnds, testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptDriver, ActionsAreReadCaseInsensitively) {
    uitest::UseScript("KEY Tab\nPress 2");
    uitest::SetProc([](HWND d, UINT msg, WPARAM w, LPARAM) {
        // Packs two facts into the one result: the command's id and, times 100, the control that
        // has the focus at that moment. The expected 202 means that button 2 sent the command and
        // also held the focus.
        if (msg == WM_COMMAND) EndDialog(d, static_cast<int>(w) + 100 * d->focusId);
        return TRUE;
    });
    EXPECT_EQ(uitest::RunDialog("T1"), 2 + 100 * 2);
}

TEST(ScriptDriver, ScriptFileFromTheSettings) {
    // The process id keeps test runs that go on at the same time from sharing a file.
    std::string path = "/tmp/glim_ui_script_" + std::to_string(getpid()) + ".txt";
    // The stream is a temporary, destroyed at the end of the statement, so the file is written and
    // closed before the child opens it.
    std::ofstream(path) << "# from a file\npress 12\n";
    int code = uitest::RunInChild([&] {
        // Set inside the child, so the settings do not leak into the tests that follow.
        setenv("GLIMMORA_SCRIPT", path.c_str(), 1);
        setenv("GLIMMORA_SCREEN", "800x600", 1);
        // UseScript would do this, but it would also install its own driver, and here the driver
        // has to come from the settings.
        uitest::RegisterTestTemplates();
        ui::UseDriver(ui::MakeScriptDriverFromSettings());
        uitest::SetProc([](HWND d, UINT msg, WPARAM w, LPARAM) {
            if (msg == WM_COMMAND) EndDialog(d, static_cast<int>(w));
            return TRUE;
        });
        bool ok = uitest::RunDialog("T1") == 12 && GetSystemMetrics(SM_CXSCREEN) == 800;
        // A failed EXPECT in the child would not count in the parent, so the outcome travels as
        // the exit status. _exit also keeps RunInChild from ending the child with 200.
        _exit(ok ? 0 : 1);
    });
    EXPECT_EQ(code, 0);
    std::remove(path.c_str());
}

TEST(ScriptDriver, UnreadableScriptFileIsAnError) {
    uitest::TranscriptMark mark;
    int code = uitest::RunInChild([] {
        setenv("GLIMMORA_SCRIPT", "/nonexistent/glim/script.txt", 1);
        // Expected not to return: making the driver is what ends the process. If it did return,
        // RunInChild would report 200.
        ui::MakeScriptDriverFromSettings();
    });
    EXPECT_EQ(code, ui::kScriptErrorExitCode);
    auto errors = mark.events("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].value("text").toString().indexOf("/nonexistent/glim/script.txt"), -1);
}

TEST(DriverTable, UnknownDriverNameEndsWithCode2) {
    int code = uitest::RunInChild([] {
        // Drops the driver an earlier test may have installed, so that CurrentDriver has to choose
        // one by GLIMMORA_DRIVER.
        ui::UseDriver(nullptr);
        setenv("GLIMMORA_DRIVER", "vga", 1);
        ui::CurrentDriver();
    });
    EXPECT_EQ(code, 2);
}

TEST(DriverTable, ScriptIsChosenByName) {
    int code = uitest::RunInChild([] {
        ui::UseDriver(nullptr);
        setenv("GLIMMORA_DRIVER", "script", 1);
        // Tells the parent by exit status whether the name matched.
        _exit(std::string(ui::CurrentDriver().name()) == "script" ? 0 : 1);
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
