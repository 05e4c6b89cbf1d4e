// The native window of one dialog: a top-level Qt window for a WindowObj,
// its controls' widgets, and the input that the user gives it.
#pragma once

#include <QWidget>
#include <vector>

#include "ui/qt/qt_controls.h"
#include "ui/qt/qt_input.h"
#include "ui/window.h"

class QKeyEvent;
class QMenu;
class QMouseEvent;
class QMoveEvent;

namespace ui::qt {

class OwnCaption;

class DialogWindow : public QWidget {
  public:
    // Builds the window of 'window' (whose model is complete) as a hidden
    // dialog, transient and modal to its owner's window when it has one.
    DialogWindow(HWND window, InputQueue& queue, bool look3d);

    HWND model() const { return window_; }
    static DialogWindow* Of(HWND window) { return static_cast<DialogWindow*>(window->native); }
    static DialogWindow* Containing(QObject* object);

    void applyGeometry();
    void applyCaption();
    void applyFocus();
    void applyControl(Control& control);

    // Input handling, called by the input filter. 'act' false only asks
    // whether the key is the dialog's (to take it away from Qt's shortcuts).
    bool handleKey(QKeyEvent* event, bool act);
    bool handleListMouse(QWidget* viewport, QMouseEvent* event);
    void handleMouseFocus(QWidget* widget);

    void push(Input::Kind kind, int id = 0, int index = 0, bool shift = false);

    // The window menu (Alt+Space, or a click on the menu box of the caption
    // that the reader draws itself): the items the dialog added, and Close.
    QMenu* showWindowMenu();
    bool drawsOwnCaption() const { return caption_ != nullptr; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    const Control* mnemonicButton(char32_t c) const;
    // The control that a static label with that mnemonic stands before.
    const Control* labelledControl(char32_t c) const;
    bool focusIsButtonOrNone() const;
    bool focusIsEdit() const;
    void pushCharacters(const QString& text);

    HWND window_;
    InputQueue& queue_;
    OwnCaption* caption_ = nullptr;  // where no window manager frames the window
    std::vector<ShownState> shown_;
    int dragRow_ = -1;
};

}  // namespace ui::qt
