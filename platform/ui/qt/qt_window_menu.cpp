/*
 * Recognises the key press that asks for a window's menu, and builds that menu afresh for each
 * showing, as a child of the window that deletes itself once closed.
 */
#include "ui/qt/qt_window_menu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <utility>

#include "ui/qt/qt_own_caption.h"

namespace ui::qt {

bool OpensWindowMenu(const QKeyEvent& key) {
    // The keypad flag is masked out first, so it cannot spoil the match; Alt+Shift+Space still
    // fails.
    return key.key() == Qt::Key_Space && (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

QMenu* PopUpWindowMenu(QWidget* window, const std::vector<WindowMenuItem>& items,
                       std::function<void()> close, bool belowOwnCaption) {
    auto* menu = new QMenu(window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const WindowMenuItem& item : items) menu->addAction(item.text, window, item.act);
    menu->addSeparator();  // collapsed where no item stands above Close
    QAction* closeAction = menu->addAction(QStringLiteral("&Close\tAlt+F4"));
    if (close)
        QObject::connect(closeAction, &QAction::triggered, window, std::move(close));
    else
        closeAction->setEnabled(false);
    // popup() returns without waiting for a choice, so the pointer given back is good only until
    // the menu has closed.
    menu->popup(window->mapToGlobal(belowOwnCaption ? OwnCaption::MenuCorner() : QPoint(0, 0)));
    return menu;
}

}  // namespace ui::qt
