// Running the program's dialogs in the desktop driver for a test: each
// dialog runs in the real dialog manager with a test procedure that acts on
// it once it is shown.
#pragma once

#include <QImage>
#include <QMessageBox>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "ui/driver.h"
#include "ui/user.h"
#include "ui/window.h"

namespace desktop {

struct DialogScript {
    // Before the dialog is first shown (WM_INITDIALOG).
    std::function<void(HWND)> init;
    // Once it is shown; the dialog then ends.
    std::function<void(HWND)> check;
    // Instead of check: once it is shown; the dialog then runs on until a
    // command ends it (endOnCommand) or a Close does.
    std::function<void(HWND)> shown;
    bool endOnCommand = true;
    // What reached the dialog procedure: WM_COMMAND ids, and -1 for WM_CLOSE.
    std::vector<int> commands;
};

// Runs the named template as a modal dialog (owner may be null).
int RunDialog(const char* name, HWND owner, DialogScript& script);

// The widget of a control of a running dialog, and the dialog's own window.
QWidget* WidgetOf(HWND dialog, int index);
QWidget* WindowOf(HWND dialog);

// Whatever input the driver has collected by now, events processed first.
std::vector<ui::Input> TakeInput();

// Calls act once a message box is the active modal window with the focus in
// it: the box comes in its own time on a loaded machine, so the test waits
// for it instead of a fixed time. A box that does not come within twenty
// seconds fails the test and ends the program (the box's modal loop would
// wait for ever).
void WhenMessageBoxIsUp(std::function<void(QMessageBox*)> act);

// Writes a screenshot of the dialog's client area to the build folder.
QImage Screenshot(HWND dialog, const std::string& name);

}  // namespace desktop
