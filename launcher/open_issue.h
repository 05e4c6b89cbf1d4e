// "glimmora [FOLDER] [ARGUMENTS...]": starts the reader in the issue folder.
// Without a folder, in a folder that holds no issue, the folder chooser asks
// for one. A folder without an issue is reported in the reader's own message
// box (and on standard error) and nothing is started.
#pragma once

#include <string>
#include <vector>

namespace launcher {

// Exit codes of the launcher itself; once the reader runs, its codes are the
// launcher's.
// The same codes as a shell's for a program that cannot be started or found.
inline constexpr int kNoIssue = 2;
inline constexpr int kCannotStart = 126;
inline constexpr int kProgramNotFound = 127;

// args are argv[1..]. Comes back only when the reader was not started.
int OpenIssue(const std::vector<std::string>& args);

}  // namespace launcher
