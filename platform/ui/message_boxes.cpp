// MessageBox and MessageBeep through the driver, with their transcript
// events. A box is modal to its owner, which is disabled while it is up.
#include "core/message_box.h"
#include "core/transcript.h"
#include "ui/dialog_manager.h"

namespace ui {
namespace {

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    if (owner && owner->desktop) owner = nullptr;
    transcript::Event ev("messagebox");
    if (owner && owner->tmpl)
        ev.text("owner", owner->tmpl->name);
    else
        ev.null("owner");
    ev.text("text", text ? text : "");
    if (caption)
        ev.text("caption", caption);
    else
        ev.null("caption");
    ev.utf8List("style", MessageBoxStyleNames(style)).emit();

    Driver& driver = CurrentDriver();
    bool disabledOwner = owner && IsRunningDialog(owner) && owner->enabled;
    if (disabledOwner) {
        owner->enabled = false;
        driver.enabledChanged(owner);
    }
    int answer = driver.messageBox(owner, text ? text : "", caption, style);
    if (disabledOwner && IsRunningDialog(owner)) {
        owner->enabled = true;
        driver.enabledChanged(owner);
    }
    transcript::Event("answer").utf8("button", AnswerName(answer)).emit();
    return answer;
}

void Beep(UINT type) {
    transcript::Event("beep").number("type", type).emit();
    CurrentDriver().beep(type);
}

}  // namespace

void InstallMessageBoxHandlers() {
    SetMessageBoxHandler(&ShowMessageBox);
    SetMessageBeepHandler(&Beep);
}

}  // namespace ui
