// The interface between the dialog manager and a driver. A driver only
// creates and draws windows, feeds the user's input, shows message boxes and
// reports its screen; everything a dialog does with that input (focus, Enter,
// Escape, Close, default handling, modal nesting) is the dialog manager's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/window.h"

namespace ui {

struct Size {
    int cx = 0;
    int cy = 0;
};

// One piece of user input, aimed at a window of the program.
struct Input {
    enum Kind {
        Click,     // a push button was clicked (id)
        Select,    // list box item clicked (id, index)
        DblClick,  // list box item double-clicked (id, index)
        KeyEnter,
        KeyEscape,
        KeyTab,      // Tab; backwards with shift
        Close,       // the window menu's Close command (Alt+F4)
        Focus,       // the user put the focus on a control (id) by mouse
        Char,        // a character typed (ch, Windows-1252) for the focused control
        Key,         // a key the dialog's procedure gets as WM_KEYDOWN (key, shift, ctrl)
        EditText,    // the driver's own edit box now holds text (id, text)
        TextSelect,  // the user selected characters index..end of edit box id
        WindowMenu,  // an item (id) of the window menu that the dialog added
        // The arrow, paging and space keys of the dialog keyboard (dialog_keys.h).
        KeyUp,
        KeyDown,
        KeyLeft,
        KeyRight,
        KeyHome,
        KeyEnd,
        KeyPageUp,
        KeyPageDown,
        KeySpace,
    };
    Kind kind = Click;
    HWND window = nullptr;
    int id = 0;
    int index = 0;
    bool shift = false;
    bool ctrl = false;
    unsigned char ch = 0;
    WPARAM key = 0;
    int end = 0;
    std::string text;  // Windows-1252 bytes
};

// What a driver does not need, it leaves to the defaults, which do nothing:
// a driver without a screen of its own (the script driver) gives only its
// sizes, its windows, its input and its message boxes.
class Driver {
  public:
    virtual ~Driver() = default;
    virtual const char* name() const = 0;

    // Pixels of 4 horizontal and 8 vertical dialog units (the dialog font's
    // average character width and height).
    virtual Size baseUnits(const DialogTemplate& tmpl) = 0;
    virtual Size screenSize() = 0;
    // What the window frame adds around the client area: left, top (caption
    // included), right, bottom. None by default.
    virtual RECT frameMargins(const DialogTemplate&) { return RECT{}; }

    // Builds the native window for a dialog whose model is complete (controls
    // with their pixel rectangles), hidden.
    virtual void create(HWND window) = 0;
    virtual void destroy(HWND window) = 0;
    virtual void show(HWND) {}
    virtual void move(HWND) {}  // window->rect changed
    virtual void captionChanged(HWND) {}
    virtual void controlChanged(HWND, Control&) {}  // text, items, selection, enabled
    virtual void focusChanged(HWND) {}
    virtual void enabledChanged(HWND) {}

    // The next piece of user input. With wait, blocks until there is one (the
    // script driver ends the program with "script-end" when its script is
    // used up); without, gives false at once when none is waiting.
    virtual bool nextInput(Input& input, bool wait) = 0;

    // How many items of a list box one page shows, as the driver draws it; 0
    // leaves it to the dialog manager's rule (lines of the dialog font).
    virtual int visibleListItems(HWND, const Control&) { return 0; }

    // A modal message box; gives IDOK, IDYES or IDNO.
    virtual int messageBox(HWND owner, const std::string& text, const char* caption,
                           UINT style) = 0;
    virtual void beep(UINT) {}

    // The folder chooser, opened in start and offering the recent folders
    // (or archives) first; notice, when not empty, says why the last choice
    // was refused. With titles (one for each recent entry), the entries are
    // the issues of one archive, offered by their titles. Gives the folder or
    // file chosen, or nothing when the user cancelled (so does a driver
    // without a chooser).
    virtual std::optional<std::string> chooseFolder(const std::string& /*start*/,
                                                    const std::vector<std::string>& /*recent*/,
                                                    const std::string& /*notice*/,
                                                    const std::vector<std::string>& /*titles*/) {
        return std::nullopt;
    }
};

// The driver in use, chosen once from GLIMMORA_DRIVER in the driver table.
// Whenever the table makes a driver or is given one, the message boxes and
// beeps of message_box.h go through the driver from then on.
Driver& CurrentDriver();
// For tests: use this driver from now on.
void UseDriver(std::unique_ptr<Driver> driver);

}  // namespace ui
