// The issues inside an unpacked tree: every folder that holds GLIMMORA.CFG,
// found without regard to case.
#pragma once

#include <string>
#include <vector>

namespace unpack {

struct FoundIssue {
    std::string inner;   // the folder inside the archive, "GLIM12/PART1"; empty for the top
    std::string folder;  // the folder on disk
    std::string title;   // the catalogue's first line, UTF-8
};

// In the order of their inner names.
std::vector<FoundIssue> FindIssues(const std::string& root);

}  // namespace unpack
