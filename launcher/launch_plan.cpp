/*
 * Turns the launcher's arguments into a Plan. The first argument is either a source to unpack or a
 * path on disk, and the others are passed through untouched. Failures come back as text in the
 * plan's error, so a caller must test that before using folder, which may be filled in even then.
 */
#include "launch_plan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/exec.h"
#include "core/file_lookup.h"
#include "unpack/progress.h"

namespace launcher {
namespace {

std::string Absolute(const std::string& path) {
    char buf[PATH_MAX];
    // A path that cannot be resolved is handed back as given, so the result may still be relative.
    if (::realpath(path.c_str(), buf)) return buf;
    return path;
}

}  // namespace

Plan PlanLaunch(const std::vector<std::string>& args, const unpack::ProgressFn& progress) {
    Plan plan;
    std::string given = args.empty() ? "." : unpack::PathOfUrl(args.front());
    if (args.size() > 1) plan.viewerArgs.assign(args.begin() + 1, args.end());
    if (unpack::NamesSource(given)) {
        unpack::LineProgress lines(stderr, given);
        // The caller's progress callback goes first; the line display on standard error stands in
        // when there is none.
        plan.archive = unpack::OpenSource(given, progress ? progress : lines.fn());
        plan.folder = plan.archive.folder;
        plan.error = plan.archive.error;
        return plan;
    }

    struct stat st;
    if (given.empty() || ::stat(given.c_str(), &st) != 0) {
        plan.error = "There is no folder " + given + ".";
        // Most likely an option the launcher does not have: say where they are listed.
        if (given.size() > 1 && given[0] == '-')
            plan.error += " glimmora --help lists what it takes.";
        return plan;
    }
    if (S_ISDIR(st.st_mode)) {
        plan.folder = Absolute(given);
    } else {
        // For /issues/a/GLIMMORA.CFG this gives /issues/a. Links are resolved first, so a link to
        // a file leads to the folder of its target.
        plan.folder = std::filesystem::path(Absolute(given)).parent_path().string();
    }
    if (!HoldsCatalogue(plan.folder))
        plan.error = "The folder " + plan.folder +
                     " holds no Glimmora issue: there is no GLIMMORA.CFG in it. "
                     "Open the folder of an issue with the Glimmora reader.";
    return plan;
}

bool HoldsCatalogue(const std::string& folder) {
    // The root becomes an empty base, so that the path is /GLIMMORA.CFG and not //GLIMMORA.CFG.
    std::string base = folder == "/" ? "" : folder;
    // ResolveIssueFile walks the path part by part, so the folder's own name
    // is taken as it is and only the catalogue's name may differ in case.
    std::string path = ResolveIssueFile(base + "/GLIMMORA.CFG");
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CatalogueLeadsOut() {
    struct stat st;
    // lstat looks at the entry itself, so a link whose target is gone still counts as there.
    return ::lstat(ResolveIssueFile("GLIMMORA.CFG").c_str(), &st) == 0 &&
           !ResolveInsideIssue("GLIMMORA.CFG");
}

std::optional<std::string> FindViewer() {
    return exec::FindProgram("glimview");
}

}  // namespace launcher
