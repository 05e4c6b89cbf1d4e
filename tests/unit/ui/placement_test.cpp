// Window rectangles from dialog units, owners and frames; the desktop
// window, the screen and moving a window.
#include <gtest/gtest.h>

#include <memory>

#include "ui/dialog_manager.h"
#include "ui_test_support.h"

namespace {

// Checks how dialog units become pixels, and then the window, client and control rectangles of
// dialogs that really run. FramedDriver gives round numbers and a frame with unequal margins,
// while the script driver shows the case without a frame. A driver has to be in place before a
// dialog runs, and UseScript puts the script driver in place of an earlier one. The procedures
// copy the rectangles during WM_INITDIALOG, and the tests compare most of them after the run.
struct UnitCase {
    int units, base, per, pixels;
};

TEST(DialogUnits, RoundLikeMulDiv) {
    // Across, a unit is a quarter of the base width; down, an eighth of the base height, hence per
    // is 4 or 8. Halves go away from zero: 3*6/4 = 4.5 gives 5 and -4.5 gives -5, where plain
    // integer division would give 4 and -4.
    const UnitCase cases[] = {
        {18, 6, 4, 27},  {18, 13, 8, 29},  // 29.25
        {3, 6, 4, 5},                      // 4.5 goes up
        {14, 13, 8, 23},                   // 22.75
        {20, 13, 8, 33},                   // 32.5 goes up
        {-3, 6, 4, -5},                    // away from zero
        {0, 13, 8, 0},   {270, 6, 4, 405}, {160, 13, 8, 260},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::DialogUnitsToPixels(c.units, c.base, c.per), c.pixels)
            << c.units << "*" << c.base << "/" << c.per;
}

// A driver with a frame and its own base units, that presses Escape whenever
// the program waits.
class FramedDriver : public ui::Driver {
  public:
    const char* name() const override { return "framed"; }
    // Makes a dialog unit 2 pixels both ways, 8/4 across and 16/8 down, so expected values are
    // template numbers doubled.
    ui::Size baseUnits(const ui::DialogTemplate&) override { return {8, 16}; }
    ui::Size screenSize() override { return {1024, 768}; }
    // The top margin differs from the others, so a mix-up of edges shows in the results.
    RECT frameMargins(const ui::DialogTemplate&) override { return RECT{4, 22, 4, 4}; }
    void create(HWND) override {}
    void destroy(HWND) override {}
    void show(HWND) override {}
    void move(HWND) override {}
    void captionChanged(HWND) override {}
    void controlChanged(HWND, ui::Control&) override {}
    void focusChanged(HWND) override {}
    void enabledChanged(HWND) override {}
    bool nextInput(ui::Input& in, bool wait) override {
        // A mere poll gets nothing; only a real wait gets Escape. A procedure that never ends its
        // dialog would be given Escape again at the next wait.
        if (!wait) return false;
        in = ui::Input{};
        in.kind = ui::Input::KeyEscape;
        in.window = ui::ActiveDialog();
        return true;
    }
    int messageBox(HWND, const std::string&, const char*, UINT) override { return IDOK; }
    void beep(UINT) override {}
};

void ExpectRect(const RECT& r, int l, int t, int rt, int b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

TEST(Placement, FrameSurroundsTheClientAndOwnedDialogsCountFromTheOwnersClient) {
    uitest::RegisterTestTemplates();
    ui::UseDriver(std::make_unique<FramedDriver>());
    RECT outerWindow{}, outerClient{}, innerWindow{}, innerClient{}, button{};
    static uitest::ProcFn outer;
    // Kept in a variable because the body must install itself again after the nested run has
    // replaced it.
    outer = [&](HWND d, UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_INITDIALOG) {
            outerWindow = d->rect;
            outerClient = d->client;
            button = d->control(11)->rect;
            uitest::SetProc([&](HWND i, UINT m, WPARAM, LPARAM) {
                if (m == WM_INITDIALOG) {
                    innerWindow = i->rect;
                    innerClient = i->client;
                }
                if (m == WM_COMMAND) EndDialog(i, 0);
                return TRUE;
            });
            // Returns only when T2 has ended, so T1 is still in its WM_INITDIALOG all that time
            // and T2 is placed from T1's client area.
            uitest::RunDialog("T2", d);
            uitest::SetProc(outer);
        }
        if (msg == WM_COMMAND && w == IDCANCEL) EndDialog(d, 0);
        return TRUE;
    };
    uitest::SetProc(outer);
    uitest::RunDialog("T1");
    // T1: 10,10 100x80 with 8x16 base units: client 200x160 pixels inside the frame.
    ExpectRect(outerWindow, 20, 20, 228, 206);
    // The window starts at 20,20, and the margins 4 and 22 put the client at 24,42. Adding 200x160
    // gives 224,202, and the right and bottom margins of 4 give the window's 228,206.
    ExpectRect(outerClient, 24, 42, 224, 202);
    // Button 11 at 4,20 30x14, in client coordinates.
    ExpectRect(button, 8, 40, 68, 68);
    // T2 at 20,30 from T1's client area.
    ExpectRect(innerWindow, 64, 102, 272, 288);
    // T2's window starts at 24 + 20*2 = 64 and 42 + 30*2 = 102, counted from T1's client corner
    // and not from its frame; its own margins then lead to 68,124.
    ExpectRect(innerClient, 68, 124, 268, 284);
}

TEST(Placement, ScriptDriverHasNoFrameAndFixedBaseUnits) {
    uitest::UseScript("key escape");
    RECT window{}, client{}, button{};
    uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG) {
            window = d->rect;
            client = d->client;
            button = d->control(11)->rect;
        }
        if (msg == WM_COMMAND) EndDialog(d, 0);
        return TRUE;
    });
    uitest::RunDialog("T1");
    ExpectRect(window, 15, 16, 165, 146);
    // Without a frame both rectangles agree. With base units 6x13 the corner is 10*6/4 = 15 and
    // 16.25, rounded to 16; the size is 150x130.
    ExpectRect(client, 15, 16, 165, 146);
    // Position and size are rounded apart: the top 32.5 becomes 33 and the height 22.75 becomes
    // 23, so the bottom is 56.
    ExpectRect(button, 6, 33, 51, 56);
}

TEST(Placement, DesktopIsTheScreen) {
    uitest::RegisterTestTemplates();
    ui::UseDriver(std::make_unique<FramedDriver>());
    HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(desktop->desktop);
    RECT r{};
    EXPECT_TRUE(GetWindowRect(desktop, &r));
    ExpectRect(r, 0, 0, 1024, 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(GetWindow(desktop, GW_OWNER), nullptr);
    // The desktop can't be moved, even with flags that are fine for a dialog.
    EXPECT_FALSE(SetWindowPos(desktop, desktop, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    uitest::UseScript("");
    // The desktop is asked for again after the change of driver, and its size follows the new
    // driver's screen.
    EXPECT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
    ExpectRect(r, 0, 0, 640, 480);
}

TEST(Placement, SetWindowPosWithNoSizeMovesOnly) {
    uitest::RegisterTestTemplates();
    ui::UseDriver(std::make_unique<FramedDriver>());
    RECT before{}, after{}, client{};
    uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG) {
            GetWindowRect(d, &before);
            // The two flags make the call ignore the zero size and the window passed for the
            // stacking order. The negative x is kept, not pulled back onto the screen.
            EXPECT_TRUE(SetWindowPos(d, d, -30, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
            GetWindowRect(d, &after);
            client = d->client;
        }
        if (msg == WM_COMMAND) EndDialog(d, 0);
        return TRUE;
    });
    uitest::RunDialog("T1");
    ExpectRect(after, -30, 400, -30 + (before.right - before.left),
               400 + (before.bottom - before.top));
    // The client moves along with the frame: -30 + 4 = -26 and 400 + 22 = 422, still 200x160.
    ExpectRect(client, -26, 422, -26 + 200, 422 + 160);
}

TEST(Placement, OwnerlessAndDesktopOwnedDialogsHaveNoOwner) {
    // One Escape for each of the two dialogs, as each waits once.
    uitest::UseScript("key escape\nkey escape");
    std::vector<HWND> owners;
    uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) {
        // A dialog run with the desktop as owner must report null here, just like one run with no
        // owner.
        if (msg == WM_INITDIALOG) owners.push_back(GetWindow(d, GW_OWNER));
        if (msg == WM_COMMAND) EndDialog(d, 0);
        return TRUE;
    });
    uitest::RunDialog("T1");
    uitest::RunDialog("T1", GetDesktopWindow());
    EXPECT_EQ(owners, (std::vector<HWND>{nullptr, nullptr}));
}

}  // namespace
