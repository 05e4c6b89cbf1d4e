// One reading of the sample issue on the desktop, done inside the reader with
// real Qt input: a timer that fires in the dialog manager's modal loops finds
// the active dialog's window, notes what it shows and clicks its widgets.
//
// The walk: the welcome text (Ok), MAIN "Articles", its intro page (Cancel),
// MAIN "Solutions", the article list (double-click "Orbital Courier level
// codes"), the article (Go back), the list (Cancel), MAIN (Alt+F4), the
// farewell text (Ok).
#pragma once

#include <string>

namespace reading {

// Runs the reader in the current folder (an issue) with the desktop driver
// and the walk; never comes back. Each step writes one JSON line to the
// observations file: what the active window showed before the step acted on
// it ("step", "template", "title", "focus", "buttons", "labels", "items",
// "row", "text", "ink", "active"), or "error" when the step did not happen in time, in
// which case the program ends with exit code 3. With a screenshot folder, the
// welcome text, the intro page, the article list and the article are saved
// there as welcome.png, intro.png, category.png and viewer.png.
// With keyboard, the keyboard walk instead (reading_walk.cpp): every category
// of the sample issue with keys alone, a print among them; its steps note no
// screenshots.
[[noreturn]] void RunWalk(const std::string& observations, const std::string& screenshots,
                          bool keyboard = false);

}  // namespace reading
