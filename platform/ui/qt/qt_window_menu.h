// The window menu of the program's windows (Alt+Space, or a click on the menu
// box of the caption that the reader draws itself): a window's own items,
// then Close.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QKeyEvent;
class QMenu;
class QWidget;

namespace ui::qt {

struct WindowMenuItem {
    QString text;
    std::function<void()> act;
};

// Whether the key opens the window menu: Alt+Space.
bool OpensWindowMenu(const QKeyEvent& key);

// Pops the menu up at the window's top left corner, or below the menu box
// where the window draws its own caption; it goes away once closed. Without a
// close action Close is shown greyed: the window cannot be closed that way.
QMenu* PopUpWindowMenu(QWidget* window, const std::vector<WindowMenuItem>& items,
                       std::function<void()> close, bool belowOwnCaption);

}  // namespace ui::qt
