/*
 * Polls the X server with a timer and activates the program's active dialog when the server
 * reports that no window has the keyboard. On other platforms no timer is started.
 */
#include "ui/qt/qt_focus_return.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "ui/dialog_manager.h"

namespace ui::qt {
namespace {

constexpr int kLookEveryMs = 250;

// Whether no window of the display has the keyboard.
bool NoWindowHasTheKeyboard(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    // No reply counts as somebody having the keyboard, so a failed request never moves it.
    if (!reply) return false;
    const bool none = reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT;
    // xcb allocates the reply with malloc and leaves freeing it to the caller.
    std::free(reply);
    return none;
}

}  // namespace

void ReturnOrphanedFocus() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // Owned by the application object, so the polling ends with it.
    auto* timer = new QTimer(qGuiApp);
    QObject::connect(timer, &QTimer::timeout, [connection] {
        HWND active = ActiveDialog();
        auto* window = active ? static_cast<QWidget*>(active->native) : nullptr;
        // These tests need no server, so the round trip is made only when a visible, enabled
        // dialog could take the keyboard.
        if (!window || !window->isVisible() || !active->enabled) return;
        if (NoWindowHasTheKeyboard(connection)) window->activateWindow();
    });
    timer->start(kLookEveryMs);
}

}  // namespace ui::qt
