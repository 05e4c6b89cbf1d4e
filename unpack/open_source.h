// Opening an issue from an archive or a floppy disk image: the one entry
// point for the launcher, the check and the export. The source is unpacked
// once into the cache (issue_cache.h) and the issue is found inside it; an
// archive that holds no issue of its own but archives or disk images is
// looked into once more, no deeper. "SOURCE:INNER/FOLDER" names one of
// several issues; a file:// URL is taken as its path.
#pragma once

#include <string>
#include <vector>

#include "find_issues.h"
#include "tree.h"

namespace unpack {

struct Opened {
    std::string error;    // why no issue is opened; empty when one is
    std::string source;   // the archive or disk image, absolute
    std::string folder;   // the issue folder, unpacked
    std::string name;     // what opens it again: source, or source:INNER of one of several
    bool cached = false;  // unpacked before
    // All issues inside, when several are there and none is named (error
    // says so), or the one opened.
    std::vector<FoundIssue> issues;
    std::vector<std::string> notes;  // entries left out
    std::vector<std::string> twins;  // of those, names that differ only in case
};

// The path of a file:// URL (percent escapes decoded); anything else as it is.
std::string PathOfUrl(const std::string& given);

// Whether given names an archive or a disk image to open: a file with the
// name or the first bytes of one, or "FILE:INNER" for such a file.
bool NamesSource(const std::string& given);

// Opens the issue of the archive or disk image that given names.
Opened OpenSource(const std::string& given, const ProgressFn& progress = {});

// "/home/me/ISSUE.ZIP:GLIM12" for one of several issues.
std::string IssueName(const Opened& opened, const FoundIssue& issue);

// The issues of an archive that holds several, a line each: the name that
// opens it and its title.
std::vector<std::string> IssueLines(const Opened& opened);

}  // namespace unpack
