// The caption bar that the reader draws itself where no window manager frames
// its windows (an X server without one): the old dialog frame, the caption
// text in the caption colours and the window-menu box at its left. A press on
// the caption moves the window, a click on the box opens the window menu, a
// double-click on the box closes the window.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>
#include <functional>

#include "ui/window.h"

class QMenu;

namespace ui::qt {

// Whether the reader draws its own caption: only on an X server on which no
// window manager announces itself (no _NET_SUPPORTING_WMCHECK window on the
// root window). The offscreen platform and Wayland never get one.
bool DrawsOwnCaption();

// The frame around the client area where the reader draws its own caption:
// from the window's outer edge to the client area on each side.
RECT OwnCaptionMargins();

// The frame and caption of one dialog window: a child covering the whole
// window, below its controls; the client area inside it is left to the window.
class OwnCaption : public QWidget {
  public:
    struct Actions {
        std::function<QMenu*()> openMenu;  // the window menu, below the box
        std::function<void()> close;       // the window menu's Close
    };
    OwnCaption(QWidget* window, Actions actions);

    // The caption text is the window's title. Where the window menu opens: below the box, in window
    // coordinates.
    static QPoint MenuCorner();
    // The window-menu box, in window coordinates.
    static QRect MenuBox();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool inCaptionBar(QPoint at) const;

    Actions actions_;
    bool dragging_ = false;
    QPoint grab_;  // where in the window the drag took hold
    QElapsedTimer lastBoxPress_;
};

// Gives a window that lays out its contents (a message box, the folder
// chooser) its own frame and caption where the reader draws them: the
// layout's margins grow by the frame, so that the client area keeps its size.
// Call it once the window's layout is final. Null where no caption is drawn.
OwnCaption* FrameLaidOutWindow(QWidget* window, OwnCaption::Actions actions);

}  // namespace ui::qt
