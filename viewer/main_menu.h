// The main menu MAIN: twelve category buttons, About and four music buttons.
#pragma once

#include "core/wintypes.h"

inline constexpr int kAboutId = 102;
inline constexpr int kCategoryButtonBase = 200;  // category k is button 200 + k
inline constexpr int kFirstCategoryId = kCategoryButtonBase + 1;
inline constexpr int kLastCategoryId = kCategoryButtonBase + 12;
inline constexpr int kPreviousTrackId = 501;
inline constexpr int kStopId = 502;
inline constexpr int kPlayId = 503;
inline constexpr int kNextTrackId = 504;

BOOL MainMenuProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
