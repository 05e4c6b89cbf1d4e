// What the launcher "glimmora [FOLDER] [ARGS...]" does: which folder the
// reader starts in, and whether that folder holds an issue.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "unpack/open_source.h"

namespace launcher {

struct Plan {
    std::string folder;                   // the issue folder, absolute
    std::vector<std::string> viewerArgs;  // passed on to glimview
    std::string error;                    // set when there is nothing to start
    // The archive or disk image the issue was unpacked from (source empty
    // for a folder), with the issues it holds and the entries left out.
    unpack::Opened archive;
};

// args are the launcher's arguments (argv[1..]); the first names the issue
// folder, or a file in it (GLIMMORA.CFG itself); without it the current
// folder is taken; an archive or a disk image (or "ARCHIVE:INNER/FOLDER") is
// unpacked (unpack/open_source.h), with progress. The rest goes to the
// viewer unchanged.
Plan PlanLaunch(const std::vector<std::string>& args, const unpack::ProgressFn& progress = {});

// Whether the folder holds the catalogue GLIMMORA.CFG, looked up as the
// reader looks up issue files (an exact name, else without regard to case).
bool HoldsCatalogue(const std::string& folder);

// Whether the catalogue of the issue in the current folder is there but
// leads out of it (a link to a file outside): the reader takes it for
// missing. The tools say so in these words.
bool CatalogueLeadsOut();
inline constexpr const char* kCatalogueLeadsOut = "GLIMMORA.CFG leads out of the issue folder";

// The reader's program: next to the launcher, else on PATH.
std::optional<std::string> FindViewer();

}  // namespace launcher
