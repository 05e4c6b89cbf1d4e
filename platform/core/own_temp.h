// Temporary files that a program makes beside the file it writes, under names
// no file of an issue or of a user can hold: ".glimmora-WHAT-PID-XXXXXX",
// made unique with mkstemp. The process id in the name tells a later run
// which of them a process left behind that is gone (killed midway); those,
// and only those, are removed.
#pragma once

#include <string>
#include <string_view>

namespace own_temp {

// Creates a new empty file (mode 0600) in folder for what ("mend",
// "print", "export"); gives its open descriptor and sets path, or -1 with
// errno set.
int Create(const std::string& folder, std::string_view what, std::string& path);

// The same in the folder open at dirFd, for a program that writes many files
// into one folder: the file is created at mode (less the umask), and named
// with a count of the program's own in place of mkstemp's random part (a name
// in use is passed over). Gives its open descriptor and sets name (the file
// name, no folder), or -1 with errno set.
int CreateAt(int dirFd, std::string_view what, unsigned mode, std::string& name);

// Whether name (a file name, no folder) is a temporary file of what made
// by a process that no longer runs.
bool Stale(std::string_view name, std::string_view what);

// Removes the stale temporary files of what in folder (regular files only);
// gives how many were removed.
int RemoveStale(const std::string& folder, std::string_view what);

}  // namespace own_temp
