// glimmora: starts the reader in an issue folder. "glimmora FOLDER" changes to
// the folder (or to the folder of a file given, such as its GLIMMORA.CFG; the
// current folder when none is given) and runs glimview there with the other
// arguments. A folder without an issue is reported in a message box (on
// standard error as well) and nothing is started.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/transcript.h"
#include "launch_plan.h"

namespace {

constexpr int kNoIssue = 2;
constexpr int kNoViewer = 127;
constexpr int kCannotStart = 126;

// The message's sentences and its reason on lines of their own: the box does
// not wrap long lines.
std::string BoxLines(std::string text) {
    for (std::size_t at = 0; (at = text.find(". ", at)) != std::string::npos; at += 2)
        text.replace(at, 2, ".\n");
    if (auto colon = text.find(": "); colon != std::string::npos) text.replace(colon, 2, ":\n");
    return text;
}

// A box reaches the user only on a real display: never under the script
// driver, nor on SDL's invisible drivers.
void ShowBox(const std::string& text) {
    if (settings::ScriptDriver()) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Glimmora reader", BoxLines(text).c_str(),
                                 nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Fail(const std::string& text, int code) {
    transcript::Event("error").utf8("text", text).emit();
    std::fprintf(stderr, "glimmora: %s\n", text.c_str());
    ShowBox(text);
    return code;
}

void Usage() {
    std::printf(
        "Usage: glimmora [FOLDER] [ARGUMENTS...]\n"
        "Starts the Glimmora reader on the issue in FOLDER (the folder that holds\n"
        "GLIMMORA.CFG; a file in it will do). Without FOLDER the current folder is\n"
        "taken. ARGUMENTS go to the reader: glimmora . PRETEND31\n");
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        Usage();
        return 0;
    }
    launcher::Plan plan = launcher::PlanLaunch(args);
    if (!plan.error.empty()) return Fail(plan.error, kNoIssue);

    auto viewer = launcher::FindViewer();
    if (!viewer)
        return Fail("The reader glimview is not installed next to glimmora nor on PATH.",
                    kNoViewer);
    if (::chdir(plan.folder.c_str()) != 0)
        return Fail(
            "The folder " + plan.folder + " cannot be opened: " + std::strerror(errno) + ".",
            kNoIssue);

    std::vector<char*> viewerArgv{viewer->data()};
    for (auto& a : plan.viewerArgs) viewerArgv.push_back(a.data());
    viewerArgv.push_back(nullptr);
    ::execv(viewer->c_str(), viewerArgv.data());
    return Fail("The reader " + *viewer + " cannot be started: " + std::strerror(errno) + ".",
                kCannotStart);
}
