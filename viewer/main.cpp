// glimview: the reader of one issue of Glimmora, started in the folder.
#include <string>

#include "core/command_line.h"
#include "core/transcript.h"
#include "startup.h"
#include "ui/user.h"
#include "viewer_resources.h"

int main(int argc, char** argv) {
    std::string commandLine = JoinedCommandLine(argc, argv);
    transcript::Start("glimview", commandLine);
    StartWindowing();
    RegisterViewerResources();
    RunViewer(commandLine);
}
