// Issue files are named by bare file names of the old file system and looked
// up in the current directory: the exact name first, then without regard to
// case (an issue copied from a floppy may hold "intro.txt" for "INTRO.TXT").
// Backslashes separate folders as they did on the original platform. The
// names are Windows-1252; a folder copied to Linux may show them in UTF-8, so
// a name that has no match as bytes is also matched, decoded, against the
// UTF-8 names of the folder, with the accented letters of Windows-1252 in
// either case ("M\xC4RZ.TXT" finds "märz.txt"). Of several matches of one
// kind the first in name order is taken, so the answer is the same on every
// machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The path to open for an issue file name. The name is cut at a zero byte, as
// the platform gets a zero-terminated copy. Without a match the name itself
// (with '/' for '\') is given back, so that opening it fails as it should.
std::string ResolveIssueFile(std::string_view name);

// The same lookup for a file that the issue names, which must lie inside the
// issue folder (the current directory): no value for a name that leads out of
// it (an absolute name, ".." above the folder, a symbolic link to a place
// outside), which is then treated as a file that is not there. plainEntry,
// when given, is set to whether the answer is an entry of the folder itself
// that is no symbolic link.
std::optional<std::string> ResolveInsideIssue(std::string_view name, bool* plainEntry = nullptr);
