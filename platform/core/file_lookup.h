// Issue files are named by bare file names of the old file system and looked
// up in the current directory: the exact name first, then without regard to
// case (an issue copied from a floppy may hold "intro.txt" for "INTRO.TXT").
// Backslashes separate folders as they did on the original platform.
#pragma once

#include <string>
#include <string_view>

// The path to open for an issue file name. The name is cut at a zero byte, as
// the platform gets a zero-terminated copy. Without a match the name itself
// (with '/' for '\') is given back, so that opening it fails as it should.
std::string ResolveIssueFile(std::string_view name);
