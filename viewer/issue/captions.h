// The reader's own words that the programs which show an issue without the
// reader's dialogs (check, export) show too: the captions of the main menu
// MAIN as its dialog script has them (a unit test keeps the two equal), the
// texts of its About box, the captions of the
// issue's own texts, and what the viewer says of a file too large to show.
#pragma once

#include "catalogue.h"

// The group box round the category buttons.
inline constexpr const char* kMenuGroupCaption = " Choose a category ";

// Category k's button (1..12) is kCategoryButtonCaptions[k - 1].
inline constexpr const char* kCategoryButtonCaptions[kCategoryCount] = {
    "Solutions",
    "Articles",
    "Advertisments",
    "Cheats",
    "Hints, Tips and Suggestions",
    "Adventure Hints",
    "Charts",
    "Edits",
    "Cries for help",
    "Reviews",
    "Screen Shots",
    "Index, back issues, trainers"};

// The texts of the About box ABOUT, from its top down.
inline constexpr const char* kAboutTexts[] = {"Edited by the Glimmora editors",
                                              "Copyright the Glimmora team",
                                              "Glimmora Windows viewer v1.00",
                                              "The music is played by the outside",
                                              "WinMOD program.  The full German",
                                              "documentation for which can be found",
                                              "in WINMOD.WRI."};

// The captions of the issue's own texts (INTRO.TXT, NEXT.TXT, EXIT.TXT), and
// what the viewer says of a file larger than kLargestArticle.
inline constexpr const char* kWelcomeCaption = "Welcome to this issue...";
inline constexpr const char* kNextIssueCaption = "Next issue...";
inline constexpr const char* kFarewellCaption = "Last words...";
inline constexpr const char* kTooLargeMessage =
    "Sorry, the selected article is too large for the Notebook!";
