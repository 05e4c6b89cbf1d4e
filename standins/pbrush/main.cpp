// pbrush: shows the PCX picture named on its command line ("PBRUSH FILE") in
// a window of its own; without a display it ends at once with a message. The name is looked up like
// every issue file. With the script driver no window opens: the picture is decoded, its "picture"
// event written, and the program ends.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/command_line.h"
#include "core/cp1252.h"
#include "core/display_env.h"
#include "core/issue_file.h"
#include "core/program_end.h"
#include "core/program_info.h"
#include "core/settings.h"
#include "core/transcript.h"
#include "media/pcx_picture.h"
#include "picture_window.h"
#include "viewer/resources/embedded_files.h"

namespace {

constexpr const char* kCaption = "pbrush";

constexpr const char* kHelp =
    "Usage: pbrush FILE\n"
    "The Glimmora picture program: shows the PCX picture FILE (of the current\n"
    "folder, looked up like every issue file) in a window of its own until the\n"
    "window is closed. The reader starts it for the pictures of an issue.\n"
    "\n"
    "  --help      show this help and end\n"
    "  --version   show the version and end\n"
    "\n"
    "A picture it cannot show is named on standard error and in a message box,\n"
    "and pbrush ends with exit code 1. The manual page pbrush(1) tells more.\n";

std::string Trimmed(const std::string& s) {
    auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool Invisible(const std::string& driver) {
    return driver == "dummy" || driver == "offscreen";
}

std::string VideoDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

// SDL falls back to an invisible video driver when it finds no display; a
// window there would stay open unseen. Such a driver is taken only when it was
// asked for by name (tests and benchmarks use "dummy").
bool RealOrChosenDisplay() {
    std::string driver = VideoDriver();
    if (!Invisible(driver)) return true;
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    return chosen && SDL_strcasecmp(chosen, driver.c_str()) == 0;
}

// Whether a message box can reach a user: a real display, not SDL's dummy or
// offscreen driver that tests use.
bool CanShowBox() {
    if (settings::ScriptDriver()) return false;
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    std::string driver = VideoDriver();
    return !driver.empty() && !Invisible(driver);
}

// The message's sentences and its reason on lines of their own: the box does
// not wrap long lines.
std::string BoxLines(std::string text) {
    for (std::size_t at = 0; (at = text.find(". ", at)) != std::string::npos; at += 2)
        text.replace(at, 2, ".\n");
    if (auto colon = text.find(": "); colon != std::string::npos) text.replace(colon, 2, ":\n");
    return text;
}

[[noreturn]] void Fail(const std::string& textUtf8) {
    transcript::Event("error").utf8("text", textUtf8).emit();
    std::fprintf(stderr, "pbrush: %s\n", textUtf8.c_str());
    if (CanShowBox())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kCaption, BoxLines(textUtf8).c_str(),
                                 nullptr);
    SDL_Quit();
    Halt(1);
}

// Before anything else, unless the script driver runs it: a display to show
// the picture on, else the program ends with one line that names the display
// tried and what runs without one.
void RequireDisplay() {
    if (settings::ScriptDriver()) return;
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        why = SDL_GetError();
    else if (!RealOrChosenDisplay())
        why = "only SDL's invisible " + VideoDriver() + " driver could be started";
    else
        return;
    const std::string tried = display_env::Both();
    Fail("cannot open a display: " +
         (tried.rfind("neither", 0) == 0 ? tried : "none answers at " + tried) + " (" + why +
         "). Start it on a desktop, or with GLIMMORA_DRIVER=script to decode the picture "
         "without a display.");
}

void PictureEvent(const std::string& name, const std::string& path, const pbrush::Picture& p) {
    transcript::Event("picture")
        .text("file", name)
        .text("path", path)
        .number("w", p.header.width)
        .number("h", p.header.height)
        .number("bits", p.header.bits())
        .emit();
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = program_info::AnswerHelpOrVersion(argc, argv, "pbrush", kHelp)) return *done;
    // One file: the reader always gives it so, a name with blanks included.
    if (argc != 2) return program_info::UsageError("pbrush", "pbrush FILE");
    SDL_SetMainReady();
    // The picture's window belongs to the reader's desktop entry, like the
    // reader's own windows (the X11 window class, the Wayland application id).
    ::setenv("SDL_VIDEO_X11_WMCLASS", "glimmora", 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "glimmora", 0);
    const std::string line = JoinedCommandLine(argc, argv);
    transcript::Start("pbrush", line);
    RequireDisplay();

    const std::string name = Trimmed(line);
    if (name.empty()) Fail("No picture was named. Start pbrush with the name of a PCX file.");
    const std::string shown = cp1252::ToUtf8(name);
    issue_file::File file = issue_file::Open(name, issue_file::Scope::Anywhere);
    const std::string path = file.path();

    pbrush::LoadResult loaded = pbrush::LoadPcxFile(std::move(file), shown);
    if (!loaded.picture) Fail(loaded.error);

    if (settings::ScriptDriver()) {
        PictureEvent(name, path, *loaded.picture);
        Halt(0);
    }

    std::string error;
    // The program icon of the reader's windows, built into this program.
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i)
        if (std::string_view(kEmbeddedFiles[i].name) == "ICON_1")
            pbrush::UseWindowIcon(kEmbeddedFiles[i].data, kEmbeddedFiles[i].size);
    bool shownOk = pbrush::ShowPicture(
        *loaded.picture, shown, [&](SDL_Renderer*) { PictureEvent(name, path, *loaded.picture); },
        error);
    if (!shownOk) Fail("The picture " + shown + " cannot be shown: " + error + ".");
    loaded.picture.reset();
    SDL_Quit();
    Halt(0);
}
