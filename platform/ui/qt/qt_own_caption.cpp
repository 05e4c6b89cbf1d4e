#include "ui/qt/qt_own_caption.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "ui/qt/qt_look.h"
#include "ui/qt/qt_pixel_scale.h"

namespace ui::qt {
namespace {

// The frame: a black line, a band in the caption colour and a black line
// on each side; the caption bar below the top of it, closed by a black line.
constexpr int kFrame = 4;
constexpr int kBar = 18;
constexpr int kClientTop = kFrame + kBar + 1;

const QColor kBlack(0, 0, 0);
const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kActiveCaption(0, 0, 0x80);
const QColor kInactiveCaption(0xFF, 0xFF, 0xFF);

// The one window that a property of 'window' names, or 0.
xcb_window_t NamedWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    xcb_window_t named = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&named, xcb_get_property_value(reply), sizeof named);
    std::free(reply);
    return named;
}

// A window manager that follows the common conventions names a window of its
// own on the root window, and that window names itself: a name left behind
// by a manager that has ended names a window that is gone.
bool WindowManagerAnnounced(xcb_connection_t* c, xcb_window_t root) {
    static const char kName[] = "_NET_SUPPORTING_WMCHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
    xcb_atom_t property = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    if (property == XCB_ATOM_NONE) return false;
    xcb_window_t check = NamedWindow(c, root, property);
    return check != 0 && NamedWindow(c, check, property) == check;
}

}  // namespace

bool DrawsOwnCaption() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) return false;
    return !WindowManagerAnnounced(c, screens.data->root);
}

RECT OwnCaptionMargins() {
    return RECT{kFrame, kClientTop, kFrame, kFrame};
}

OwnCaption* FrameLaidOutWindow(QWidget* window, OwnCaption::Actions actions) {
    QLayout* layout = window->layout();
    if (!layout || !DrawsOwnCaption()) return nullptr;
    const RECT m = OwnCaptionMargins();
    layout->setContentsMargins(layout->contentsMargins() +
                               QMargins(m.left, m.top, m.right, m.bottom));
    return new OwnCaption(window, std::move(actions));
}

QPoint OwnCaption::MenuCorner() {
    return QPoint(kFrame, kFrame + kBar);
}

QRect OwnCaption::MenuBox() {
    return QRect(kFrame, kFrame, kBar, kBar);
}

OwnCaption::OwnCaption(QWidget* window, Actions actions)
    : QWidget(window), actions_(std::move(actions)) {
    setGeometry(window->rect());
    window->installEventFilter(this);
    lower();                         // below the controls
    ScaleWidgetByWholePixels(this);  // the old caption's pixels on a scaled screen too
}

bool OwnCaption::eventFilter(QObject* watched, QEvent* event) {
    // The open window menu holds the mouse: a press on the box closes the
    // menu, and the second press of a double-click closes the window too.
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
        if (mouse->button() != Qt::LeftButton || !MenuBox().contains(at)) return false;
        const bool second = lastBoxPress_.isValid() &&
                            lastBoxPress_.elapsed() < QApplication::doubleClickInterval();
        lastBoxPress_.invalidate();
        menu->close();
        if (second && actions_.close) actions_.close();
        return true;
    }
    switch (event->type()) {
        case QEvent::Resize:
            setGeometry(static_cast<QWidget*>(watched)->rect());
            break;
        case QEvent::ActivationChange:
        case QEvent::WindowTitleChange:
            update();
            break;
        default:
            break;
    }
    return false;
}

bool OwnCaption::inCaptionBar(QPoint at) const {
    return QRect(kFrame, kFrame, width() - 2 * kFrame, kBar).contains(at);
}

void OwnCaption::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    const bool active = window()->isActiveWindow();
    const QColor caption = active ? kActiveCaption : kInactiveCaption;
    QPainter p(this);
    // The frame; the client area inside it is the window's own.
    p.fillRect(0, 0, w, 1, kBlack);
    p.fillRect(0, h - 1, w, 1, kBlack);
    p.fillRect(0, 0, 1, h, kBlack);
    p.fillRect(w - 1, 0, 1, h, kBlack);
    p.fillRect(1, 1, w - 2, 2, caption);
    p.fillRect(1, h - 3, w - 2, 2, caption);
    p.fillRect(1, 1, 2, h - 2, caption);
    p.fillRect(w - 3, 1, 2, h - 2, caption);
    p.fillRect(3, 3, w - 6, 1, kBlack);
    p.fillRect(3, h - 4, w - 6, 1, kBlack);
    p.fillRect(3, 3, 1, h - 6, kBlack);
    p.fillRect(w - 4, 3, 1, h - 6, kBlack);
    // The window-menu box: a grey square holding a white bar with its shadow.
    const QRect box = MenuBox();
    p.fillRect(box, kFace);
    const QRect bar(box.left() + 3, box.top() + 7, 12, 4);
    p.fillRect(bar, kBlack);
    p.fillRect(bar.adjusted(1, 1, -1, -1), Qt::white);
    p.fillRect(bar.left() + 1, bar.bottom() + 1, bar.width(), 1, kShadow);
    p.fillRect(bar.right() + 1, bar.top() + 1, 1, bar.height(), kShadow);
    p.fillRect(box.right() + 1, kFrame, 1, kBar, kBlack);
    // The caption text, centred, and the line below the caption bar.
    const QRect title(box.right() + 2, kFrame, w - kFrame - box.right() - 2, kBar);
    p.fillRect(title, caption);
    p.fillRect(kFrame, kFrame + kBar, w - 2 * kFrame, 1, kBlack);
    QFont font = DialogFont("MS Sans Serif", 8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(active ? Qt::white : Qt::black);
    const QString text =
        QFontMetrics(font).elidedText(window()->windowTitle(), Qt::ElideRight, title.width() - 4);
    p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void OwnCaption::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !inCaptionBar(at)) {
        event->ignore();
        return;
    }
    window()->activateWindow();
    if (MenuBox().contains(at)) {
        // The second press of a double-click may reach the box only once the
        // menu that the first one opened has closed.
        if (lastBoxPress_.isValid() &&
            lastBoxPress_.elapsed() < QApplication::doubleClickInterval()) {
            lastBoxPress_.invalidate();
            if (actions_.close) actions_.close();
            return;
        }
        lastBoxPress_.start();
        if (QMenu* menu = actions_.openMenu ? actions_.openMenu() : nullptr)
            menu->installEventFilter(this);
        return;
    }
    dragging_ = true;
    grab_ = at;
}

void OwnCaption::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    window()->move(event->globalPosition().toPoint() - grab_);
}

void OwnCaption::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) {
        event->ignore();
        return;
    }
    dragging_ = false;
}

void OwnCaption::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && MenuBox().contains(at)) {
        lastBoxPress_.invalidate();
        if (actions_.close) actions_.close();
        return;
    }
    mousePressEvent(event);  // a quick second press on the bar starts a drag
}

}  // namespace ui::qt
