// What the user types into an edit box, an edit box's selection, the keys a
// dialog's procedure gets as WM_KEYDOWN and the items a dialog adds to its
// window menu, through the script driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/script/script_driver.h"
#include "ui_test_support.h"

namespace {

// Runs dialogs from scripted actions and checks what their procedure was told and what the
// controls hold. The script and the procedure are set first, since the run takes its actions from
// one and sends its messages to the other. The procedure copies what it sees into locals of the
// test, which are compared once the dialog has ended. Where transcript events are counted, a mark
// is made before the run so that earlier ones stay out.
struct Typed {
    std::string text;
    int changes = 0;
};

// Runs T5 with the script; at button 1 the edit box's text is taken and the
// dialog ends.
Typed TypeInto(const std::string& script, const std::function<void(HWND)>& init = {}) {
    Typed typed;
    // The added line has to come last: button 1 makes the procedure below read the box and end the
    // dialog.
    uitest::UseScript(script + "\npress 1");
    uitest::SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM l) {
        if (msg == WM_INITDIALOG && init) init(d);
        // Notifications have the 16-bit layout: w is the bare control id and the code sits in the
        // high word of l, not of w as in Win32.
        if (msg == WM_COMMAND && w == 50 && HIWORD(static_cast<DWORD>(l)) == EN_CHANGE)
            ++typed.changes;
        if (msg == WM_COMMAND && w == 1) {
            char buf[64] = {};
            GetDlgItemText(d, 50, buf, sizeof buf);
            typed.text = buf;
            EndDialog(d, 1);
        }
        return TRUE;
    });
    uitest::RunDialog("T5");
    return typed;
}

TEST(EditTyping, TypedCharactersGoIntoTheFocusedBoxInWindows1252) {
    uitest::TranscriptMark mark;
    // The script is UTF-8 and the box holds one byte per character: C3 A9 becomes E9, and the
    // three bytes E2 82 AC become 80.
    Typed t = TypeInto("type H\xC3\xA9llo  w\xC3\xB6rld\xE2\x82\xAC");
    EXPECT_EQ(t.text, "H\xE9llo  w\xF6rld\x80");
    // One change per character, not per script byte: 5 letters, 2 spaces, 5 letters and the euro
    // sign.
    EXPECT_EQ(t.changes, 13);
    EXPECT_TRUE(mark.events("beep").empty());
}

TEST(EditTyping, TheFocusSelectsTheWholeTextSoThatTypingReplacesIt) {
    // Three tabs go once round the dialog, from box 50 over box 51 and the button back to box 50,
    // which then gets the focus anew with its text in place.
    Typed t = TypeInto("key tab\nkey tab\nkey tab\ntype new",
                       [](HWND d) { SetDlgItemText(d, 50, "old text"); });
    EXPECT_EQ(t.text, "new");
}

TEST(EditTyping, TheTypingLimitHoldsWithABeep) {
    uitest::TranscriptMark mark;
    // With a limit of 3 the box takes a, b and c; the d is dropped and gives the one beep.
    Typed t = TypeInto("type abcd", [](HWND d) { SendDlgItemMessage(d, 50, EM_LIMITTEXT, 3, 0); });
    EXPECT_EQ(t.text, "abc");
    EXPECT_EQ(mark.events("beep").size(), 1u);
}

TEST(EditTyping, AReadOnlyBoxOrAButtonTakesNothing) {
    std::string readOnly;
    uitest::UseScript("key tab\ntype abc\nkey tab\ntype abc\npress 1");
    uitest::SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_COMMAND && w == 1) {
            char buf[64] = {};
            GetDlgItemText(d, 51, buf, sizeof buf);
            readOnly = buf;
            GetDlgItemText(d, 50, buf, sizeof buf);
            // Joins both boxes for one comparison: "|" means both are empty, while text that
            // strayed into box 50 would give "|abc".
            readOnly += "|" + std::string(buf);
            EndDialog(d, 1);
        }
        return TRUE;
    });
    uitest::RunDialog("T5");
    EXPECT_EQ(readOnly, "|");
}

TEST(EditSelection, SetSelIsKeptInsideTheTextAndReportedWhenItChanges) {
    uitest::TranscriptMark mark;
    std::vector<DWORD> got;
    // No actions are needed, because the procedure ends the dialog during WM_INITDIALOG, before
    // any input is waited for.
    uitest::UseScript("");
    uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) {
        if (msg != WM_INITDIALOG) return TRUE;
        // Ten characters, the line ends counting two each: "two" is 5 to 8 and the end of the text
        // is 10, where the 900 below is cut off.
        SetDlgItemText(d, 51, "one\r\ntwo\r\n");
        auto sel = [&] {
            got.push_back(static_cast<DWORD>(SendDlgItemMessage(d, 51, EM_GETSEL, 0, 0)));
        };
        SendDlgItemMessage(d, 51, EM_SETSEL, 5, 8);
        sel();
        SendDlgItemMessage(d, 51, EM_SETSEL, 5, 8);  // no change: no event
        SendDlgItemMessage(d, 51, EM_SETSEL, 9, 2);  // the other way round
        sel();
        SendDlgItemMessage(d, 51, EM_SETSEL, 3, 900);  // past the end
        sel();
        SetDlgItemText(d, 51, "new");  // a new text puts the caret at its start
        sel();
        EndDialog(d, 0);
        return TRUE;
    });
    uitest::RunDialog("T5");
    ASSERT_EQ(got.size(), 4u);
    // EM_GETSEL packs the start into the low word and the end into the high word, so 5 to 8 reads
    // as 5 + 8 * 65536 = 524293.
    EXPECT_EQ(got[0], static_cast<DWORD>(MAKELPARAM(5, 8)));
    EXPECT_EQ(got[1], static_cast<DWORD>(MAKELPARAM(2, 9)));
    EXPECT_EQ(got[2], static_cast<DWORD>(MAKELPARAM(3, 10)));
    EXPECT_EQ(got[3], 0u);
    std::vector<std::string> events;
    for (const auto& e : mark.events("textsel"))
        events.push_back(e.value("template").toString().toStdString() + " " +
                         std::to_string(e.value("id").toInt()) + " " +
                         std::to_string(e.value("start").toInt()) + "-" +
                         std::to_string(e.value("end").toInt()));
    // Four events: three changed selections and the reset by the new text. Setting the first text
    // gives none, and neither does repeating 5 to 8.
    EXPECT_EQ(events,
              (std::vector<std::string>{"T5 51 5-8", "T5 51 2-9", "T5 51 3-10", "T5 51 0-0"}));
}

TEST(DialogKeys, CtrlFAndF3ReachTheProcedureWithTheirModifiers) {
    std::vector<std::string> keys;
    uitest::UseScript("key ctrl+f\nkey f3\nkey shift+f3\npress 1");
    uitest::SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM) {
        // GetKeyState is negative while a key is down. It has to be asked here, as the modifiers
        // are up again after the run. In the result 70 is the F key and 114 is F3.
        if (msg == WM_KEYDOWN)
            keys.push_back(std::to_string(w) + (GetKeyState(VK_CONTROL) < 0 ? " ctrl" : "") +
                           (GetKeyState(VK_SHIFT) < 0 ? " shift" : ""));
        if (msg == WM_COMMAND && w == 1) EndDialog(d, 1);
        return TRUE;
    });
    uitest::RunDialog("T5");
    EXPECT_EQ(keys, (std::vector<std::string>{"70 ctrl", "114", "114 shift"}));
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);  // only while the key is handled
}

TEST(WindowMenu, AnItemTheDialogAddedSendsItsCommand) {
    std::vector<WPARAM> commands;
    uitest::UseScript("sysmenu 77\nsysmenu 77\npress 1");
    uitest::SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_INITDIALOG) {
            // Added during WM_INITDIALOG, the item is there before the first script action looks
            // for it; choosing it twice shows that it stays.
            EXPECT_TRUE(AppendWindowMenu(d, 77, "&Find..."));
        }
        if (msg == WM_SYSCOMMAND) commands.push_back(w);
        if (msg == WM_COMMAND && w == 1) EndDialog(d, 1);
        return TRUE;
    });
    uitest::RunDialog("T5");
    EXPECT_EQ(commands, (std::vector<WPARAM>{77, 77}));

    uitest::TranscriptMark mark;
    // An item the menu lacks ends the whole process, so this runs in a child; its error event is
    // read here through the mark made before it started.
    int code = uitest::RunInChild([] {
        uitest::UseScript("sysmenu 78");
        uitest::SetProc([](HWND d, UINT msg, WPARAM, LPARAM) {
            if (msg == WM_INITDIALOG) AppendWindowMenu(d, 77, "&Find...");
            return TRUE;
        });
        uitest::RunDialog("T5");
    });
    EXPECT_EQ(code, ui::kScriptErrorExitCode);
    auto errors = mark.events("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].value("text").toString().indexOf("window menu has no item 78"), -1);
}

}  // namespace
