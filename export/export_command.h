// "glimmora export [--force] [--no-audio] [FOLDER] OUTDIR": writes the issue in
// FOLDER (the current folder when only OUTDIR is given) as a static web site
// into OUTDIR. Exit codes: 0 everything was written; 1 the site is written
// but files the issue names are missing or could not be converted (standard
// error lists them, their pages say so); 2 FOLDER holds no issue, or the
// command line is not understood; 3 OUTDIR is refused (not empty, without
// --force) or cannot be written.
#pragma once

#include <string>
#include <vector>

namespace launcher {

inline constexpr int kExportDone = 0;
inline constexpr int kExportIncomplete = 1;
inline constexpr int kExportNoIssue = 2;
inline constexpr int kExportCannotWrite = 3;

// The help of glimmora-export --help.
extern const char* const kExportHelp;

// args are the words after "export".
int RunExport(const std::vector<std::string>& args);

}  // namespace launcher
