/*
 * Runs the plan on a worker thread while the calling thread shows a dialog that polls for the
 * result. The two meet in Shared: the worker stores done and total and reads cancelled, the dialog
 * procedure does the reverse, and the future brings the Plan back. The procedure reaches Shared
 * through the global box, set only around DialogBox, so one progress box can be up at a time.
 */
#include "launcher/unpack_box.h"

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "core/wintypes.h"
#include "ui/dialog_template.h"
#include "ui/user.h"

namespace launcher {
namespace {

constexpr UINT kPoll = 0x0401;  // the box looks at the work again
constexpr int kStatusId = 101;
constexpr int kCancelId = 2;

constexpr const char* kTemplate = R"(UNPACKING DIALOG 18, 18, 180, 58
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
CAPTION "Glimmora reader"
FONT 8, "MS SANS SERIF"
BEGIN
    CONTROL "Unpacking the issue...", -1, "STATIC", SS_CENTER | WS_CHILD | WS_VISIBLE | WS_GROUP, 6, 9, 168, 8
    CONTROL "", 101, "STATIC", SS_CENTER | WS_CHILD | WS_VISIBLE | WS_GROUP, 6, 21, 168, 8
    CONTROL "&Cancel", 2, "BUTTON", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 69, 38, 41, 14
END
)";

// The state the box and the work share.
struct Shared {
    std::atomic<std::uint64_t> done{0}, total{0};
    std::atomic<bool> cancelled{false};
    std::future<Plan> result;
    // Touched only by the dialog's thread, so not atomic; -1 differs from any real percentage, so
    // the first poll writes even "0%".
    int shownPercent = -1;
};
Shared* box = nullptr;

void RegisterTemplate() {
    static bool registered = false;
    if (registered) return;
    std::vector<ui::DialogTemplate> templates;
    std::string error;
    if (ui::ParseTemplates(kTemplate, templates, error))
        ui::RegisterTemplates(std::move(templates));
    registered = true;
}

BOOL UnpackBoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            PostMessage(dialog, kPoll, 0, 0);
            return TRUE;
        case kPoll: {
            // Each poll posts the next one, and this wait of up to 40 ms keeps that loop from
            // spinning.
            if (box->result.wait_for(std::chrono::milliseconds(40)) == std::future_status::ready) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            std::uint64_t total = box->total;
            // 50 of 200 gives 25; a total still at zero counts as 0%.
            int percent = total ? static_cast<int>(box->done * 100 / total) : 0;
            if (percent != box->shownPercent && !box->cancelled) {
                box->shownPercent = percent;
                SetDlgItemText(dialog, kStatusId, (std::to_string(percent) + "%").c_str());
            }
            // The user's clicks come in while the work goes on.
            MSG pending;
            PeekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE);
            PostMessage(dialog, kPoll, 0, 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kCancelId && !box->cancelled) {
                // The box stays open: the work learns of this when its next progress call returns
                // false, and the box closes once the future is ready.
                box->cancelled = true;
                SetDlgItemText(dialog, kStatusId, "Cancelling...");
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

Plan PlanWithProgressBox(const std::function<Plan(const unpack::ProgressFn&)>& plan, bool showBox) {
    if (!showBox) return plan({});
    Shared shared;
    auto progress = [&shared](std::uint64_t done, std::uint64_t total) {
        shared.done = done;
        shared.total = total;
        return !shared.cancelled.load();
    };
    // An exception thrown by plan is held in the future and thrown again by get() on the caller's
    // thread.
    std::packaged_task<Plan()> task([&] { return plan(progress); });
    shared.result = task.get_future();
    std::thread worker(std::move(task));
    if (shared.result.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) {
        RegisterTemplate();
        box = &shared;
        DialogBox(ProgramInstance(), "UNPACKING", nullptr, UnpackBoxProc);
        box = nullptr;
    }
    // The worker uses shared, progress and plan by reference, so it must end before this function
    // returns.
    worker.join();
    return shared.result.get();
}

}  // namespace launcher
