/*
 * Turns Qt's events into the dialogs' input. The filter sees events before their widgets do, finds
 * the DialogWindow that contains the target and lets it decide; a result of true stops the event,
 * false lets it go on to the widget. The queue keeps the resulting inputs in order until the
 * driver takes them. For focus the model leads: changes that did not come from the mouse are
 * undone.
 */
#include "ui/qt/qt_input.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <algorithm>

#include "ui/qt/qt_dialog_window.h"

namespace ui::qt {

bool InputQueue::pop(Input& input) {
    // On an empty queue the caller's input is left as it was.
    if (queue_.empty()) return false;
    input = queue_.front();
    queue_.pop_front();
    return true;
}

// Compares only the newest entry: an equal input with another one after it does not count.
bool InputQueue::endsWith(HWND window, Input::Kind kind, int id) const {
    return !queue_.empty() && queue_.back().window == window && queue_.back().kind == kind &&
           queue_.back().id == id;
}

void InputQueue::purge(HWND window) {
    std::erase_if(queue_, [window](const Input& input) { return input.window == window; });
}

namespace {

bool IsListViewport(QObject* watched) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->parentWidget()) return false;
    auto* list = qobject_cast<QListWidget*>(widget->parentWidget());
    // Qt sends a list's mouse events to its viewport, not to the list itself, so other children of
    // the list must not match.
    return list && list->viewport() == widget;
}

// A focus change that Qt made by itself (window activation, a disabled
// control) is put back to the model's focus once Qt is done.
void KeepModelFocus(DialogWindow* dialog, QWidget* widget) {
    int id = 0;
    // Also ends the cycle: setting the focus back causes another FocusIn, which stops here because
    // the control now matches the model.
    if (!ControlIdOf(widget, id) || id == dialog->model()->focusId) return;
    // Queued because Qt is still in the middle of the focus change. With the dialog as context,
    // the call is dropped if the dialog is deleted first.
    QMetaObject::invokeMethod(
        dialog, [dialog] { dialog->applyFocus(); }, Qt::QueuedConnection);
}

}  // namespace

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            DialogWindow* dialog = DialogWindow::Containing(watched);
            if (!dialog) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            bool act = event->type() == QEvent::KeyPress;
            // A key the dialog does not want goes on to the widget, such as typing in an edit
            // field.
            if (!dialog->handleKey(key, act)) return false;
            // A key override accepted keeps Qt's shortcuts from the key, which
            // then comes as a key press.
            event->accept();
            return true;
        }
        case QEvent::FocusIn: {
            DialogWindow* dialog = DialogWindow::Containing(watched);
            auto* widget = qobject_cast<QWidget*>(watched);
            // Focus on the window itself belongs to no control, so there is nothing to compare
            // with the model.
            if (!dialog || !widget || widget->isWindow()) return false;
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                dialog->handleMouseFocus(widget);
            else
                KeepModelFocus(dialog, widget);
            // The event is passed on in both cases, as the widget needs it to show its own focus
            // state.
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // In a list the dialog's answer decides whether the list sees the event; elsewhere
            // widgets get it unless their window is disabled, and moves pass even then.
            if (!IsListViewport(watched)) {
                DialogWindow* dialog = DialogWindow::Containing(watched);
                // a disabled window takes no clicks
                return dialog && !dialog->model()->enabled && event->type() != QEvent::MouseMove;
            }
            DialogWindow* dialog = DialogWindow::Containing(watched);
            if (!dialog) return false;
            return dialog->handleListMouse(static_cast<QWidget*>(watched),
                                           static_cast<QMouseEvent*>(event));
        }
        default:
            return false;
    }
}

}  // namespace ui::qt
