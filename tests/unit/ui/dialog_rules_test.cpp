// The dialog manager's rules, run through the script driver on the test
// templates: what each piece of user input turns into for the procedure.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace {

using uitest::RunDialog;
using uitest::SetProc;
using uitest::UseScript;

// One row of the rules table: the script's input on a template, the exact log that Recorder() must
// write, and the value the dialog must return.
struct RuleCase {
    const char* name;
    const char* tmpl;
    const char* script;
    // A command reads "cmd id code fN", where N is the control focused when the command arrived,
    // or 0 for none: "cmd 20 1 f20" is a selection change in list box 20 while it has the focus.
    std::vector<std::string> log;  // what the procedure saw, in order
    int result;
    bool initSetsFocus = true;  // what WM_INITDIALOG answers
    bool closeEnds = false;     // WM_CLOSE ends the dialog itself (and answers FALSE)
};
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Shared by Recorder() and by the default button tests further down. It outlives each test, so a
// test that uses it must clear it first.
std::vector<std::string> logged;

// A procedure that writes down every command with the focus at that moment;
// commands 1, 2 and 12 end the dialog with their id; a double-click on list
// box 20 posts command 77, which ends it with 77.
BOOL Recorder(const RuleCase& c, HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            for (const char* item : {"a", "b", "c"})
                SendDlgItemMessage(d, 20, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            logged.push_back("init");
            return c.initSetsFocus;
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            WORD code = HIWORD(static_cast<DWORD>(lParam));
            // Logging the focus along with the command is what proves the order: "cmd 11 0 f11"
            // after a click in a dialog that opened without focus means that the focus moved
            // before the command was sent.
            logged.push_back("cmd " + std::to_string(id) + " " + std::to_string(code) + " f" +
                             std::to_string(d->focusId));
            if (id == 20 && code == LBN_DBLCLK) {
                // Posting only queues the command, so "posted" is logged first and command 77
                // arrives after this call has returned.
                PostMessage(d, WM_COMMAND, 77, 0);
                logged.push_back("posted");
            }
            if (id == 77) {
                // Read when 77 arrives, to show that the double-click had already selected its
                // item: "dblclick 20 2" must give "sel 2".
                logged.push_back("sel " +
                                 std::to_string(SendDlgItemMessage(d, 20, LB_GETCURSEL, 0, 0)));
                EndDialog(d, 77);
            }
            // Button 11 is left out on purpose of this list: it can be pressed and the script can
            // still go on to its next line.
            if (id == 1 || id == 2 || id == 12) EndDialog(d, id);
            return TRUE;
        }
        case WM_CLOSE:
            logged.push_back("close");
            // 99 is not the id of any command in the table, so a result of 99 can only come from
            // here.
            if (c.closeEnds) EndDialog(d, 99);
            // FALSE leaves the close to the dialog manager, which turns it into command 2 if the
            // template has an enabled button 2. Once the dialog has been ended above, no such
            // command may follow.
            return FALSE;
        default:
            return FALSE;
    }
}

class DialogRules : public testing::TestWithParam<RuleCase> {};

// Runs the row's script to the end of the dialog and compares the complete log, so an extra
// command or a wrong order fails as well as a missing one.
TEST_P(DialogRules, InputBecomesCommands) {
    const RuleCase& c = GetParam();
    logged.clear();
    UseScript(c.script);
    SetProc([&c](HWND d, UINT m, WPARAM w, LPARAM l) { return Recorder(c, d, m, w, l); });
    EXPECT_EQ(RunDialog(c.tmpl), c.result);
    EXPECT_EQ(logged, c.log);
}

// The Tab rows rest on T1 having three stops, 11, 12 and 2. Three Tabs from 11 go through 12 and 2
// and back to 11, so Enter gives "cmd 11"; Shift+Tab from 11 goes round to 2. Enter gives command
// 1 when no button has the focus, whether the list has it or nothing does. Selecting in the list
// logs code 4, the focus arriving, before code 1, the new selection.
const RuleCase kRules[] = {
    {"EnterPressesTheFirstTabStopFocusedOnOpen",
     "T1",
     "key enter\npress 12",
     {"init", "cmd 11 0 f11", "cmd 12 0 f12"},
     12},
    {"EnterWithoutFocusIsOk", "T1", "key enter", {"init", "cmd 1 0 f0"}, 1, false},
    {"EnterWithTheListFocusedIsOk",
     "T1",
     "select 20 1\nkey enter",
     {"init", "cmd 20 4 f20", "cmd 20 1 f20", "cmd 1 0 f20"},
     1},
    {"EscapeIsCancel", "T1", "key escape", {"init", "cmd 2 0 f11"}, 2},
    {"ClickMovesTheFocusFirst",
     "T1",
     "press 11\nkey enter\nkey tab\nkey enter",
     {"init", "cmd 11 0 f11", "cmd 11 0 f11", "cmd 12 0 f12"},
     12,
     false},
    {"CloseDefaultsToAnEnabledButton2", "T1", "close", {"init", "close", "cmd 2 0 f11"}, 2},
    {"CloseWithoutButton2DoesNothingMore",
     "T2",
     "close\npress 12",
     {"init", "close", "cmd 12 0 f12"},
     12},
    {"CloseWithADisabledButton2DoesNothingMore",
     "T3",
     "close\npress 12",
     {"init", "close", "cmd 12 0 f12"},
     12},
    {"CloseEndedByTheProcedureSendsNoCommand", "T1", "close", {"init", "close"}, 99, true, true},
    {"TabSkipsNonStopsAndDisabledAndWraps",
     "T1",
     "key tab\nkey tab\nkey tab\nkey enter\npress 12",
     {"init", "cmd 11 0 f11", "cmd 12 0 f12"},
     12},
    {"TabGoesToTheSecondStop", "T1", "key tab\nkey enter", {"init", "cmd 12 0 f12"}, 12},
    {"ShiftTabGoesBackAroundToTheLastStop",
     "T1",
     "key shift+tab\nkey enter",
     {"init", "cmd 2 0 f2"},
     2},
    {"TabWithoutFocusStartsAtTheFirstStop",
     "T1",
     "key tab\nkey enter\npress 12",
     {"init", "cmd 11 0 f11", "cmd 12 0 f12"},
     12,
     false},
    {"DoubleClickSelectsThenNotifiesAndThePostComesAfter",
     "T1",
     "dblclick 20 2",
     {"init", "cmd 20 4 f20", "cmd 20 1 f20", "cmd 20 2 f20", "posted", "cmd 77 0 f20", "sel 2"},
     77},
};

// One test for each row, so a broken rule is reported by name and the other rows still run.
INSTANTIATE_TEST_SUITE_P(Table, DialogRules, testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogManager, EndDialogFromInitDialogNeverShowsTheDialog) {
    UseScript("");  // an empty script ends the process if anything waits for input
    uitest::TranscriptMark mark;
    SetProc([](HWND d, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG) EndDialog(d, 5);
        return TRUE;
    });
    EXPECT_EQ(RunDialog("T1"), 5);
    // The two events are independent: a dialog ended during its setup leaves no "dialog" event,
    // but its end is still recorded with the result.
    EXPECT_TRUE(mark.events("dialog").empty());
    ASSERT_EQ(mark.events("enddialog").size(), 1u);
    EXPECT_EQ(mark.events("enddialog")[0].value("result").toInt(), 5);
}

// The three presses go to different dialogs: 11 makes the outer procedure open the inner one, the
// first 12 ends the inner with 40, and the second 12 ends the outer.
TEST(DialogManager, NestedDialogDisablesItsOwnerUntilItEnds) {
    UseScript("press 11\npress 12\npress 12");
    std::vector<std::string> seen;
    static uitest::ProcFn outer, inner;
    inner = [&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_INITDIALOG) {
            // Checked during the inner dialog's setup: the owner must be disabled by then, not
            // merely once the inner dialog is on screen.
            seen.push_back("inner owner enabled " + std::to_string(IsWindowEnabled(d->owner)));
            seen.push_back(std::string("inner owner ") + GetWindow(d, GW_OWNER)->tmpl->name);
        }
        if (msg == WM_COMMAND && w == 12) EndDialog(d, 40);
        return TRUE;
    };
    outer = [&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_COMMAND && w == 11) {
            // SetProc() names the procedure for the dialogs that RunDialog() starts. It is
            // switched to inner just for the nested run, which returns only when that dialog has
            // ended, and put back straight afterwards.
            SetProc(inner);
            int r = RunDialog("T2", d);
            SetProc(outer);
            seen.push_back("inner gave " + std::to_string(r) + ", owner enabled " +
                           std::to_string(IsWindowEnabled(d)));
        }
        if (msg == WM_COMMAND && w == 12) EndDialog(d, 12);
        return TRUE;
    };
    SetProc(outer);
    EXPECT_EQ(RunDialog("T1"), 12);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner owner enabled 0", "inner owner T1",
                                              "inner gave 40, owner enabled 1"}));
}

// The inner dialog posts 77 to itself and ends at once. The outer dialog's loop runs next and
// counts any 77 it is given, so a leftover message delivered to the wrong dialog would show.
TEST(DialogManager, PostedMessagesToAnEndedDialogAreDropped) {
    UseScript("press 12\npress 12");
    int outerSaw77 = 0;
    static uitest::ProcFn outer, inner;
    inner = [&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_COMMAND && w == 12) {
            PostMessage(d, WM_COMMAND, 77, 0);  // never handled: the dialog ends first
            EndDialog(d, 1);
        }
        return TRUE;
    };
    outer = [&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_INITDIALOG) {
            SetProc(inner);
            // The inner dialog runs while the outer is still handling WM_INITDIALOG, so the first
            // "press 12" goes to the inner and the second to the outer.
            EXPECT_EQ(RunDialog("T2", d), 1);
            // A post without a window is refused with FALSE, not queued for whichever dialog comes
            // next.
            EXPECT_FALSE(PostMessage(nullptr, WM_COMMAND, 77, 0));
            SetProc(outer);
        }
        if (msg == WM_COMMAND && w == 77) ++outerSaw77;
        if (msg == WM_COMMAND && w == 12) EndDialog(d, 12);
        return TRUE;
    };
    SetProc(outer);
    EXPECT_EQ(RunDialog("T1"), 12);
    EXPECT_EQ(outerSaw77, 0);
}

// Differs from the test above in that the later dialog is of the same kind as the ended one and is
// opened by the same code, so a message matched carelessly could pass for its own.
TEST(DialogManager, AnEndedDialogsPostedMessagesReachNoLaterDialog) {
    // Two dialogs run one after the other from the same place; the first
    // posts a command to itself and ends before it is handled.
    UseScript("press 12\npress 12\npress 12");
    std::vector<HWND> inners;
    int innerSaw77 = 0;
    static uitest::ProcFn outer, inner;
    inner = [&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_INITDIALOG) inners.push_back(d);
        if (msg == WM_COMMAND && w == 77) ++innerSaw77;
        if (msg == WM_COMMAND && w == 12) {
            // Only the first inner dialog posts, so a 77 seen by the second could only be the
            // first one's message.
            if (inners.size() == 1) PostMessage(d, WM_COMMAND, 77, 0);
            EndDialog(d, 1);
        }
        return TRUE;
    };
    outer = [&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_INITDIALOG) {
            SetProc(inner);
            EXPECT_EQ(RunDialog("T2", d), 1);
            MSG m;
            // Looks for messages of the ended dialog alone, and before the second one starts, so
            // the queue must have been cleared by the end of the dialog itself.
            EXPECT_FALSE(PeekMessage(&m, inners.at(0), 0, 0, PM_NOREMOVE))
                << "a message for the ended dialog still waits";
            EXPECT_EQ(RunDialog("T2", d), 1);
            SetProc(outer);
        }
        if (msg == WM_COMMAND && w == 12) EndDialog(d, 12);
        return TRUE;
    };
    SetProc(outer);
    EXPECT_EQ(RunDialog("T1"), 12);
    // Confirms that both inner dialogs really ran; without it a count of zero could mean that
    // nothing was tried.
    EXPECT_EQ(inners.size(), 2u);
    EXPECT_EQ(innerSaw77, 0);
}

TEST(DialogManager, PeekMessageHandsOutPostedMessagesInOrder) {
    UseScript("press 12");
    std::vector<std::string> seen;
    SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_COMMAND && w == 12) {
            PostMessage(d, WM_COMMAND, 70, 0);
            PostMessage(d, WM_COMMAND, 71, 0);
            MSG m;
            // PM_NOREMOVE looks at the first message and leaves it queued; the loop below still
            // has to deliver 70 as well as 71.
            EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
            EXPECT_EQ(m.wParam, 70u);
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                // Dispatching calls this same procedure again, inside the handling of command 12.
                // Commands 70 and 71 take the other branch, so the loop is not entered a second
                // time.
                DispatchMessage(&m);
            }
            // Logged after the loop: its place behind 70 and 71 shows that they were handled here
            // and not later by the dialog's own loop.
            seen.push_back("pumped");
            EndDialog(d, 12);
        } else if (msg == WM_COMMAND) {
            seen.push_back("cmd " + std::to_string(w));
        }
        return TRUE;
    });
    EXPECT_EQ(RunDialog("T1"), 12);
    EXPECT_EQ(seen, (std::vector<std::string>{"cmd 70", "cmd 71", "pumped"}));
}

TEST(DialogManager, UnknownTemplateOrNoProcedureGivesMinusOne) {
    UseScript("");
    EXPECT_EQ(RunDialog("NO_SUCH_TEMPLATE"), -1);
    // Calls DialogBox directly to pass a null procedure with a template that does exist, which
    // separates this failure from the unknown name above. With an empty script, neither call may
    // get as far as waiting for input.
    EXPECT_EQ(DialogBox(ProgramInstance(), "T1", nullptr, nullptr), -1);
}

TEST(DialogManager, TemplateNamesAreFoundRegardlessOfCase) {
    UseScript("key escape");
    SetProc([](HWND d, UINT msg, WPARAM w, LPARAM) {
        // Escape arrives as command 2, and ending with the command's id carries that 2 out as the
        // result: proof that "t1" opened a working dialog.
        if (msg == WM_COMMAND) EndDialog(d, static_cast<int>(w));
        return TRUE;
    });
    EXPECT_EQ(RunDialog("t1"), 2);
}

}  // namespace

// A procedure moves the default button with DM_SETDEFID: while list box 20
// has the focus, button 12 is the default (or 13, which is disabled, in the
// second case); elsewhere the template's, which T1 has none of.
struct DefaultCase {
    const char* name;
    // The button the procedure makes the default when list box 20 gets the focus: 12, or 13 for
    // the disabled one.
    int listDefault;
    const char* script;
    std::vector<std::string> focus;  // "id/default" of each focus event
    std::vector<std::string> log;    // commands, and DM_GETDEFID's answers
    int result;
};
void PrintTo(const DefaultCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultButton : public testing::TestWithParam<DefaultCase> {};

// The procedure chooses a default button each time the list gets the focus; the test then checks
// who holds the border in the focus events, which button Enter pressed, and whether there was a
// beep.
TEST_P(DefaultButton, FollowsTheFocusAndTheProcedure) {
    const DefaultCase& c = GetParam();
    logged.clear();
    UseScript(c.script);
    SetProc([&c](HWND d, UINT msg, WPARAM wParam, LPARAM lParam) -> BOOL {
        if (msg == WM_INITDIALOG) {
            for (const char* item : {"a", "b"})
                SendDlgItemMessage(d, 20, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            // Logged as the whole answer, not split into words: 0 means no id and no DC_HASDEFID
            // flag either, so T1 starts without a default button.
            logged.push_back("defid " + std::to_string(SendMessage(d, DM_GETDEFID, 0, 0)));
            return TRUE;
        }
        if (msg == WM_CLOSE) {
            // No script in the table closes the dialog, so a result of 99 would mean that a row
            // did not end by its command.
            EndDialog(d, 99);
            return TRUE;
        }
        if (msg != WM_COMMAND) return FALSE;
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(static_cast<DWORD>(lParam));
        if (id == 20 && code == LBN_SETFOCUS) {
            // Set from within the focus notification, and the focus event of the same move must
            // already show it, as "20/12".
            SendMessage(d, DM_SETDEFID, static_cast<WPARAM>(c.listDefault), 0);
            // The answer packs two things: the id in the low word, and DC_HASDEFID in the high
            // word when there is a default button at all.
            auto answer = static_cast<DWORD>(SendMessage(d, DM_GETDEFID, 0, 0));
            logged.push_back("defid " + std::to_string(LOWORD(answer)) +
                             (HIWORD(answer) == DC_HASDEFID ? " has" : " none"));
            return TRUE;
        }
        if (id == 20) return TRUE;  // selection changes
        logged.push_back("cmd " + std::to_string(id));
        // Command 11 leaves the dialog open so that the first row can press it and then go on to
        // the list.
        if (id != 11) EndDialog(d, id);
        return TRUE;
    });
    uitest::TranscriptMark mark;
    EXPECT_EQ(RunDialog("T1"), c.result);
    std::vector<std::string> focus;
    for (const auto& e : mark.events("focus")) {
        auto def = e.value("default");
        focus.push_back(std::to_string(e.value("id").toInt()) + "/" +
                        (def.isNull() ? std::string("-") : std::to_string(def.toInt())));
    }
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(logged, c.log);
    // The beep stands for Enter on the disabled button 13. Rows that choose 12 must stay silent.
    EXPECT_EQ(mark.events("beep").size(), c.listDefault == 13 ? 1u : 0u);
}

// In the first row "press 11" adds no focus event, as 11 has the focus from the start. In the
// second, Tab leaves the list for button 2, which takes over as default, so Enter gives command 2
// although the procedure chose 12. In the third, Enter on the list gives no command, and it takes
// "press 12" to end the dialog.
const DefaultCase kDefaults[] = {
    // Enter on the list presses the button the procedure chose; on a push
    // button, that button.
    {"EnterOnTheListPressesTheChosenButton",
     12,
     "press 11\nselect 20 1\nkey enter",
     {"20/12"},
     {"defid 0", "cmd 11", "defid 12 has", "cmd 12"},
     12},
    {"APushButtonWithTheFocusIsTheDefaultStill",
     12,
     "select 20 1\nkey tab\nkey enter",
     {"20/12", "2/2"},
     {"defid 0", "defid 12 has", "cmd 2"},
     2},
    // A disabled default button is not pressed: Enter beeps.
    {"ADisabledDefaultIsNotPressed",
     13,
     "select 20 0\nkey enter\npress 12",
     {"20/13", "12/12"},
     {"defid 0", "defid 13 has", "cmd 12"},
     12},
};

INSTANTIATE_TEST_SUITE_P(Table, DefaultButton, testing::ValuesIn(kDefaults),
                         [](const auto& info) { return std::string(info.param.name); });
