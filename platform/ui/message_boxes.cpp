// MessageBox and MessageBeep through the driver, with their transcript
// events. A box is modal to its owner, which is disabled while it is up.
#include "core/message_box.h"
#include "ui/dialog_manager.h"

namespace ui {
namespace {

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    if (owner && owner->desktop) owner = nullptr;
    WriteMessageBoxEvent(owner && owner->tmpl ? owner->tmpl->name.c_str() : nullptr, text, caption,
                         style);
    Driver& driver = CurrentDriver();
    int answer;
    {
        OwnerDisabled ownerDisabled(owner, driver);
        answer = driver.messageBox(owner, text ? text : "", caption, style);
    }
    WriteAnswerEvent(answer);
    return answer;
}

void Beep(UINT type) {
    WriteBeepEvent(type);
    CurrentDriver().beep(type);
}

}  // namespace

void InstallMessageBoxHandlers() {
    SetMessageBoxHandler(&ShowMessageBox);
    SetMessageBeepHandler(&Beep);
}

}  // namespace ui
