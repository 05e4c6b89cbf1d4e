// glimview: the reader of one issue of Glimmora, started in the folder.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/command_line.h"
#include "core/program_info.h"
#include "core/reader_process.h"
#include "core/transcript.h"
#include "startup.h"
#include "ui/user.h"
#include "viewer/resources/viewer_resources.h"

namespace {

constexpr const char* kHelp =
    "Usage: glimview [PRETEND31]\n"
    "The Glimmora reader: shows the issue of the current folder, the folder that\n"
    "holds the catalogue GLIMMORA.CFG. Start it in the issue's folder, or start\n"
    "glimmora FOLDER, which does that for you.\n"
    "\n"
    "  PRETEND31   run although the platform reports a version older than 3.1\n"
    "  --help      show this help and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Printing goes to the printer named under [windows] device= in the profile\n"
    "($GLIMMORA_PROFILE, else $XDG_CONFIG_HOME/glimmora/win.ini), else to the\n"
    "system's default printer, else into a new PDF in the documents folder.\n"
    "The manual page glimview(1) tells more.\n";

// The reader takes no folder: a first argument that names a folder other
// than the current one is told about, and the reader goes on in the current
// folder all the same.
void NoteFolderArgument(int argc, char** argv) {
    struct stat given {
    }, current{};
    if (argc < 2 || ::stat(argv[1], &given) != 0 || !S_ISDIR(given.st_mode)) return;
    if (::stat(".", &current) == 0 && current.st_dev == given.st_dev &&
        current.st_ino == given.st_ino)
        return;
    std::fprintf(stderr,
                 "glimview: %s is a folder, but the reader reads the issue in the current "
                 "folder; glimmora %s opens the issue in that folder\n",
                 argv[1], argv[1]);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = program_info::AnswerHelpOrVersion(argc, argv, "glimview", kHelp)) return *done;
    std::string commandLine = JoinedCommandLine(argc, argv);
    transcript::Start("glimview", commandLine);
    NoteFolderArgument(argc, argv);
    StartWindowing();
    RequireDisplay();
    // The music player it starts ends when this reader has ended, however it ends.
    reader_process::HandDown();
    RegisterViewerResources();
    RunViewer(commandLine);
}
