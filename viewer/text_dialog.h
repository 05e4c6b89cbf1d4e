// The text viewer dialogs: the welcome and farewell texts (WELCOMEANDLAST)
// and every article and show-only category (VIEWER), read-only in a large
// text box with a Print button.
#pragma once

#include <string_view>

#include "core/fixed_text.h"
#include "core/wintypes.h"
#include "viewer/issue/article_text.h"
#include "viewer/issue/captions.h"

inline constexpr int kTextBoxId = 101;
inline constexpr int kPrintId = 103;

extern ShortText TextDialogFile;
extern ShortText TextDialogTitle;

// Runs a text dialog on the file, with the caption and owner given; welcome
// chooses WELCOMEANDLAST instead of VIEWER. Comes back when it is closed.
void ShowTextDialog(std::string_view file, std::string_view caption, HWND owner, bool welcome);
BOOL TextDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Fills the dialog's text box from TextDialogFile.
void LoadArticleText(HWND dialog);
