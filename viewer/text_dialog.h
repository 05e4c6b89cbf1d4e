// The text viewer dialogs: the welcome and farewell texts (WELCOMEANDLAST)
// and every article and show-only category (VIEWER), read-only in a large
// text box with a Print button.
#pragma once

#include <string_view>

#include "core/fixed_text.h"
#include "core/wintypes.h"

inline constexpr int kTextBoxId = 101;
inline constexpr int kPrintId = 103;
inline constexpr std::size_t kLargestArticle = 40000;

// The captions of the issue's own texts (INTRO.TXT, NEXT.TXT, EXIT.TXT), and
// what the viewer says of a file larger than kLargestArticle.
inline constexpr const char* kWelcomeCaption = "Welcome to this issue...";
inline constexpr const char* kNextIssueCaption = "Next issue...";
inline constexpr const char* kFarewellCaption = "Last words...";
inline constexpr const char* kTooLargeMessage =
    "Sorry, the selected article is too large for the Notebook!";

extern ShortText TextDialogFile;
extern ShortText TextDialogTitle;

// Runs a text dialog on the file, with the caption and owner given; welcome
// chooses WELCOMEANDLAST instead of VIEWER. Comes back when it is closed.
void ShowTextDialog(std::string_view file, std::string_view caption, HWND owner, bool welcome);
BOOL TextDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Fills the dialog's text box from TextDialogFile.
void LoadArticleText(HWND dialog);

// What reading a file into the ArticleBuffer came to.
enum class ArticleRead { Missing, TooLarge, Loaded };
// Builds the text of a file in the ArticleBuffer: leading tildes and grave
// accents go, every line ends with CR LF; a zero byte shows as a blank. The
// buffer holds every file that passes the size test whole; should a file grow
// after that test, the whole lines that fit stay.
ArticleRead ReadArticleText(std::string_view file);
