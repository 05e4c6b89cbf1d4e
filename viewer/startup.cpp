#include "startup.h"

#include <cmath>
#include <new>

#include "core/command_line.h"
#include "core/ctl3d.h"
#include "core/program_end.h"
#include "core/runtime_error.h"
#include "core/version.h"
#include "dialog_helpers.h"
#include "main_menu.h"
#include "music.h"
#include "print_command.h"
#include "text_dialog.h"
#include "ui/user.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/catalogue.h"

double WindowsVersion = 0;

namespace {

constexpr int kOutOfMemory = 203;

// The article buffer is not cleared here: each use writes its text and its
// terminating zero before anything reads it, and clearing 80 kB at every start
// would touch every page of it.
void CreateMemoryBlocks() {
    ArticleBuffer = new (std::nothrow) char[kArticleBufferSize];
    if (!ArticleBuffer) RunError(kOutOfMemory);
    IssueCatalogue = new (std::nothrow) CategoryRecord[kCategoryCount]();
    if (!IssueCatalogue) RunError(kOutOfMemory);
}

void ReleaseMemoryBlocks() {
    delete[] IssueCatalogue;
    IssueCatalogue = nullptr;
    delete[] ArticleBuffer;
    ArticleBuffer = nullptr;
}

}  // namespace

void ProbePlatformVersion(std::string_view firstParameter) {
    DWORD version = GetVersion();
    WindowsVersion = LOBYTE(LOWORD(version)) + HIBYTE(LOWORD(version)) / 100.0;
    if (firstParameter == "PRETEND31") WindowsVersion = 3.1;
}

void CheckRequiredFiles() {
    for (const char* name : kRequiredFiles)
        if (!FileExists(name)) StopWithMissingFile(name);
}

void RunViewer(std::string_view commandLine) {
    ProbePlatformVersion(FirstParameter(commandLine));
    InitPrinterStream();
    // In whole hundredths, so that 3.10 and the value for PRETEND31 both pass.
    if (std::lround(WindowsVersion * 100) < 310) {
        MessageBox(nullptr,
                   "Sorry, this program requires Microsoft Windows 3.1 or later, or IBM OS/2 2.1 "
                   "or later",
                   "Glimmora", MB_OK);
        Halt(1);
    }
    Ctl3dRegister(ProgramInstance());
    Ctl3dAutoSubclass(ProgramInstance());
    CheckRequiredFiles();
    StartMusic();
    CreateMemoryBlocks();
    ReadCatalogue();

    ShowTextDialog(kWelcomeFile, kWelcomeCaption, nullptr, true);
    RunDialog("MAIN", nullptr, &MainMenuProc);
    ShowTextDialog(kFarewellFile, kFarewellCaption, nullptr, true);

    ReleaseMemoryBlocks();
    Ctl3dUnregister(ProgramInstance());
    CloseMusic();
    Halt(0);
}
