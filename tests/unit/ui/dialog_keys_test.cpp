// The dialog keyboard through the script driver: arrow keys within groups,
// the list box's keys and type-ahead, Space, typed mnemonics, and the push
// button that carries the default border, against what the procedure and the
// transcript see.
#include "ui/dialog_keys.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <ostream>
#include <string>
#include <vector>

#include "ui/dialog_template.h"
#include "ui/message_box_keys.h"
#include "ui_test_support.h"

namespace {

// K1: group A (the first control up to the next WS_GROUP): Alpha 11, Beta 12,
// a hidden button 13, a disabled button 14, list box 20 (four items a page);
// group B: Ok 1, Delta 15; group C: Lone 16 and an empty list box 21.
// K2: an editable edit box 30, a default push button 17, Stay 18 and Ok 1.
constexpr const char* kTemplates = R"(
K1 DIALOG 0, 0, 200, 120
STYLE WS_POPUP | WS_CAPTION
CAPTION "Keys"
BEGIN
    PUSHBUTTON "&Alpha", 11, 4, 4, 30, 14
    PUSHBUTTON "&Beta", 12, 40, 4, 30, 14
    CONTROL "Hidden", 13, "BUTTON", BS_PUSHBUTTON | WS_CHILD | WS_TABSTOP, 76, 4, 30, 14
    PUSHBUTTON "Off", 14, 112, 4, 30, 14, WS_DISABLED
    LISTBOX 20, 4, 22, 80, 40
    CONTROL "&Ok", 1, "BUTTON", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 100, 22, 30, 14
    PUSHBUTTON "&Delta", 15, 100, 40, 30, 14
    CONTROL "Lone", 16, "BUTTON", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 140, 22, 30, 14
    LISTBOX 21, 140, 40, 50, 40
END

K2 DIALOG 0, 0, 160, 60
STYLE WS_POPUP | WS_CAPTION
CAPTION "Default"
BEGIN
    EDITTEXT 30, 4, 4, 100, 12
    CONTROL "&Go", 17, "BUTTON", BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 40, 30, 14
    PUSHBUTTON "&Stay", 18, 40, 40, 30, 14
    PUSHBUTTON "Ok", 1, 76, 40, 30, 14
END
)";

// Registers K1 and K2 once per process, however many tests ask. A parse error fails the calling
// test, but ASSERT_TRUE returns only from this function, so the caller goes on without the
// templates and done stays false.
void RegisterKeyTemplates() {
    static bool done = false;
    if (done) return;
    std::vector<ui::DialogTemplate> templates;
    std::string error;
    ASSERT_TRUE(ui::ParseTemplates(kTemplates, templates, error)) << error;
    ui::RegisterTemplates(std::move(templates));
    done = true;
}

// The list keeps this order, so the expected selections are indexes here: apple 0, Banana 1,
// cherry 2, apricot 3, blueberry 4, Avocado 5, date 6, b2 7. The mixed case and the scattered
// initials are what the type-ahead row works on.
const char* const kItems[] = {"apple",     "Banana",  "cherry", "apricot",
                              "blueberry", "Avocado", "date",   "b2"};

// One row of the keyboard table: a script to play on a template, and the three traces it must
// leave, two from the transcript and one from the procedure.
struct KeyCase {
    const char* name;
    const char* tmpl;
    const char* script;                 // "close" is added: the procedure ends the dialog on it
    std::string focus;                  // the focus events: "id/default" each, '-' for none
    std::string sel;                    // the selchange events of list box 20: "sel" each
    std::vector<std::string> commands;  // "id code" each
    // False makes WM_INITDIALOG answer FALSE, and the dialog then opens with no control focused.
    bool initSetsFocus = true;
};
// Lets GoogleTest show a row by its name when a test fails, instead of dumping the bytes of the
// struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Turns a list of events into one string to compare; no events give "", which is how the table
// writes "nothing happened".
std::string Joined(const std::vector<std::string>& parts) {
    std::string all;
    for (const auto& p : parts) all += (all.empty() ? "" : " ") + p;
    return all;
}

class DialogKeys : public testing::TestWithParam<KeyCase> {};

// Plays the row's script against a procedure that collects commands, then reads the focus and
// selection events of the same run back from the transcript. Both views are checked because a key
// can move the focus without the procedure getting a command, as Tab between buttons does.
TEST_P(DialogKeys, MoveFocusAndSelection) {
    const KeyCase& c = GetParam();
    uitest::RegisterTestTemplates();
    RegisterKeyTemplates();
    uitest::UseScript(std::string(c.script) + "\nclose");
    std::vector<std::string> commands;
    uitest::SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM l) -> BOOL {
        switch (msg) {
            case WM_INITDIALOG:
                for (const char* item : kItems)
                    SendDlgItemMessage(d, 20, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
                // Selected before the dialog is shown, so it leaves no selchange event; the rows
                // start from index 0 without listing it.
                SendDlgItemMessage(d, 20, LB_SETCURSEL, 0, 0);
                return c.initSetsFocus;
            case WM_COMMAND:
                // the focus notification of the list is not what these keys press
                if (HIWORD(static_cast<DWORD>(l)) == LBN_SETFOCUS) return TRUE;
                commands.push_back(std::to_string(LOWORD(w)) + " " +
                                   std::to_string(HIWORD(static_cast<DWORD>(l))));
                return TRUE;
            case WM_CLOSE:
                EndDialog(d, 0);
                return TRUE;
            default:
                return FALSE;
        }
    });
    // Set before the dialog runs, so that events left by earlier dialogs are not counted.
    uitest::TranscriptMark mark;
    uitest::RunDialog(c.tmpl);

    std::vector<std::string> focus, sel;
    // The focus a dialog gives on opening is not among these events: on K1 the first row starts on
    // Alpha 11, yet its list begins with 12/12.
    for (const auto& e : mark.events("focus")) {
        auto def = e.value("default");
        // A null default means that no button carries the border, as on T1 when its list box has
        // the focus; "-" keeps that apart from an id.
        focus.push_back(std::to_string(e.value("id").toInt()) + "/" +
                        (def.isNull() ? std::string("-") : std::to_string(def.toInt())));
        EXPECT_EQ(e.value("template").toString().toStdString(), c.tmpl);
    }
    for (const auto& e : mark.events("selchange")) {
        // The empty list box 21 also receives End, Home, the page keys and a letter in one row,
        // and must report no selection change for them.
        EXPECT_EQ(e.value("id").toInt(), 20);
        sel.push_back(std::to_string(e.value("sel").toInt()));
    }
    EXPECT_EQ(Joined(focus), c.focus);
    EXPECT_EQ(Joined(sel), c.sel);
    EXPECT_EQ(commands, c.commands);
}

// Two rows worth tracing. In ListKeysStopAtBothEnds a page is four items: 7 goes to 3, then 3 - 4
// stops at 0; down again 0 goes to 4, then 8 is held at 7. Keys that cannot move give neither an
// event nor a command. In the type-ahead row the search starts after the current item, so "a" goes
// from 0 to 3, 5 and round to 0; "bb" is two searches, from 1 to 4 and then 7, not a search for
// the prefix "bb".
const KeyCase kKeyCases[] = {
    {"DownWalksTheGroupPastHiddenAndDisabledToTheList",
     "K1",
     "key down\nkey down",
     "12/12 20/1",
     "",
     {}},
    {"LeftFromTheFirstWrapsToTheGroupsLastAndTheListKeepsTheArrows",
     "K1",
     "key left\nkey left\nkey right",
     "20/1",
     "1",
     {"20 1"}},
    {"ArrowsStayInTheirGroupAndWrap",
     "K1",
     "key tab\nkey tab\nkey right\nkey right\nkey down\nkey left\nkey up",
     "12/12 1/1 15/15 1/1 15/15 1/1 15/15",
     "",
     {}},
    {"AGroupOfAButtonAndAnEmptyList",
     "K1",
     "key tab\nkey tab\nkey tab\nkey tab\nkey down\nkey down\nkey end\nkey home\nkey pagedown\n"
     "key pageup\ntype x",
     "12/12 1/1 15/15 16/16 21/1",
     "",
     {}},
    {"WithoutFocusDownTakesTheGroupsFirst", "K1", "key down", "11/11", "", {}, false},
    {"WithoutFocusUpTakesTheGroupsLast", "K1", "key up", "20/1", "", {}, false},
    {"ListKeysStopAtBothEnds",
     "K1",
     "key left\nkey up\nkey down\nkey end\nkey down\nkey pageup\nkey pageup\nkey up\n"
     "key pagedown\nkey pagedown\nkey pagedown\nkey home",
     "20/1",
     "1 7 3 0 4 7 0",
     {"20 1", "20 1", "20 1", "20 1", "20 1", "20 1", "20 1"}},
    {"TypeAheadFindsTheNextItemIgnoringCaseAndWraps",
     "K1",
     "key left\ntype a\ntype A\ntype a\ntype b\ntype bb\ntype z\nkey space",
     "20/1",
     "3 5 0 1 4 7",
     {"20 1", "20 1", "20 1", "20 1", "20 1", "20 1"}},
    {"SpacePressesTheFocusedButton",
     "K1",
     "key space\nkey tab\nkey space",
     "12/12",
     "",
     {"11 0", "12 0"}},
    {"ATypedMnemonicClicksItsButton", "K1", "type d\ntype B", "15/15 12/12", "", {"15 0", "12 0"}},
    {"EnterOnTheListIsTheDefaultButtonOk", "K1", "key left\nkey enter", "20/1", "", {"1 0"}},
    {"TheBorderFollowsTheFocusAndReturnsToTheDefaultButton",
     "K2",
     "key tab\nkey tab\nkey shift+tab\nkey shift+tab\nkey enter",
     "17/17 18/18 17/17 30/17",
     "",
     {"30 256", "30 256", "17 0"}},
    {"WithoutDefaultOrOkButtonNoneHasTheBorder",
     "T1",
     "select 20 0\nkey enter",
     "20/-",
     "",
     {"20 1", "1 0"}},
};

// The row's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DialogKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The selection the program sets once the dialog is shown is reported too;
// the one it sets before, in WM_INITDIALOG, is part of the dialog event.
TEST(DialogKeys, TheProgramsSelectionChangesAreReportedOnceShown) {
    // Buttons 11 and 12 both set the selection to 5. The first changes it from 2 and is reported;
    // the second finds it at 5 already and adds no event.
    uitest::RegisterTestTemplates();
    RegisterKeyTemplates();
    uitest::UseScript("press 11\npress 12\nclose");
    uitest::SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM) -> BOOL {
        if (msg == WM_INITDIALOG) {
            for (const char* item : kItems)
                SendDlgItemMessage(d, 20, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessage(d, 20, LB_SETCURSEL, 2, 0);
        }
        if (msg == WM_COMMAND && LOWORD(w) == 11) SendDlgItemMessage(d, 20, LB_SETCURSEL, 5, 0);
        if (msg == WM_COMMAND && LOWORD(w) == 12) SendDlgItemMessage(d, 20, LB_SETCURSEL, 5, 0);
        if (msg == WM_CLOSE) EndDialog(d, 0);
        return msg == WM_INITDIALOG;
    });
    uitest::TranscriptMark mark;
    uitest::RunDialog("K1");
    auto changes = mark.events("selchange");
    ASSERT_EQ(changes.size(), 1u) << "only the change to 5, once";
    EXPECT_EQ(changes[0].value("sel").toInt(), 5);
    auto shown = mark.events("dialog");
    ASSERT_EQ(shown.size(), 1u);
    // A start value that is neither an index nor the -1 of an empty selection, so the check below
    // also fails if list box 20 is absent from the event.
    int selAtShow = -2;
    for (auto v : shown[0].value("controls").toArray())
        if (v.toObject().value("id").toInt() == 20) selAtShow = v.toObject().value("sel").toInt();
    EXPECT_EQ(selAtShow, 2);
}

TEST(DialogKeys, PageIsTheListsVisibleLines) {
    uitest::RegisterTestTemplates();
    RegisterKeyTemplates();
    // 40 dialog units are 65 pixels; without the border five lines of 13 do not fit.
    uitest::UseScript("close");
    int page = 0;
    uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) -> BOOL {
        // Measured while the dialog is being set up, before it is shown: the page size has to be
        // right as soon as WM_INITDIALOG runs.
        if (msg == WM_INITDIALOG) page = ui::ListPageSize(d, *d->control(20));
        if (msg == WM_CLOSE) EndDialog(d, 0);
        return msg == WM_INITDIALOG;
    });
    uitest::RunDialog("K1");
    // The same four items by which PageUp and PageDown move in the table above, for example from 7
    // to 3.
    EXPECT_EQ(page, 4);
}

// Types into box 30 and reads its text back on close. With a limit of 4, "Hi there" stops after
// "Hi t"; the blank counts as a character.
TEST(DialogKeys, TypedTextGoesIntoAnEditableBoxUpToItsLimit) {
    uitest::RegisterTestTemplates();
    RegisterKeyTemplates();
    struct Case {
        const char* tmpl;
        int limit;
        const char* typed;
        const char* text;
    } cases[] = {{"K2", 10, "Hi there", "Hi there"},
                 {"K2", 4, "Hi there", "Hi t"},
                 {"T4", 10, "Hi", "ro"}};  // T4's box is read-only
    for (const auto& c : cases) {
        uitest::UseScript(std::string("type ") + c.typed + "\nclose");
        std::string text;
        uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) -> BOOL {
            if (msg == WM_INITDIALOG) {
                SendDlgItemMessage(d, 30, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
                // Read-only stops typing, not the program: the text set here must still be "ro"
                // after "Hi" has been typed.
                if (d->control(30)->tmpl->style & ui::ES_READONLY) SetDlgItemText(d, 30, "ro");
            }
            if (msg == WM_CLOSE) {
                char buf[64];
                // Read before EndDialog, while the box still belongs to a running dialog.
                GetDlgItemText(d, 30, buf, sizeof buf);
                text = buf;
                EndDialog(d, 0);
            }
            return msg == WM_INITDIALOG;
        });
        uitest::RunDialog(c.tmpl);
        EXPECT_EQ(text, c.text) << c.tmpl << " " << c.limit;
    }
}

}  // namespace

namespace {

// One row for the message box keys, which are fed straight to ui::MessageBoxKeys with no dialog or
// script involved.
struct BoxCase {
    const char* name;
    UINT style;
    std::vector<ui::Input::Kind> keys;  // the last one ends the box
    int answer;                         // 0: the keys leave the box up
};

// Arrows and Tab move between the buttons, Enter and Space press the focused one. Moves go round
// at the ends: on a Yes/No box Right twice is back on Yes, and Left from Yes is No. Escape gives
// IDOK on a box with only OK, and nothing on Yes/No.
TEST(MessageBoxKeys, MoveBetweenTheButtonsAndPressTheFocusedOne) {
    using K = ui::Input;
    const BoxCase cases[] = {
        {"EnterIsTheFirstButton", MB_YESNO, {K::KeyEnter}, IDYES},
        {"RightThenEnterIsNo", MB_YESNO, {K::KeyRight, K::KeyEnter}, IDNO},
        {"RightRightGoesRound", MB_YESNO, {K::KeyRight, K::KeyRight, K::KeySpace}, IDYES},
        {"LeftFromYesGoesRoundToNo", MB_YESNO, {K::KeyLeft, K::KeySpace}, IDNO},
        {"DownAndUp", MB_YESNO, {K::KeyDown, K::KeyUp, K::KeyDown, K::KeyEnter}, IDNO},
        {"TabMovesOn", MB_YESNO, {K::KeyTab, K::KeyEnter}, IDNO},
        {"EscapeDoesNothingWithoutCancel", MB_YESNO, {K::KeyEscape, K::KeyHome}, 0},
        {"EscapeEndsAnOkBox", MB_OK | MB_ICONHAND, {K::KeyEscape}, IDOK},
        {"ArrowsStayOnOk", MB_OK, {K::KeyRight, K::KeyLeft, K::KeySpace}, IDOK},
    };
    for (const BoxCase& c : cases) {
        // Each row needs a box of its own, since the focused button is state that carries over
        // from key to key and has to start at the first.
        ui::MessageBoxKeys box(c.style);
        int answer = 0;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // An answer of 0 means the box is still up; any other value is the id of the button
            // that ended it. Each key but the last must therefore give 0, or the row would have
            // ended early.
            answer = box.press(c.keys[i]);
            if (i + 1 < c.keys.size()) {
                EXPECT_EQ(answer, 0) << c.name << ": key " << i << " ended the box";
            }
        }
        EXPECT_EQ(answer, c.answer) << c.name;
    }
    ui::MessageBoxKeys back(MB_YESNO);
    back.press(ui::Input::KeyTab);
    // The second argument stands for Shift being held. The 0 shows that the key moved the focus
    // without pressing a button.
    EXPECT_EQ(back.press(ui::Input::KeyTab, true), 0);
    EXPECT_EQ(back.focused(), IDYES) << "Shift+Tab goes back";
}

}  // namespace
