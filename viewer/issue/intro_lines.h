// The lines of an intro category's file that its intro page shows.
#pragma once

#include <string_view>

#include "core/fixed_text.h"
#include "core/issue_file.h"

inline constexpr int kIntroLines = 10;

// Reads the first ten lines of an intro file, as INTRO shows them, into
// lines; gives how many the file has (at most ten). A file that cannot be
// read ends the program with the run-time error box.
int ReadIntroLines(std::string_view file, ShortText (&lines)[kIntroLines]);
// The same for the intro file opened already (issue_file::Open).
int ReadIntroLines(issue_file::File file, ShortText (&lines)[kIntroLines]);
