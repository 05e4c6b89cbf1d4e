// RunDialog on the script driver: the dialog runs with a callable instance of
// its procedure, and the instance is released once the dialog has ended,
// whichever way it ended.
#include "viewer/dialog_helpers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/proc_instance.h"
#include "tests/support/temp_issue.h"
#include "ui/user.h"
#include "viewer/resources/viewer_resources.h"

namespace {

int LiveWhileShown = -1;

BOOL WatchingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) LiveWhileShown = proc_instance::Live();
    return SimpleDialogProc(dialog, msg, wParam, lParam);
}

TEST(RunDialog, ReleasesTheProcedureInstanceOnceTheDialogHasEnded) {
    TempIssue work;
    work.write("script.txt", "press 102\nclose\n");
    // Read when the first dialog starts the driver.
    ::setenv("GLIMMORA_SCRIPT", work.file("script.txt").c_str(), 1);
    ::setenv("GLIMMORA_TRANSCRIPT", work.file("transcript.jsonl").c_str(), 1);
    RegisterViewerResources();

    struct Case {
        const char* how;
        int result;
    } cases[] = {{"by a button", 102}, {"by the window's Close", IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const int before = proc_instance::Live();
        LiveWhileShown = -1;
        EXPECT_EQ(RunDialog("SPLITINTWO", nullptr, &WatchingProc), c.result);
        EXPECT_EQ(LiveWhileShown, before + 1);
        EXPECT_EQ(proc_instance::Live(), before);
    }
}

}  // namespace
