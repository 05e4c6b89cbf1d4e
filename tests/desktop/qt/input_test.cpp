// The input that the desktop driver hands to the dialog manager: keys, the
// window's Close, mnemonics, clicks and list selections become ui::Input, and
// Qt neither moves the focus nor presses a button on its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "ui/dialog_manager.h"

namespace {

using desktop::DialogScript;
using ui::Input;

// What one input should look like. Fields left out are compared as 0 or false, so {Input::Click,
// 102} also demands index 0, no shift and no character.
struct Expected {
    Input::Kind kind;
    int id = 0;
    int index = 0;
    bool shift = false;
    unsigned char ch = 0;
};

// Puts an input into words for failure messages: Shift+Tab reads "KeyTab(0,0,shift)" and a typed
// 's' reads "Char(0,0,115)". The names are indexed by the kind's value, so they must stand in the
// order of Input::Kind.
std::string Describe(const Input& in) {
    static const char* names[] = {
        "Click",      "Select",    "DblClick",    "KeyEnter", "KeyEscape", "KeyTab",
        "Close",      "Focus",     "Char",        "Key",      "EditText",  "TextSelect",
        "WindowMenu", "KeyUp",     "KeyDown",     "KeyLeft",  "KeyRight",  "KeyHome",
        "KeyEnd",     "KeyPageUp", "KeyPageDown", "KeySpace"};
    // Checks only the number of names, counted up to KeySpace as the last kind; their order has to
    // be kept by hand.
    static_assert(std::size(names) == Input::KeySpace + 1, "a name for every kind of input");
    return std::string(names[in.kind]) + "(" + std::to_string(in.id) + "," +
           std::to_string(in.index) + (in.shift ? ",shift" : "") +
           (in.ch ? "," + std::to_string(in.ch) : std::string()) + ")";
}

// Compares the inputs one by one, in order; an empty want means that no input may have come at
// all.
void ExpectInputs(HWND dialog, const std::vector<Input>& got, const std::vector<Expected>& want,
                  const std::string& what) {
    std::string seen;
    for (const Input& in : got) seen += Describe(in) + " ";
    // The assertion leaves this function when the lengths differ, before the loop could index past
    // the shorter list. The caller carries on.
    ASSERT_EQ(got.size(), want.size()) << what << ": got " << seen;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].window, dialog) << what;
        EXPECT_EQ(got[i].kind, want[i].kind) << what << ": got " << seen;
        EXPECT_EQ(got[i].id, want[i].id) << what << ": got " << seen;
        EXPECT_EQ(got[i].index, want[i].index) << what << ": got " << seen;
        EXPECT_EQ(got[i].shift, want[i].shift) << what << ": got " << seen;
        EXPECT_EQ(got[i].ch, want[i].ch) << what << ": got " << seen;
    }
}

// The widget that the driver made for a control. The id must exist in the dialog, as the pointer
// is used unchecked, and callers cast the result on to the class that fits the control's kind.
QWidget* Control(HWND dialog, int id) {
    return static_cast<QWidget*>(dialog->control(id)->native);
}

// The point is in the viewport's coordinates, so clicks that use it must be sent to
// list->viewport() and not to the list.
QPoint RowCentre(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

// One user action on a fresh dialog and the inputs it must give, in order. The dialog named has to
// contain the control in focus, and act may hold checks of its own that run before the inputs are
// compared.
struct InputCase {
    const char* name;
    const char* dialog;
    int focus;  // the control with the focus before the action
    std::function<void(HWND)> act;
    std::vector<Expected> want;
    // Set to false where a click brings a Focus input for another control.
    bool focusStays = true;  // Qt's focus is still on 'focus' afterwards
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

// SPLITINTWO: "&1st" 101, "&2nd" 102, "&Cancel" 2. CATEGORY: list 101.
const InputCase kCases[] = {
    {"EnterOnAFocusedButton",
     "SPLITINTWO",
     102,
     [](HWND d) { QTest::keyClick(Control(d, 102), Qt::Key_Return); },
     {{Input::KeyEnter}}},
    {"KeypadEnter",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_Enter, Qt::KeypadModifier); },
     {{Input::KeyEnter}}},
    {"Escape",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_Escape); },
     {{Input::KeyEscape}}},
    {"TabLeavesTheFocusToTheDialogManager",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_Tab); },
     {{Input::KeyTab, 0, 0, false}}},
    {"CtrlTabDoesNothing",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_Tab, Qt::ControlModifier); },
     {}},
    {"ShiftTab",
     "SPLITINTWO",
     102,
     [](HWND d) { QTest::keyClick(Control(d, 102), Qt::Key_Backtab, Qt::ShiftModifier); },
     {{Input::KeyTab, 0, 0, true}}},
    {"AltMnemonic",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_2, Qt::AltModifier); },
     {{Input::Click, 102}}},
    {"AltMnemonicLetter",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_C, Qt::AltModifier); },
     {{Input::Click, 2}}},
    {"MnemonicAloneOnAButton",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_2); },
     {{Input::Click, 102}}},
    {"AltWithoutAMnemonic",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_X, Qt::AltModifier); },
     {}},
    {"ArrowsAndPagingKeysAreTheDialogManagers",
     "SPLITINTWO",
     101,
     [](HWND d) {
         // The keys are sent in the same order as the kinds listed in want, which are compared by
         // position.
         for (auto key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Home,
                          Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown})
             QTest::keyClick(Control(d, 101), key);
     },
     {{Input::KeyRight},
      {Input::KeyDown},
      {Input::KeyLeft},
      {Input::KeyUp},
      {Input::KeyHome},
      {Input::KeyEnd},
      {Input::KeyPageUp},
      {Input::KeyPageDown}}},
    {"SpaceOnTheFocusedButtonIsTheDialogManagers",
     "SPLITINTWO",
     102,
     [](HWND d) { QTest::keyClick(Control(d, 102), Qt::Key_Space); },
     {{Input::KeySpace}}},
    {"AltF4",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::keyClick(Control(d, 101), Qt::Key_F4, Qt::AltModifier); },
     {{Input::Close}}},
    {"CloseButtonOfTheWindow",
     "SPLITINTWO",
     101,
     [](HWND d) {
         // Qt's close must be refused here: it only turns into a Close input, and the window goes
         // when the dialog manager ends the dialog.
         desktop::WindowOf(d)->close();
         EXPECT_TRUE(desktop::WindowOf(d)->isVisible()) << "the window waits for the manager";
     },
     {{Input::Close}}},
    {"MouseClickFocusesThenClicks",
     "SPLITINTWO",
     101,
     [](HWND d) { QTest::mouseClick(Control(d, 102), Qt::LeftButton); },
     {{Input::Focus, 102}, {Input::Click, 102}},
     false},
    {"ListPressSelectsThroughTheModel",
     "CATEGORY",
     1,
     [](HWND d) {
         // The focus starts on control 1, so the press has to give Focus before Select. Row 0 was
         // selected in init and stays current, since the test takes the Select input away before
         // anything handles it.
         auto* list = static_cast<QListWidget*>(Control(d, 101));
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 2));
         EXPECT_EQ(list->currentRow(), 0) << "the selection waits for the dialog manager";
     },
     {{Input::Focus, 101}, {Input::Select, 101, 2}},
     false},
    {"ListDoubleClick",
     "CATEGORY",
     101,
     [](HWND d) {
         // The list has the focus already, so no Focus is expected. The single click gives Select
         // for row 1, and the double-click must add DblClick without a second Select.
         auto* list = static_cast<QListWidget*>(Control(d, 101));
         // as the window system gives it: a click, then the double-click
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
         QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
     },
     {{Input::Select, 101, 1}, {Input::DblClick, 101, 1}}},
    {"ListKeysAndTypedCharactersGoToTheDialogManager",
     "CATEGORY",
     101,
     [](HWND d) {
         QTest::keyClick(Control(d, 101), Qt::Key_Down);
         // Each character becomes a Char input with its case kept: 's' and 'T' arrive as typed,
         // and the capital does not set the shift field.
         QTest::keyClicks(Control(d, 101), "sT");
         QTest::keyClick(Control(d, 101), Qt::Key_End);
         EXPECT_EQ(static_cast<QListWidget*>(Control(d, 101))->currentRow(), 0)
             << "the list waits for the dialog manager";
     },
     {{Input::KeyDown},
      {Input::Char, 0, 0, false, 's'},
      {Input::Char, 0, 0, false, 'T'},
      {Input::KeyEnd}}},
    {"ClickOnTheTextBoxFocusesIt",
     "VIEWER",
     2,
     [](HWND d) {
         // Mouse events of a text box go to its viewport. Unlike a push button, the box gives
         // Focus alone, with no Click after it.
         QTest::mouseClick(static_cast<QPlainTextEdit*>(Control(d, 101))->viewport(),
                           Qt::LeftButton);
     },
     {{Input::Focus, 101}},
     false},
};

class DriverInput : public ::testing::TestWithParam<InputCase> {};

// Opens the case's dialog, sets the focus, performs the action and compares what the driver
// queued. The inputs are taken off the queue and never handed to the dialog manager, so each case
// sees the driver's part alone.
TEST_P(DriverInput, BecomesTheRightInput) {
    const InputCase& c = GetParam();
    DialogScript script;
    script.init = [](HWND dialog) {
        // Control 101 is a push button in SPLITINTWO and a text box in VIEWER, so the list
        // messages are sent only where it really is a list box.
        if (dialog->control(101) && dialog->control(101)->kind == ui::ControlKind::ListBox) {
            for (const char* title : {"First", "Second", "Third"})
                SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
            // Row 0 is the known starting point that the list cases check for after their clicks
            // and keys.
            SendDlgItemMessage(dialog, 101, LB_SETCURSEL, 0, 0);
        }
    };
    script.check = [&](HWND dialog) {
        // The focus is set before the queue is emptied, so an input caused by this call cannot be
        // counted as the action's.
        ui::SetFocusTo(dialog, c.focus);
        desktop::TakeInput();  // whatever showing the window brought
        QWidget* focused = Control(dialog, c.focus);
        EXPECT_EQ(desktop::WindowOf(dialog)->focusWidget(), focused);
        c.act(dialog);
        ExpectInputs(dialog, desktop::TakeInput(), c.want, c.name);
        if (c.focusStays) {
            EXPECT_EQ(desktop::WindowOf(dialog)->focusWidget(), focused) << c.name;
        }
    };
    desktop::RunDialog(c.dialog, nullptr, script);
    EXPECT_TRUE(script.commands.empty()) << "the input went to the test, not to the dialog";
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(KeysAndMouse, DriverInput, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DriverInputRules, ADisabledButtonHasNoMnemonic) {
    DialogScript script;
    script.check = [](HWND dialog) {
        ui::Control* second = dialog->control(102);
        second->enabled = false;
        // Writing to the model's field does not reach the widget by itself; the driver has to be
        // told before the button is greyed.
        ui::CurrentDriver().controlChanged(dialog, *second);
        EXPECT_FALSE(Control(dialog, 102)->isEnabled());
        desktop::TakeInput();
        // The same keys as in the AltMnemonic case, where they click 102; here they must give
        // nothing.
        QTest::keyClick(Control(dialog, 101), Qt::Key_2, Qt::AltModifier);
        ExpectInputs(dialog, desktop::TakeInput(), {}, "Alt+2 with &2nd disabled");
    };
    desktop::RunDialog("SPLITINTWO", nullptr, script);
}

// A read-only text box moves its own caret, line by line, for a screen
// reader to follow; these keys never reach the dialog manager.
TEST(DriverInputRules, TheTextBoxKeepsItsCaretKeys) {
    DialogScript script;
    script.init = [](HWND dialog) { SetDlgItemText(dialog, 101, "one\r\ntwo\r\nthree\r\n"); };
    script.check = [](HWND dialog) {
        ui::SetFocusTo(dialog, 101);
        desktop::TakeInput();
        auto* box = static_cast<QPlainTextEdit*>(Control(dialog, 101));
        // Down goes from "one" to "two", which is block 1 counting from 0, and End goes behind its
        // three letters, position 3.
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_EQ(box->textCursor().blockNumber(), 1);
        EXPECT_EQ(box->textCursor().positionInBlock(), 3);
        ExpectInputs(dialog, desktop::TakeInput(), {}, "caret keys in the text box");
    };
    desktop::RunDialog("VIEWER", nullptr, script);
}

// Page Down moves the selection by as many items as the list shows.
TEST(DriverInputRules, PageDownMovesTheListByTheRowsItShows) {
    DialogScript script;
    script.init = [](HWND dialog) {
        // Enough items to overfill the list, so that a page is shorter than the whole.
        for (int i = 0; i < 40; ++i) {
            std::string item = "Item " + std::to_string(i);
            SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(item.c_str()));
        }
        SendDlgItemMessage(dialog, 101, LB_SETCURSEL, 0, 0);
    };
    script.check = [](HWND dialog) {
        ui::SetFocusTo(dialog, 101);
        desktop::TakeInput();
        auto* list = static_cast<QListWidget*>(Control(dialog, 101));
        // Whole rows only, as the division drops a row cut off at the bottom: a viewport of 100
        // pixels with rows of 16 would give 6, and Page Down would go from row 0 to row 6.
        int shown = list->viewport()->height() / list->sizeHintForRow(0);
        // With a single visible row a page could not be told from one step down.
        ASSERT_GT(shown, 1);
        QTest::keyClick(list, Qt::Key_PageDown);
        // TakeInput has removed the key from the queue, so the test hands it to the dialog manager
        // itself; without this neither the model's selection nor the list's row would move.
        for (const Input& in : desktop::TakeInput()) ui::HandleInput(in);
        EXPECT_EQ(dialog->control(101)->selection, shown);
        EXPECT_EQ(list->currentRow(), shown);
        EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(shown))))
            << "the selected item is scrolled into view";
    };
    desktop::RunDialog("CATEGORY", nullptr, script);
}

TEST(DriverInputRules, TheModelsSelectionReachesTheListWithoutInput) {
    DialogScript script;
    script.init = [](HWND dialog) {
        for (const char* title : {"First", "Second", "Third"})
            SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
    };
    script.check = [](HWND dialog) {
        auto* list = static_cast<QListWidget*>(Control(dialog, 101));
        EXPECT_EQ(list->count(), 3);
        // Nothing was selected in init, so the list must show no current row, even though it has
        // items.
        EXPECT_EQ(list->currentRow(), -1);
        desktop::TakeInput();
        // The change runs from the model to the widget. The driver must not report it back as a
        // Select, which the empty list of inputs at the end proves.
        SendDlgItemMessage(dialog, 101, LB_SETCURSEL, 2, 0);
        EXPECT_EQ(list->currentRow(), 2);
        EXPECT_TRUE(list->item(2)->isSelected());
        SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Fourth"));
        EXPECT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(3)->text(), QString("Fourth"));
        ExpectInputs(dialog, desktop::TakeInput(), {}, "selection set by the program");
    };
    desktop::RunDialog("CATEGORY", nullptr, script);
}

// The dialog manager's loop waits in nextInput for what the user does next.
TEST(DriverInputRules, TheModalLoopWakesForInput) {
    // Uses shown and not check, so that the dialog runs on in its real loop and ends through its
    // own command.
    DialogScript script;
    script.shown = [](HWND dialog) {
        // The click comes from a timer because shown has to return before the loop can wait. The
        // dialog is captured by value, as the callback has returned by the time the timer fires.
        QTimer::singleShot(30,
                           [dialog] { static_cast<QPushButton*>(Control(dialog, 102))->click(); });
        // run on until the click's command ends the dialog
    };
    int result = desktop::RunDialog("SPLITINTWO", nullptr, script);
    // The button's id comes back both as the dialog's result and as the one command recorded, so
    // the click was handled exactly once.
    EXPECT_EQ(result, 102);
    EXPECT_EQ(script.commands, std::vector<int>{102});
}

TEST(DriverInputRules, EscapeAndCloseReachTheProcedureThroughTheLoop) {
    for (bool close : {false, true}) {
        DialogScript script;
        script.shown = [close](HWND dialog) {
            QTimer::singleShot(10, [dialog, close] {
                if (close) {
                    desktop::WindowOf(dialog)->close();
                } else {
                    QTest::keyClick(Control(dialog, 101), Qt::Key_Escape);
                }
            });
        };
        int result = desktop::RunDialog("SPLITINTWO", nullptr, script);
        EXPECT_EQ(result, IDCANCEL);
        // Both ways end in IDCANCEL, but closing the window leaves a -1 in the recorded commands
        // ahead of it, while Escape gives the cancel command directly.
        std::vector<int> want = close ? std::vector<int>{-1, IDCANCEL} : std::vector<int>{IDCANCEL};
        EXPECT_EQ(script.commands, want) << (close ? "Close" : "Escape");
    }
}

// A dialog opened over another is modal to it: its window is owned by the
// owner's, and the disabled owner takes no clicks while it runs.
TEST(DriverInputRules, NestedDialogsAreModalToTheirOwner) {
    // Both scripts live in the test's own scope, as the inner dialog runs from within the outer
    // one's check and both are captured by reference.
    DialogScript inner;
    DialogScript outer;
    outer.check = [&](HWND main) {
        inner.check = [&, main](HWND about) {
            QWidget* aboutWindow = desktop::WindowOf(about);
            // A Qt widget with a parent would normally be drawn inside it; isWindow below makes
            // sure that this one is a window of its own that merely belongs to the parent.
            EXPECT_EQ(aboutWindow->parentWidget(), desktop::WindowOf(main));
            EXPECT_EQ(aboutWindow->windowModality(), Qt::WindowModal);
            EXPECT_TRUE(aboutWindow->isWindow());
            EXPECT_FALSE(main->enabled);
            desktop::TakeInput();
            QTest::mouseClick(Control(main, 201), Qt::LeftButton);
            QTest::keyClick(Control(main, 201), Qt::Key_Return);
            EXPECT_TRUE(desktop::TakeInput().empty()) << "the owner is disabled";
        };
        // Returns only when the inner dialog has ended, so the checks after it see the owner
        // enabled again.
        desktop::RunDialog("ABOUT", main, inner);
        EXPECT_TRUE(main->enabled);
        desktop::TakeInput();
        QTest::mouseClick(Control(main, 201), Qt::LeftButton);
        // A single Click without a Focus before it: control 201 must still have the focus after
        // the inner dialog is gone.
        ExpectInputs(main, desktop::TakeInput(), {{Input::Click, 201}}, "owner enabled again");
    };
    desktop::RunDialog("MAIN", nullptr, outer);
}

}  // namespace
