/*
 * Carries out the check command: it reads the arguments, has PlanLaunch find or unpack the issue,
 * moves into its folder, mends line ends if asked, and prints the problems found. The order
 * matters, since the mending and the checking are given no folder and follow the change of
 * directory. Errors that stop the command go to standard error and the problems to standard
 * output, while the exit code sums up the outcome.
 */
#include "check_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "check_issue.h"
#include "check_line_ends.h"
#include "core/issue_file.h"
#include "launcher/launch_plan.h"
#include "launcher/tool_messages.h"

namespace launcher {

// The exit codes described here are the constants below, so the two must change together.
const char* const kCheckHelp =
    "Usage: glimmora check [--fix-line-ends] [FOLDER]\n"
    "Lists the problems of the Glimmora issue in FOLDER (the current folder when\n"
    "it is left out) on standard output, one a line as FILE:LINE: what, and what\n"
    "the reader will do.\n"
    "  --fix-line-ends  first give text files with Unix line ends carriage\n"
    "                   returns, keeping each old file as FILE.orig\n"
    "Exit codes: 0 the issue is clean, 1 problems were found, 2 the folder holds\n"
    "no issue or the command line is wrong.\n";

namespace {

constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kNoIssue = 2;

// Gives back the exit code, so that a caller can print the usage and return in one statement.
int Usage(const std::string& option = "") {
    if (!option.empty())
        std::fprintf(stderr, "glimmora check: there is no option %s.\n", option.c_str());
    std::fprintf(stderr,
                 "Usage: glimmora check [--fix-line-ends] [FOLDER] (glimmora check --help "
                 "tells more)\n");
    return kNoIssue;
}

// Mends the line ends of the issue's text files; gives whether all went well.
// A catalogue with Unix line ends names its articles only once it is mended,
// so the files are looked for again after each pass that mended one.
bool FixLineEnds() {
    bool ok = true;
    // Each path is handled once, whether its mending works or fails. As another pass follows only
    // a successful mending, the loop must come to an end.
    std::set<std::string> tried;
    for (bool again = true; again;) {
        again = false;
        for (const std::string& name : IssueTextFiles()) {
            issue_file::File file = issue_file::Open(name);
            const std::string path = file.path();
            // The start of the file tells its line ends (a file too large to
            // mend is refused by the mending).
            if (!tried.insert(path).second ||
                !ShapeOf(file.ReadAll(kLargestMend, /*keepStart=*/true).bytes).unixLineEnds())
                continue;
            if (std::string why = MendLineEnds(path); !why.empty()) {
                std::fprintf(stderr, "glimmora: %s: line ends not mended: %s\n", path.c_str(),
                             why.c_str());
                // A failure is remembered but does not stop the others from being mended.
                ok = false;
                continue;
            }
            std::printf("%s: line ends mended, the old file kept as %s.orig\n", path.c_str(),
                        path.c_str());
            again = true;
        }
    }
    return ok;
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args) {
    bool fix = false;
    std::vector<std::string> folders;
    for (const std::string& a : args) {
        // A lone "-" is not treated as an option but as a folder name, because options need at
        // least two characters.
        if (a == "--fix-line-ends")
            fix = true;
        else if (a.size() > 1 && a[0] == '-')
            return Usage(a);
        else
            folders.push_back(a);
    }
    if (folders.size() > 1) return Usage();

    // The list holds one folder or none at this point; the second case is the current folder.
    Plan plan = PlanLaunch(folders);
    if (!plan.error.empty()) {
        for (const std::string& line : unpack::IssueLines(plan.archive))
            std::fprintf(stderr, "  %s\n", line.c_str());
        std::fprintf(stderr, "glimmora: %s\n", plan.error.c_str());
        return kNoIssue;
    }
    // A non-empty source marks an issue that came from an archive. The refusal comes before
    // anything is mended.
    if (fix && !plan.archive.source.empty()) {
        std::fprintf(stderr,
                     "glimmora: the line ends of an issue in an archive are not mended; "
                     "unpack it first.\n");
        return kNoIssue;
    }
    // Notes are only told; they do not become problems and leave the exit code alone.
    for (const std::string& note : plan.archive.notes)
        std::fprintf(stderr, "glimmora: %s: %s\n", plan.archive.source.c_str(), note.c_str());
    if (::chdir(plan.folder.c_str()) != 0) {
        std::fprintf(stderr, "glimmora: the folder %s cannot be opened: %s\n", plan.folder.c_str(),
                     std::strerror(errno));
        return kNoIssue;
    }
    SayRunTimeErrorsInWords("glimmora check");
    // Mending runs before the check, so the problems listed are those that remain afterwards.
    // Without the option nothing is mended and this counts as success.
    bool mended = !fix || FixLineEnds();
    std::vector<Problem> problems = CheckIssue();
    // Names that differ only in case were left out of the unpacked copy.
    for (const std::string& twin : plan.archive.twins)
        problems.insert(problems.begin(), Problem{plan.archive.source, 0, twin});
    // Each twin was put at the front, so twins a and b are printed as b, a, ahead of what
    // CheckIssue found.
    for (const Problem& p : problems) std::printf("%s\n", FormatProblem(p).c_str());
    // A failed mending denies the clean verdict even when the list is empty, and the exit code is
    // then 1.
    if (problems.empty() && mended)
        std::printf("No problems found: the reader can read this issue.\n");
    std::fflush(stdout);
    return problems.empty() && mended ? kClean : kProblems;
}

}  // namespace launcher
