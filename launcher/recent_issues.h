// The issues read lately: absolute folder paths, newest first, at most ten,
// kept one a line in $XDG_STATE_HOME/glimmora/recent (~/.local/state/...).
// An issue counts as read when the launcher starts the reader on it.
#pragma once

#include <string>
#include <vector>

namespace launcher {

inline constexpr std::size_t kMaxRecentIssues = 10;

// The file the list is kept in; empty when neither XDG_STATE_HOME nor HOME
// names a folder.
std::string RecentIssuesFile();

// The list as kept, newest first. A missing or unreadable file is an empty
// list; lines that are no absolute path are left out.
std::vector<std::string> ReadRecentIssues();

// Puts folder first (once) and keeps the ten newest. Best effort: a state
// folder that cannot be written changes nothing else.
void RememberIssue(const std::string& folder);

}  // namespace launcher
