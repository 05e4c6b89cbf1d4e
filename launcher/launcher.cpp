// glimmora: the launcher. "glimmora [FOLDER] [ARGUMENTS...]" starts the reader
// in an issue folder (open_issue.h); "glimmora check ..." and "glimmora
// export ..." run the programs glimmora-check and glimmora-export
// (subcommand.h).
#include <string>
#include <vector>

#include "core/program_info.h"
#include "open_issue.h"
#include "subcommand.h"

namespace {

// The exit codes told here are the constants in open_issue.h, and the subcommands are the names
// IsSubcommand accepts; a change in either place needs one here too.
constexpr const char* kHelp =
    "Usage: glimmora [FOLDER] [ARGUMENTS...]\n"
    "       glimmora check [--fix-line-ends] [FOLDER]\n"
    "       glimmora export [--force] [--no-audio] [FOLDER] OUTDIR\n"
    "Starts the Glimmora reader on the issue in FOLDER (the folder that holds\n"
    "GLIMMORA.CFG; a file in it will do), or in an archive or floppy disk image\n"
    "that holds it (ARCHIVE:INNER/FOLDER names one of several). Without FOLDER\n"
    "the current folder is taken; when it holds no issue, a folder chooser\n"
    "opens at the issue read last. ARGUMENTS go to the reader: glimmora . PRETEND31\n"
    "\n"
    "Subcommands (glimmora SUBCOMMAND --help tells more of each):\n"
    "  check            list the problems of the issue in FOLDER, one a line as\n"
    "                   FILE:LINE: what, and what the reader will do; exit code 0\n"
    "                   when it is clean, 1 with problems, 2 for no issue\n"
    "                   (--fix-line-ends mends Unix line ends first)\n"
    "  export           write the issue in FOLDER as a web site into OUTDIR (new or\n"
    "                   empty; --force writes into a full one, --no-audio leaves\n"
    "                   the music to the MOD files)\n"
    "\n"
    "  --help           show this help and end\n"
    "  --version        show the version and end\n"
    "Exit codes: the reader's once it runs; 2 no issue in FOLDER, 126 the reader\n"
    "(or a subcommand's program) cannot be started, 127 it is not installed.\n"
    "\n"
    "The manual page glimmora(1) tells more.\n";

}  // namespace

int main(int argc, char** argv) {
    // Comes before any window is set up or program started, so help and version need neither a
    // display nor an installed reader. A value means the question was answered and is the exit
    // code.
    if (auto done = program_info::AnswerHelpOrVersion(argc, argv, "glimmora", kHelp)) return *done;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Just the first argument is compared, and exactly, so a folder called check has to be given
    // as ./check. From "export --force a out" RunSubcommand gets the name export and the arguments
    // --force, a and out.
    if (!args.empty() && launcher::IsSubcommand(args.front()))
        return launcher::RunSubcommand(args.front(), {args.begin() + 1, args.end()});
    // On success the reader replaces this process, so a return means it was not started: 0 when
    // the user cancels a chooser, else one of the launcher's exit codes.
    return launcher::OpenIssue(args);
}
