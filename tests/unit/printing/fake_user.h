// The few windowing operations that the print command and the abort procedure
// call, played by the tests: the text box's text, and a message queue whose
// messages run a callback when dispatched.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/user.h"

namespace fake_ui {
extern std::string TextBox;            // what GetDlgItemText gives for control 101
extern std::vector<int> TextRequests;  // the sizes GetDlgItemText was asked for
extern std::vector<MSG> Queue;         // messages waiting for PeekMessage
extern std::function<void(const MSG&)> OnDispatch;
extern int Peeks;  // PeekMessage calls
void Reset();
}  // namespace fake_ui
