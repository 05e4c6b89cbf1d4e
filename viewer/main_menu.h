// The main menu MAIN: twelve category buttons, About and four music buttons.
#pragma once

#include "core/wintypes.h"

inline constexpr int kAboutId = 102;
inline constexpr int kFirstCategoryId = 201;  // category k is button 200 + k
inline constexpr int kLastCategoryId = 212;
inline constexpr int kPreviousTrackId = 501;
inline constexpr int kStopId = 502;
inline constexpr int kPlayId = 503;
inline constexpr int kNextTrackId = 504;

BOOL MainMenuProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// The procedure of ABOUT and SPLITINTWO: the first command ends the dialog
// with its id; Close ends it with 2.
BOOL SimpleDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs a modal dialog with its procedure made callable around the run.
int RunDialog(const char* templateName, HWND owner, DLGPROC proc);
