/*
 * Runs a DialogScript inside a real modal dialog. RunDialog leaves the script on a stack, TestProc
 * takes it off at WM_INITDIALOG and binds it to the window's handle, and later messages find it by
 * that handle. The other helpers read widgets, input and screenshots from a running dialog. The
 * main function here registers an environment that installs the Qt driver before the first test.
 */
#include "desktop_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/ctl3d.h"
#include "viewer/issue/reader_blocks.h"
#include "ui/qt/qt_driver.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/resources/viewer_resources.h"

namespace desktop {
namespace {

constexpr UINT kShown = 0x0400 + 1;  // posted at WM_INITDIALOG, handled once shown

// Holds a script between RunDialog's push and the dialog's WM_INITDIALOG, when its handle is not
// yet known.
std::vector<DialogScript*>& Starting() {
    static std::vector<DialogScript*> s;
    return s;
}
std::map<HWND, DialogScript*>& Bound() {
    static std::map<HWND, DialogScript*> b;
    return b;
}

// TRUE means the message was dealt with, FALSE leaves it to the dialog manager. A message for a
// window with no bound script, such as one that comes before WM_INITDIALOG, gets FALSE.
BOOL TestProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        DialogScript* script = Starting().back();
        Starting().pop_back();
        Bound()[dialog] = script;
        if (script->init) script->init(dialog);
        PostMessage(dialog, kShown, 0, 0);
        return TRUE;
    }
    auto it = Bound().find(dialog);
    if (it == Bound().end()) return FALSE;
    DialogScript* script = it->second;
    switch (msg) {
        case kShown:
            if (script->check) script->check(dialog);
            // With shown set, the dialog stays open; without it, the dialog ends with result 0
            // even when check is empty.
            if (script->shown)
                script->shown(dialog);
            else
                EndDialog(dialog, 0);
            return TRUE;
        case WM_COMMAND:
            // a list box taking the focus is no command of the user's
            if (HIWORD(static_cast<DWORD>(lParam)) == LBN_SETFOCUS) return TRUE;
            script->commands.push_back(LOWORD(wParam));
            // The command's id becomes the result of RunDialog, so a button with id 2 makes it
            // return 2.
            if (script->endOnCommand) EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            script->commands.push_back(-1);
            return FALSE;  // the dialog manager's default Close
        default:
            return FALSE;
    }
}

// GoogleTest runs SetUp once before the first test and TearDown after the last, so the tests share
// one driver.
class DesktopEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ui::UseDriver(ui::MakeQtDriver());
        RegisterViewerResources();
        blocks_ = std::make_unique<ReaderBlocks>();
    }
    void TearDown() override { blocks_.reset(); }

  private:
    std::unique_ptr<ReaderBlocks> blocks_;
};

}  // namespace

int RunDialog(const char* name, HWND owner, DialogScript& script) {
    Starting().push_back(&script);
    int result = DialogBox(ProgramInstance(), name, owner, &TestProc);
    // Searched by script because the handle is not known here. The binding has to go, as the
    // script belongs to the caller and may not outlive the call.
    for (auto it = Bound().begin(); it != Bound().end();)
        it = it->second == &script ? Bound().erase(it) : std::next(it);
    return result;
}

// Takes a position in the controls, not a control id; at() throws for a position out of range.
QWidget* WidgetOf(HWND dialog, int index) {
    return static_cast<QWidget*>(dialog->controls.at(static_cast<std::size_t>(index)).native);
}

QWidget* WindowOf(HWND dialog) {
    return static_cast<QWidget*>(dialog->native);
}

std::vector<ui::Input> TakeInput() {
    QCoreApplication::processEvents();
    std::vector<ui::Input> inputs;
    ui::Input input;
    while (ui::CurrentDriver().nextInput(input, false)) inputs.push_back(input);
    return inputs;
}

void WhenMessageBoxIsUp(std::function<void(QMessageBox*)> act) {
    auto* poll = new QTimer;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    QObject::connect(poll, &QTimer::timeout, [poll, until, act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QWidget* focus = QApplication::focusWidget();
        if (box && box->isVisible() && focus && focus->window() == box) {
            // Stopped before act runs, since act may process events and another tick would call it
            // a second time. The timer is deleted later because this code runs inside its own
            // signal.
            poll->stop();
            poll->deleteLater();
            act(box);
        } else if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "no message box came up with the focus in it";
            // _Exit does not flush the streams, so without this the failure message could be lost.
            std::fflush(nullptr);
            std::_Exit(1);
        }
    });
    poll->start(5);
}

QImage Screenshot(HWND dialog, const std::string& name) {
    QCoreApplication::processEvents();
    QImage image = WindowOf(dialog)->grab().toImage();
    image.save(QString::fromStdString(std::string(SCREENSHOT_DIR) + "/" + name + ".png"));
    return image;
}

}  // namespace desktop

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new desktop::DesktopEnvironment);
    return RUN_ALL_TESTS();
}
