// The ui layer's model of the program's windows: a dialog and its controls as
// the dialog manager keeps them. Drivers draw this model and report the
// user's input; the state (texts, items, selection, focus, enabled) lives here.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog_template.h"
#include "ui/user.h"

namespace ui {

struct Control {
    const ControlTemplate* tmpl = nullptr;
    int id = -1;
    ControlKind kind = ControlKind::Static;
    RECT rect;                       // client coordinates, pixels
    std::string text;                // Windows-1252 bytes
    std::vector<std::string> items;  // list box items
    int selection = -1;              // list box selection, -1 for none
    int limit = 30000;               // edit typing limit (EM_LIMITTEXT)
    int selStart = 0;                // edit selection, characters of text
    int selEnd = 0;
    bool itemsChanged = false;  // list items changed since the program last waited
    bool enabled = true;
    void* native = nullptr;  // the driver's widget

    bool editable() const;  // an edit control that the user types into
};

struct MenuItem {
    int id = 0;
    std::string text;  // Windows-1252 bytes
};

}  // namespace ui

struct WindowObj {
    bool desktop = false;
    const ui::DialogTemplate* tmpl = nullptr;
    std::string caption;  // Windows-1252 bytes
    HWND owner = nullptr;
    RECT rect;    // the window's rectangle on the screen, pixels
    RECT client;  // the client area on the screen, pixels
    std::vector<ui::Control> controls;
    std::vector<ui::MenuItem> windowMenu;  // items added above the window menu's Close
    int focusId = 0;                       // control with the focus, 0 for none
    int defId = 0;  // the default push button set by DM_SETDEFID, 0: the template's
    bool enabled = true;
    bool shown = false;
    bool ended = false;
    int result = 0;
    DLGPROC proc = nullptr;
    void* native = nullptr;  // the driver's window

    ui::Control* control(int id);
    const ui::Control* control(int id) const;
};
