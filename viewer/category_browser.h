// A category's dialogs: the intro page (INTRO), the article list (CATEGORY),
// the question which part to open (SPLITINTWO) and the paint program for
// pictures.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/fixed_text.h"
#include "core/wintypes.h"
#include "viewer/issue/intro_lines.h"

// The category whose dialogs are open (1..12) and the article chosen last (1..60).
extern std::int16_t CurrentCategory;
extern std::int16_t CurrentArticle;

inline constexpr int kArticleListId = 101;
inline constexpr int kFirstPartId = 101;
inline constexpr int kFirstIntroLineId = 201;
// Opens category k (1..12) over owner, as its menu button does: a show-only
// category's text in VIEWER, an intro category's INTRO and on OK its list,
// any other its list (CATEGORY).
void OpenCategory(HWND owner, int k);
// Runs INTRO; gives 1 for OK, 2 for Cancel, Escape or Close.
int ShowIntro(HWND owner);
BOOL IntroDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CategoryDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Opens article CurrentArticle of CurrentCategory over owner, as the list
// does: SPLITINTWO asks which part of an article of two files, then a picture
// goes to the paint program and a text to VIEWER.
void OpenArticle(HWND owner);
// Starts the paint program on a picture file of the issue.
void RunPaintProgram(std::string_view file);
