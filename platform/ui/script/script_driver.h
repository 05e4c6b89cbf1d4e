// The script driver: runs the dialogs without a display. The user's actions
// come from a script, one a line ('#' starts a comment, blank lines are
// skipped), each acting on the active window (the topmost dialog or message
// box):
//
//   press ID            click push button ID
//   select ID INDEX     click item INDEX (from 0) of list box ID
//   dblclick ID INDEX   double-click that item
//   key enter | key escape | key tab | key shift+tab
//   key up | key down | key left | key right | key home | key end
//   key pageup | key pagedown | key space
//   type TEXT           the characters of TEXT (UTF-8 in the script, taken
//                       as written up to the line's end or a '#'), typed one
//                       by one into the focused control
//   close               the window menu's Close command
//   answer ok | answer yes | answer no   end the message box with that button
//   choose PATH         answer the folder chooser with the folder PATH
//                       (close cancels it)
//
// A message box also takes the keys of its buttons: left, right, up, down,
// tab and shift+tab move the focus between Yes and No (going round), enter
// and space press the focused button, escape ends an OK box.
//
// Actions are taken only while the program waits for input (a dialog's
// message loop, a message box); polling for input without waiting gets none.
// Dialog base units are fixed at 6 x 13 pixels and windows have no frame.
//
// Exit codes of the driver:
//   125  the program waits for input and the script has no action left
//        ({"ev":"script-end"} is written first);
//   124  an action does not fit what is on the screen: a missing or disabled
//        control, an item index out of range, an answer while no box is up or
//        one the box does not offer, a dialog action while the folder chooser
//        is up, a dialog action while a box is up, an unknown action, text
//        that Windows-1252 cannot hold, a message box that comes up while a
//        'type' is not done, or a script file that cannot be read
//        ({"ev":"error"} with a text naming the script line is written first).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/settings.h"
#include "ui/driver.h"

namespace ui {

inline constexpr int kScriptEndExitCode = 125;
inline constexpr int kScriptErrorExitCode = 124;
// The largest script file read; the script must be a regular file.
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;

// A script driver on the given script text and screen.
std::unique_ptr<Driver> MakeScriptDriver(std::string script, settings::Screen screen);
// The script driver of the settings: GLIMMORA_SCRIPT (none: no actions) and
// GLIMMORA_SCREEN.
std::unique_ptr<Driver> MakeScriptDriverFromSettings();

}  // namespace ui
