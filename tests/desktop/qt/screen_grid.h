// The program's windows as an X server (or the offscreen platform) shows
// them, read back as a grid of window pixels, and the helpers of the tests
// that act on an X server with real clicks (xdotool).
#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace screen {

// The colours of the look, one letter each: blacK, White, Face, Dark grey,
// Navy (a list's selection, the active caption); '?' for any other.
char Letter(QRgb rgb);

// The window as it is on the screen, in window pixels: each square of
// scale x scale screen pixels must be of one colour ('#' where it is not).
struct Grid {
    int scale = 1;
    std::vector<std::string> rows;
    int badSquares = 0;

    std::string row(const QRect& r, int y) const;
    std::string column(const QRect& r, int x) const;
};

// Grabs the window (saved as SCREENSHOT_DIR/pixels-NAME-PLATFORM-SCALEx.png).
Grid GrabGrid(QWidget* window, const char* name);

// Whether the tests run on an X server (the offscreen platform draws no
// caption of its own).
bool OnX();

// The X server's pixel of a point of a window.
QPoint OnScreen(QWidget* window, QPoint at);

// Runs xdotool with these arguments; its exit code.
int Xdotool(const std::string& args);
std::string At(QPoint p);
// Moves the pointer to an X server's pixel and clicks there as xdotool's
// arguments say ("click 1"); xdotool's exit code.
int ClickAt(QPoint onScreen, const std::string& click);

// The window menu that is open, or null.
QMenu* VisibleMenu();

// Pretends that a window manager runs: the root window names itself as the
// manager's check window, as a manager that follows the common conventions
// names its own.
struct FakeWindowManager {
    FakeWindowManager();
    ~FakeWindowManager();
    FakeWindowManager(const FakeWindowManager&) = delete;
    FakeWindowManager& operator=(const FakeWindowManager&) = delete;
    bool ok = false;
};

// Where the client area starts inside a window that draws its own caption.
constexpr int kCaptionLeft = 4, kCaptionTop = 23;

// Checks the frame and caption bar that a window draws itself around its
// client area, in whole window pixels and the active window's colours: the outer black line, the
// band in the caption colour, the inner line, the caption bar (the grey menu
// box with its bar, the window's title centred in white on dark blue in the
// bold dialog font) and the line below it.
void ExpectOwnCaption(QWidget* window, const Grid& grid);

}  // namespace screen
