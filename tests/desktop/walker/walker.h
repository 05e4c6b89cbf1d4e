// A walk through the reader on the desktop driver, done inside the reader
// with real Qt input: a timer that fires in the dialog manager's modal loops
// finds the active dialog's window, notes what it shows (one JSON line a step
// in the notes file) and acts on it.
//
// A step acts once its dialog (or a message box) is the active modal window,
// is not the window the step before acted on (every action opens or ends a
// dialog; a step that waits for something of its own may act on the same
// window again), and shows what the step waits for. The window is followed
// with a QPointer: a new dialog may well get the address of one that has just
// ended. A step that does not come in time, or a reader that does not end
// after the last step, ends the program with exit code 3 and a note with
// "error".
#pragma once

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace walker {

// The template of a step whose window is a message box rather than a dialog.
inline constexpr const char* kMessageBox = "MESSAGEBOX";

struct Step {
    std::string name;
    std::string tmpl;  // the dialog's template, or kMessageBox
    // What the window must show before the step acts (null: anything).
    std::function<bool(QWidget*)> ready;
    std::function<void(QWidget*)> act;
};

struct Walk {
    std::string name;  // for its messages: "reading walk"
    std::vector<Step> steps;
    // Adds to a step's note what the window shows; "step", "template" and
    // "active" are the walker's own.
    std::function<void(QWidget* window, QJsonObject& note)> observe;
    // Whether a step waits for its window to be the active window. Otherwise
    // a window that stays inactive for a second is acted on all the same (its
    // note says "active": false).
    bool waitForActive = false;
};

// An action on the step's window for a later tick, one a tick, before the
// next step: keys typed one at a time, each reaching the window as the one
// before it left it.
void Later(std::function<void(QWidget*)> action);

// The widget of the window that has the focus, or the window itself.
QWidget* FocusIn(QWidget* window);

// Clicks the window's push button of that text; a step without one fails.
void ClickButton(QWidget* window, const char* text);

// Ends the walk with a note that it failed at the current step.
[[noreturn]] void Fail(const std::string& what);

// Runs the reader in the current folder (an issue) with the desktop driver
// and the walk, the notes into the file; never comes back.
[[noreturn]] void Run(const std::string& notes, Walk walk);

}  // namespace walker
