// The FIND dialog and the keys of find: Ctrl+F (and the "Find..." item of
// MAIN's window menu) opens FIND over the dialog it is pressed in; FIND lists
// the texts of the issue that hold the typed words and opens the chosen one
// as its category would, with the first matching line selected; F3 and
// Shift+F3 in a text dialog select the next and the previous match of the
// last words found, going round with a beep.
#pragma once

#include <string>
#include <vector>

#include "core/wintypes.h"

inline constexpr int kFindWordsId = 101;
inline constexpr int kFindListId = 102;
inline constexpr int kFindOpenId = 103;
inline constexpr int kFindMenuId = 0x0F10;  // MAIN's window menu item "Find..."

// Which dialog gives find its keys: MAIN (which also gets the window menu
// item), another dialog with no text box, or a text dialog (F3, Shift+F3).
enum class FindHost { Menu, Other, TextBox };

// Called first by the procedures of MAIN, INTRO, CATEGORY and the text
// dialogs with every message; TRUE when find has handled it.
BOOL HandleFindMessage(HWND dialog, UINT msg, WPARAM wParam, FindHost host);

// Runs FIND owned by the dialog given.
void ShowFindDialog(HWND owner);
BOOL FindDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The words of the last search (case-folded), which F3 looks for.
extern std::vector<std::string> FindWords;
