/*
 * Keeps the list of recent issues in a small text file that is read and rewritten whole.
 * Remembering an issue reads the old list, builds a new one with that issue in front and swaps it
 * in by a rename. Nothing locks the file, so of two launchers that write at once the later rename
 * wins.
 */
#include "recent_issues.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/settings.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

}  // namespace

std::string RecentIssuesFile() {
    const std::string& state = settings::StateFolder();
    return state.empty() ? std::string() : state + "/recent";
}

std::vector<std::string> ReadRecentIssues() {
    std::vector<std::string> folders;
    std::string file = RecentIssuesFile();
    if (file.empty()) return folders;
    std::ifstream in(file);
    std::string line;
    // The limit counts folders kept, so skipped and repeated lines use up no place.
    while (folders.size() < kMaxRecentIssues && std::getline(in, line)) {
        if (line.empty() || line[0] != '/') continue;
        if (std::find(folders.begin(), folders.end(), line) == folders.end())
            folders.push_back(line);
    }
    return folders;
}

void RememberIssue(const std::string& folder) {
    // One folder a line: a name with a line break in it cannot be kept.
    std::string file = RecentIssuesFile();
    if (file.empty() || folder.empty() || folder[0] != '/' ||
        folder.find('\n') != std::string::npos)
        return;
    std::vector<std::string> folders{folder};
    // Remembering /b with /a, /b, /c on file gives /b, /a, /c; a new folder on a full list pushes
    // out the oldest.
    for (std::string& old : ReadRecentIssues())
        if (old != folder && folders.size() < kMaxRecentIssues) folders.push_back(std::move(old));

    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    // Written beside and renamed over, so that a reader never sees half a list.
    std::string part = file + ".new" + std::to_string(::getpid());
    {
        // The process id in the name keeps two launchers off each other's file, and the block
        // closes the stream before the rename.
        std::ofstream out(part, std::ios::trunc);
        for (const std::string& f : folders) out << f << '\n';
        out.flush();
        if (!out) {
            fs::remove(part, ec);
            return;
        }
    }
    if (std::rename(part.c_str(), file.c_str()) != 0) fs::remove(part, ec);
}

}  // namespace launcher
