// glimmora: the launcher. "glimmora [FOLDER] [ARGUMENTS...]" starts the reader
// in an issue folder (open_issue.h); "glimmora check [FOLDER]" checks an issue
// (check_command.h); "glimmora export [FOLDER] OUTDIR" writes it as a web
// site (export_command.h).
#include <string>
#include <vector>

#include "check_command.h"
#include "core/program_info.h"
#include "export_command.h"
#include "open_issue.h"

namespace {

constexpr const char* kHelp =
    "Usage: glimmora [FOLDER] [ARGUMENTS...]\n"
    "       glimmora check [--fix-line-ends] [FOLDER]\n"
    "       glimmora export [--force] [--audio] [FOLDER] OUTDIR\n"
    "Starts the Glimmora reader on the issue in FOLDER (the folder that holds\n"
    "GLIMMORA.CFG; a file in it will do), or in an archive or floppy disk image\n"
    "that holds it (ARCHIVE:INNER/FOLDER names one of several). Without FOLDER\n"
    "the current folder is taken; when it holds no issue, a folder chooser\n"
    "opens at the issue read last. ARGUMENTS go to the reader: glimmora . PRETEND31\n"
    "\n"
    "  check            list the problems of the issue in FOLDER, one a line as\n"
    "                   FILE:LINE: what, and what the reader will do; exit code 0\n"
    "                   when it is clean, 1 with problems, 2 for no issue\n"
    "  --fix-line-ends  with check: give text files with Unix line ends carriage\n"
    "                   returns, keeping each old file as FILE.orig\n"
    "  export           write the issue in FOLDER as a web site into OUTDIR (new or\n"
    "                   empty; --force writes into a full one, --audio renders the\n"
    "                   music too); glimmora export --help tells more\n"
    "  --help           show this help and end\n"
    "  --version        show the version and end\n"
    "\n"
    "The manual page glimmora(1) tells more.\n";

}  // namespace

int main(int argc, char** argv) {
    program_info::AnswerHelpOrVersion(argc, argv, "glimmora", kHelp);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "check")
        return launcher::RunCheckCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args.front() == "export")
        return launcher::RunExport({args.begin() + 1, args.end()});
    return launcher::OpenIssue(args);
}
