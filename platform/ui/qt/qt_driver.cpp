/*
 * Implements the driver on Qt widgets: each model window gets a DialogWindow, reached through the
 * window's native pointer, and model changes are passed on to it. Input goes the other way: the
 * event filter and the dialogs fill the queue, and nextInput runs Qt's events until there is
 * something to pop. Qt's own exec loop is not used for the program's dialogs, so work that such a
 * loop would do is done in nextInput. Calls for a window whose native pointer is null do nothing.
 */
#include "ui/qt/qt_driver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QScreen>
#include <algorithm>

#include "core/ctl3d.h"
#include "ui/qt/qt_accessible.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_controls.h"
#include "ui/qt/qt_dialog_window.h"
#include "ui/qt/qt_focus_return.h"
#include "ui/qt/qt_folder_chooser.h"
#include "ui/qt/qt_input.h"
#include "ui/qt/qt_look.h"
#include "ui/qt/qt_message_box.h"

namespace ui {
namespace {

using qt::DialogWindow;

class QtDriver final : public Driver {
  public:
    QtDriver() {
        // Comes first: the filter, the accessibility set-up and the focus timer all need an
        // existing application object.
        qt::EnsureApplication();
        filter_ = new qt::InputFilter(qApp);
        qApp->installEventFilter(filter_);
        qt::InstallAccessibility();
        qt::ReturnOrphanedFocus();
        // Looked up and decoded when a window first shows it.
        QApplication::setWindowIcon(qt::ResourceIcon("ICON_1"));
    }
    ~QtDriver() override {
        if (QCoreApplication::instance()) qApp->removeEventFilter(filter_);
        delete filter_;
    }

    const char* name() const override { return "qt"; }

    Size baseUnits(const DialogTemplate& tmpl) override {
        // The units depend on the font of the template, so two templates with different fonts can
        // give different sizes.
        QFont font = qt::DialogFont(tmpl.fontName, tmpl.fontPoints);
        return Size{qt::AverageCharWidth(font), qt::CharHeight(font)};
    }

    Size screenSize() override {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen Qt has no geometry to give, so callers get a plain fixed size instead
        // of a null pointer.
        if (!screen) return Size{640, 480};
        QRect r = screen->geometry();
        return Size{r.width(), r.height()};
    }

    // The same margins serve every template: they are the ones learnMargins measured last, on
    // whichever window was framed.
    RECT frameMargins(const DialogTemplate&) override { return margins_; }

    // The pointer is not kept here; the window is found again through DialogWindow::Of and deleted
    // in destroy.
    void create(HWND window) override { new DialogWindow(window, queue_, Ctl3dActive()); }

    void destroy(HWND window) override {
        // Done before the test for a native window, so that nextInput cannot hand out an input
        // naming a window that has been destroyed.
        queue_.purge(window);
        DialogWindow* dialog = DialogWindow::Of(window);
        if (!dialog) return;
        dialog->hide();
        delete dialog;
        window->native = nullptr;
        // The widgets went with the dialog. Clearing the pointers makes later calls, such as
        // visibleListItems, see null instead of a deleted widget.
        for (Control& control : window->controls) control.native = nullptr;
        // The owner takes the keyboard again, as it does when a modal dialog
        // ends on the original platform; without a window manager nobody else
        // would activate it.
        if (DialogWindow* owner = window->owner ? DialogWindow::Of(window->owner) : nullptr;
            owner && owner->isVisible())
            owner->activateWindow();
    }

    void show(HWND window) override {
        DialogWindow* dialog = DialogWindow::Of(window);
        if (!dialog) return;
        dialog->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) dialog->raise();
        dialog->activateWindow();
        dialog->applyFocus();
        // The window system may not have framed the window yet, in which case this learns nothing
        // and nextInput tries again.
        learnMargins(dialog);
    }

    void move(HWND window) override {
        if (DialogWindow* dialog = DialogWindow::Of(window)) dialog->applyGeometry();
    }
    void captionChanged(HWND window) override {
        if (DialogWindow* dialog = DialogWindow::Of(window)) dialog->applyCaption();
    }
    void controlChanged(HWND window, Control& control) override {
        if (DialogWindow* dialog = DialogWindow::Of(window)) dialog->applyControl(control);
    }
    void focusChanged(HWND window) override {
        if (DialogWindow* dialog = DialogWindow::Of(window)) dialog->applyFocus();
    }
    void enabledChanged(HWND) override {
        // A disabled window's input is dropped where it arrives (see the
        // input filter); Qt's window modality blocks the owner as well.
        // Disabling the Qt window itself would disable its owned dialogs too.
    }

    bool nextInput(Input& input, bool wait) override {
        // Qt's events are run only when nothing is queued, so inputs already waiting are handed
        // out first, in their order. This first pass does not block, which is all a caller without
        // wait gets.
        if (queue_.empty()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A loop, because the event that wakes Qt may produce no input at all, a repaint for
        // example.
        while (queue_.empty() && wait)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // processEvents leaves deleteLater requests alone, as they wait for control to return to
        // an event loop; without this line such objects would pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A frame can arrive at any time after show, so the visible dialogs are measured on each
        // call.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<DialogWindow*>(w); dialog && dialog->isVisible())
                learnMargins(dialog);
        return queue_.pop(input);
    }

    std::optional<std::string> chooseFolder(const std::string& start,
                                            const std::vector<std::string>& recent,
                                            const std::string& notice,
                                            const std::vector<std::string>& titles) override {
        // Titles mean that the choice is among the issues of one archive; start is not used then.
        if (!titles.empty()) return qt::RunIssueList(recent, titles, notice);
        return qt::RunFolderChooser(start, recent, notice);
    }

    int visibleListItems(HWND, const Control& control) override {
        auto* list = static_cast<QListWidget*>(control.native);
        if (!list || list->count() == 0) return 0;
        int row = list->sizeHintForRow(0);
        // Takes all rows to be as high as the first and counts whole ones: a viewport 100 high
        // with rows of 16 gives 6. One too low for a single row still counts 1, while an empty
        // list or a row without height gives 0.
        return row > 0 ? std::max(1, list->viewport()->height() / row) : 0;
    }

    int messageBox(HWND owner, const std::string& text, const char* caption, UINT style) override {
        int answer = qt::RunMessageBox(owner, text, caption, style, Ctl3dActive());
        // The owner takes the keyboard again, as after a dialog (see destroy).
        if (DialogWindow* dialog = owner && !owner->desktop ? DialogWindow::Of(owner) : nullptr;
            dialog && dialog->isVisible())
            dialog->activateWindow();
        return answer;
    }

    void beep(UINT) override { QApplication::beep(); }

  private:
    // The window frame is known once the window system has framed a window.
    void learnMargins(DialogWindow* dialog) {
        QRect frame = dialog->frameGeometry();
        QRect client = dialog->geometry();
        // Equal rectangles mean there is no frame yet, or none at all; the margins learned earlier
        // are kept.
        if (frame == client) return;
        // A frame starting at x 100 around a client area starting at 104 gives a left margin of 4.
        // QRect's right and bottom lie one short of the true edge, but in both rectangles, so the
        // differences below are exact.
        margins_.left = client.left() - frame.left();
        margins_.top = client.top() - frame.top();
        margins_.right = frame.right() - client.right();
        margins_.bottom = frame.bottom() - client.bottom();
    }

    // Declared before the filter and handed to each DialogWindow by reference, so it has to
    // outlive the dialogs.
    qt::InputQueue queue_;
    qt::InputFilter* filter_ = nullptr;
    RECT margins_;
};

}  // namespace

// The constructor starts Qt, so a test for a display has to come before this call.
std::unique_ptr<Driver> MakeQtDriver() {
    return std::make_unique<QtDriver>();
}

}  // namespace ui
