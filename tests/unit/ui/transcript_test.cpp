// What the dialog manager writes to the transcript: dialogs as they are first
// shown, their ends, message boxes with their answers, and beeps.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <memory>
#include <ostream>

#include "ui/script/script_driver.h"
#include "ui_test_support.h"

namespace {

// Reads a string field as UTF-8. A missing key, a null and an empty string all come back as "", so
// tests that care about the difference look at the QJsonValue itself.
std::string S(const QJsonObject& o, const char* k) {
    return o.value(k).toString().toStdString();
}

// Everything the procedure changes in WM_INITDIALOG must already be in the event, and what the
// script does afterwards must not.
TEST(Transcript, DialogEventShowsTheDialogAsFirstShown) {
    // The selection is there to show that it comes too late for the event. Escape then arrives as
    // IDCANCEL, though T4 has no button with that id, and ends the dialog with 3.
    uitest::UseScript("select 40 1\nkey escape");
    uitest::TranscriptMark mark;
    uitest::SetProc([](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_INITDIALOG) {
            SetWindowText(d, "Caf\xe9 \x7f");  // Windows-1252 bytes
            SetDlgItemText(d, 30, "line\r\n");
            for (const char* s : {"b", "a"})
                SendDlgItemMessage(d, 40, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            // The flags make the call ignore the zero size and the window given for the order, so
            // only the position changes. T4 itself stands at 0, 0, so the 100 and 50 in the event
            // can only come from here.
            SetWindowPos(d, d, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            return TRUE;
        }
        if (msg == WM_COMMAND && w == IDCANCEL) EndDialog(d, 3);
        return TRUE;
    });
    EXPECT_EQ(uitest::RunDialog("T4"), 3);
    auto shown = mark.events("dialog");
    ASSERT_EQ(shown.size(), 1u);
    const QJsonObject& e = shown[0];
    EXPECT_EQ(S(e, "template"), "T4");
    EXPECT_EQ(S(e, "caption"), "Caf\u00e9 \x7f");
    EXPECT_TRUE(e.value("owner").isNull());
    EXPECT_EQ(e.value("x").toInt(), 100);
    EXPECT_EQ(e.value("y").toInt(), 50);
    EXPECT_EQ(e.value("w").toInt(), 180);  // 120 units * 6 / 4
    EXPECT_EQ(e.value("h").toInt(), 146);  // 90 units * 13 / 8 = 146.25
    EXPECT_EQ(e.value("focus").toInt(), 30);
    QJsonArray controls = e.value("controls").toArray();
    ASSERT_EQ(controls.size(), 4);
    QJsonObject edit = controls[0].toObject(), list = controls[1].toObject(),
                icon = controls[2].toObject();
    EXPECT_EQ(edit.value("id").toInt(), 30);
    EXPECT_EQ(S(edit, "class"), "EDIT");
    EXPECT_EQ(S(edit, "text"), "line\r\n");
    EXPECT_FALSE(edit.contains("items"));
    EXPECT_EQ(S(list, "class"), "LISTBOX");
    // The items went in as b, a; T4's list box has LBS_SORT, so they are listed as a, b.
    EXPECT_EQ(list.value("items").toArray(), (QJsonArray{"a", "b"}));
    EXPECT_EQ(list.value("sel").toInt(), -1);  // the selection comes after the dialog is shown
    EXPECT_EQ(S(icon, "text"), "ICON_9");
    EXPECT_EQ(icon.value("id").toInt(), -1);

    auto ended = mark.events("enddialog");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(S(ended[0], "template"), "T4");
    EXPECT_EQ(ended[0].value("result").toInt(), 3);
}

// The first press opens T2 from inside T1's procedure, Escape ends T2, and the last press ends T1.
// T2 answers WM_INITDIALOG with FALSE and sets no focus itself, hence the null focus in its event.
TEST(Transcript, OwnedDialogNamesItsOwnerAndHasNoFocusWhenInitSaysSo) {
    uitest::UseScript("press 11\nkey escape\npress 12");
    uitest::TranscriptMark mark;
    // Static, so that the lambda can name it without a capture and put itself back as the
    // procedure.
    static uitest::ProcFn outer;
    outer = [](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_COMMAND && w == 11) {
            // There is one procedure for all dialogs, so while T2 is up it serves T1 as well.
            uitest::SetProc([](HWND i, UINT m, WPARAM, LPARAM) {
                if (m == WM_COMMAND) EndDialog(i, 0);
                return m == WM_INITDIALOG ? FALSE : TRUE;
            });
            uitest::RunDialog("T2", d);
            // Must come back before T1 gets its next command, or the press of 12 would reach T2's
            // procedure and not the test for it below.
            uitest::SetProc(outer);
        }
        if (msg == WM_COMMAND && w == 12) EndDialog(d, 0);
        return TRUE;
    };
    uitest::SetProc(outer);
    uitest::RunDialog("T1");
    auto shown = mark.events("dialog");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(S(shown[1], "template"), "T2");
    EXPECT_EQ(S(shown[1], "owner"), "T1");
    EXPECT_TRUE(shown[1].value("focus").isNull());
    // Index 3 is list box 20, after the label and two buttons of T1. It has no items, so nothing
    // is selected.
    QJsonArray list = shown[0].value("controls").toArray();
    EXPECT_EQ(list[3].toObject().value("sel").toInt(), -1);
}

// A box to show, the word the script answers it with, and the result and names expected from that.
// A null caption is a case of its own.
struct BoxCase {
    const char* name;
    UINT style;
    const char* caption;
    const char* answer;  // script word
    int result;
    const char* button;
    std::vector<std::string> styleNames;
};
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageBoxes : public testing::TestWithParam<BoxCase> {};

// The box opens from WM_INITDIALOG, so the script's first line answers it; Escape then sends the
// command that closes the dialog.
TEST_P(MessageBoxes, GoThroughTheDriverWithTheirEvents) {
    const BoxCase& c = GetParam();
    uitest::UseScript(std::string("answer ") + c.answer + "\nkey escape");
    uitest::TranscriptMark mark;
    int answer = 0;
    uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG) {
            answer = MessageBox(d, "Output to \xe9?", c.caption, c.style);
        }
        if (msg == WM_COMMAND) EndDialog(d, 0);
        return TRUE;
    });
    uitest::RunDialog("T1");
    EXPECT_EQ(answer, c.result);
    auto boxes = mark.events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(S(boxes[0], "owner"), "T1");
    EXPECT_EQ(S(boxes[0], "text"), "Output to \u00e9?");
    // A box without a caption must be written as JSON null. S would turn that into an empty
    // string, so the value is tested directly.
    if (c.caption)
        EXPECT_EQ(S(boxes[0], "caption"), c.caption);
    else
        EXPECT_TRUE(boxes[0].value("caption").isNull());
    std::vector<std::string> names;
    for (auto v : boxes[0].value("style").toArray()) names.push_back(v.toString().toStdString());
    // Compares the order of the names as well: the buttons come first, then the icon, then the
    // modality.
    EXPECT_EQ(names, c.styleNames);
    auto answers = mark.events("answer");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(S(answers[0], "button"), c.button);
    // The box comes up before the dialog is shown.
    auto all = mark.events();
    // The third event is read below, so there must be at least three.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(S(all[0], "ev"), "messagebox");
    EXPECT_EQ(S(all[2], "ev"), "dialog");
}

// MB_OK is 0 and still has to appear by name, so the names cannot come from testing single bits
// alone.
const BoxCase kBoxes[] = {
    {"OkStop", MB_OK | MB_ICONHAND, "Unusual Error", "ok", IDOK, "IDOK", {"MB_OK", "MB_ICONHAND"}},
    {"YesNoYes",
     MB_YESNO | MB_ICONQUESTION,
     "Print",
     "yes",
     IDYES,
     "IDYES",
     {"MB_YESNO", "MB_ICONQUESTION"}},
    {"YesNoNo",
     MB_YESNO | MB_ICONQUESTION,
     "Print",
     "no",
     IDNO,
     "IDNO",
     {"MB_YESNO", "MB_ICONQUESTION"}},
    {"NoCaptionSystemModal",
     MB_OK | MB_ICONHAND | MB_SYSTEMMODAL,
     nullptr,
     "ok",
     IDOK,
     "IDOK",
     {"MB_OK", "MB_ICONHAND", "MB_SYSTEMMODAL"}},
};
INSTANTIATE_TEST_SUITE_P(Table, MessageBoxes, testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// The script driver, but it notes the owner's state when a box comes up.
class OwnerWatchingDriver : public ui::Driver {
  public:
    // Wraps a real script driver; apart from the name and the note taken in messageBox, the calls
    // go straight through, so the dialogs behave as under the script driver itself.
    explicit OwnerWatchingDriver(std::string script)
        : inner_(ui::MakeScriptDriver(std::move(script), settings::Screen{640, 480})) {}
    const char* name() const override { return "watching"; }
    ui::Size baseUnits(const ui::DialogTemplate& t) override { return inner_->baseUnits(t); }
    ui::Size screenSize() override { return inner_->screenSize(); }
    RECT frameMargins(const ui::DialogTemplate& t) override { return inner_->frameMargins(t); }
    void create(HWND w) override { inner_->create(w); }
    void destroy(HWND w) override { inner_->destroy(w); }
    void show(HWND w) override { inner_->show(w); }
    void move(HWND w) override { inner_->move(w); }
    void captionChanged(HWND w) override { inner_->captionChanged(w); }
    void controlChanged(HWND w, ui::Control& c) override { inner_->controlChanged(w, c); }
    void focusChanged(HWND w) override { inner_->focusChanged(w); }
    void enabledChanged(HWND w) override { inner_->enabledChanged(w); }
    bool nextInput(ui::Input& in, bool wait) override { return inner_->nextInput(in, wait); }
    // The note has to be taken before the call is passed on, since that returns only once the box
    // has been answered. A box without an owner counts as not enabled.
    int messageBox(HWND owner, const std::string& text, const char* caption, UINT style) override {
        ownerEnabledAtBox = owner && owner->enabled;
        return inner_->messageBox(owner, text, caption, style);
    }
    void beep(UINT type) override { inner_->beep(type); }
    // Static because the test hands the driver over to UseDriver and keeps no pointer to it. It
    // starts as true, so the test can find false only if a box really came up.
    static inline bool ownerEnabledAtBox = true;

  private:
    std::unique_ptr<ui::Driver> inner_;
};

// Looks at the owner at two moments: from the driver as the box comes up, and from the dialog
// procedure right after MessageBox returns. The templates are registered by hand because UseScript
// would install the plain driver.
TEST(MessageBoxOwner, IsDisabledWhileTheBoxIsUpAndEnabledAfter) {
    uitest::RegisterTestTemplates();
    ui::UseDriver(std::make_unique<OwnerWatchingDriver>("press 11\nanswer ok\nkey escape"));
    bool enabledAfter = false;
    uitest::SetProc([&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_COMMAND && w == 11) {
            MessageBox(d, "x", "y", MB_OK);
            enabledAfter = IsWindowEnabled(d);
        }
        if (msg == WM_COMMAND && w == IDCANCEL) EndDialog(d, 0);
        return TRUE;
    });
    uitest::RunDialog("T1");
    EXPECT_FALSE(OwnerWatchingDriver::ownerEnabledAtBox);
    EXPECT_TRUE(enabledAfter);
}

TEST(Transcript, BeepIsWritten) {
    // An empty script is enough, as no dialog runs and nothing waits for input.
    uitest::UseScript("");
    uitest::TranscriptMark mark;
    MessageBeep(0);
    MessageBeep(MB_ICONHAND);
    auto beeps = mark.events("beep");
    ASSERT_EQ(beeps.size(), 2u);
    EXPECT_EQ(beeps[0].value("type").toInt(), 0);
    EXPECT_EQ(beeps[1].value("type").toInt(), static_cast<int>(MB_ICONHAND));
}

}  // namespace
