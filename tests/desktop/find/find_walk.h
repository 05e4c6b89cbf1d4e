// Find in the sample issue on the desktop, done inside the reader with real
// Qt keys: a timer that fires in the dialog manager's modal loops acts on the
// active dialog once it shows what the step waits for.
//
// The walk: the welcome text (Ok), MAIN (Ctrl+F), FIND (types "level" into
// the edit box, Enter), the list of matches (Down, Down, Enter), the article
// with the match selected (F3, Shift+F3, Shift+F3, Escape), FIND (Escape),
// MAIN (Alt+F4), the farewell text (Ok).
#pragma once

#include <string>

namespace findwalk {

// Runs the reader in the current folder (an issue) with the desktop driver
// and the walk; never comes back. Each step writes one JSON line to the
// observations file with what the active window showed before the step acted
// ("step", "template", "title", "focus", "edit", "items", "row", "selected",
// "selStart"), or "error" when the step did not come in time (exit code 3).
// With a screenshot folder, FIND with its matches is saved there as find.png.
[[noreturn]] void RunWalk(const std::string& observations, const std::string& screenshots);

}  // namespace findwalk
