/*
 * Walks a folder tree for files named GLIMMORA.CFG in any case. Each match yields its folder on
 * disk, that folder relative to the root, and a title from the file's first line. The result is
 * sorted, since a directory walk has no fixed order.
 */
#include "find_issues.h"

#include <algorithm>
#include <filesystem>

#include "core/cp1252.h"
#include "core/issue_file.h"
#include "entry_name.h"

namespace fs = std::filesystem;

namespace unpack {
namespace {

std::string FirstLine(const fs::path& file) {
    constexpr std::size_t kTitleBytes = 200;
    std::string line = issue_file::Open(file.string(), issue_file::Scope::Anywhere)
                           .ReadAll(kTitleBytes, true)
                           .bytes;
    // Cutting at the line feed leaves a DOS carriage return last, where the loop below removes it.
    if (auto end = line.find('\n'); end != std::string::npos) line.resize(end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return cp1252::ToUtf8(line);
}

}  // namespace

std::vector<FoundIssue> FindIssues(const std::string& root) {
    std::vector<FoundIssue> found;
    std::error_code ec;
    const std::string key = CaseKey("GLIMMORA.CFG");
    // An error ends the walk and keeps what was found so far.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink() || !it->is_regular_file()) continue;
        if (CaseKey(it->path().filename().string()) != key) continue;
        FoundIssue issue;
        issue.folder = it->path().parent_path().string();
        issue.inner = fs::relative(issue.folder, root).generic_string();
        if (issue.inner == ".") issue.inner.clear();
        issue.title = FirstLine(it->path());
        found.push_back(std::move(issue));
    }
    // Names compare byte by byte, so PART10 comes before PART2.
    std::sort(found.begin(), found.end(),
              [](const FoundIssue& a, const FoundIssue& b) { return a.inner < b.inner; });
    return found;
}

}  // namespace unpack
