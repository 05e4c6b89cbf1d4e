// What assistive technology calls a dialog's control: a name registered for
// it (accessible_names.h); else a push button, group box or static text its
// text without the '&' of its mnemonic; a list box or edit box the caption of
// its dialog (the list's category, the text's title); an icon the name
// registered for its icon resource; a frame nothing.
#pragma once

#include <string>

#include "ui/window.h"

namespace ui {

std::string ControlAccessibleName(HWND dialog, const Control& control);

// A control text without its mnemonic markers: "&Ok" -> "Ok", "A && B" -> "A & B".
std::string WithoutMnemonic(const std::string& text);

}  // namespace ui
