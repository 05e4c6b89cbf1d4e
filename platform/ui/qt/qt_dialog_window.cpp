#include "ui/qt/qt_dialog_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/cp1252.h"
#include "ui/dialog_keys.h"
#include "ui/dialog_manager.h"
#include "ui/qt/qt_accessible.h"
#include "ui/qt/qt_look.h"
#include "ui/qt/qt_own_caption.h"
#include "ui/qt/qt_pixel_scale.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/qt_window_menu.h"

namespace ui::qt {
namespace {

Qt::WindowFlags FlagsFor(DWORD style) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & WS_CAPTION) != WS_CAPTION && !(style & WS_BORDER) && !(style & DS_MODALFRAME))
        flags |= Qt::FramelessWindowHint;
    return flags;
}

QWidget* OwnerWidget(HWND window) {
    HWND owner = window->owner;
    return owner && !owner->desktop ? static_cast<QWidget*>(owner->native) : nullptr;
}

// The letter or digit of a key, lower case, for mnemonics.
char32_t KeyChar(const QKeyEvent* event) {
    int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return U'a' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return U'0' + (key - Qt::Key_0);
    QString text = event->text().toLower();
    return text.size() == 1 && text[0].isPrint() ? text[0].unicode() : 0;
}

// A text of a Qt widget in Windows-1252; characters it cannot hold become '?'.
std::string ModelText(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        unsigned char b = '?';
        out += cp1252::FromUnicode(c.unicode(), b) ? static_cast<char>(b) : '?';
    }
    return out;
}

// The dialog keyboard's arrow and paging keys.
bool DialogKeyKind(int key, Input::Kind& kind) {
    switch (key) {
        case Qt::Key_Up:
            kind = Input::KeyUp;
            return true;
        case Qt::Key_Down:
            kind = Input::KeyDown;
            return true;
        case Qt::Key_Left:
            kind = Input::KeyLeft;
            return true;
        case Qt::Key_Right:
            kind = Input::KeyRight;
            return true;
        case Qt::Key_Home:
            kind = Input::KeyHome;
            return true;
        case Qt::Key_End:
            kind = Input::KeyEnd;
            return true;
        case Qt::Key_PageUp:
            kind = Input::KeyPageUp;
            return true;
        case Qt::Key_PageDown:
            kind = Input::KeyPageDown;
            return true;
        default:
            return false;
    }
}

}  // namespace

DialogWindow::DialogWindow(HWND window, InputQueue& queue, bool look3d)
    : QWidget(OwnerWidget(window), FlagsFor(window->tmpl ? window->tmpl->style : 0)),
      window_(window),
      queue_(queue) {
    const DialogTemplate* tmpl = window->tmpl;
    QFont font =
        DialogFont(tmpl ? tmpl->fontName : std::string_view(), tmpl ? tmpl->fontPoints : 8);
    setFont(font);
    setFocusPolicy(Qt::NoFocus);
    // Modal to its owner (and so to the owner's owners); a dialog without an
    // owner is modal to the whole program. The dialog manager runs the loop.
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    window->native = this;

    const int tabWidth = 8 * AverageCharWidth(font);
    shown_.resize(window->controls.size());
    for (std::size_t i = 0; i < window->controls.size(); ++i)
        CreateControlWidget(this, window->controls[i], look3d, tabWidth, shown_[i]);
    // The first control lies on top, as in the dialog's own stacking order.
    for (auto it = window->controls.rbegin(); it != window->controls.rend(); ++it)
        if (auto* w = static_cast<QWidget*>(it->native)) w->raise();

    for (Control& control : window->controls) {
        if (control.kind == ControlKind::PushButton) {
            auto* button = static_cast<QPushButton*>(control.native);
            int id = control.id;
            QObject::connect(button, &QPushButton::clicked, this, [this, id] {
                if (window_->enabled) push(Input::Click, id);
            });
        } else if (control.kind == ControlKind::ListBox) {
            auto* list = static_cast<QListWidget*>(control.native);
            int id = control.id;
            // Selection changes from the keyboard; mouse presses are taken
            // in handleListMouse and reach the list only through the model.
            QObject::connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
                if (row >= 0 && window_->enabled) push(Input::Select, id, row);
            });
        } else if (auto* line = qobject_cast<QLineEdit*>(static_cast<QWidget*>(control.native))) {
            int id = control.id;
            // Qt edits the line; the model takes each new text from it.
            QObject::connect(line, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                Input input;
                input.kind = Input::EditText;
                input.window = window_;
                input.id = id;
                input.text = ModelText(text);
                queue_.push(input);
            });
        } else if (control.kind == ControlKind::Edit) {
            auto* edit = static_cast<QPlainTextEdit*>(control.native);
            int id = control.id;
            // A selection the user makes (mouse, keyboard) becomes the model's.
            QObject::connect(edit, &QPlainTextEdit::selectionChanged, this, [this, id, edit] {
                const Control* c = window_->control(id);
                if (!c || !window_->enabled) return;
                QTextCursor cursor = edit->textCursor();
                Input input;
                input.kind = Input::TextSelect;
                input.window = window_;
                input.id = id;
                input.index = ModelPosition(c->text, cursor.selectionStart());
                input.end = ModelPosition(c->text, cursor.selectionEnd());
                if (input.index != c->selStart || input.end != c->selEnd) queue_.push(input);
            });
        }
    }
    if (DrawsOwnCaption()) {
        // No window manager frames the window: it holds its own frame and
        // caption, and the client area with the controls lies inside them.
        const RECT m = OwnCaptionMargins();
        for (Control& control : window->controls)
            if (auto* w = static_cast<QWidget*>(control.native))
                w->move(w->pos() + QPoint(m.left, m.top));
        caption_ = new OwnCaption(this, {[this] { return showWindowMenu(); },
                                         [this] {
                                             if (window_->enabled) push(Input::Close);
                                         }});
    }
    if (look3d) ApplyClassicLook(this);
    ScaleByWholePixels(this);
    applyCaption();
    applyGeometry();
}

DialogWindow* DialogWindow::Containing(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    return dynamic_cast<DialogWindow*>(widget->window());
}

void DialogWindow::applyGeometry() {
    const RECT& c = window_->client;
    // The window's own frame, where it draws one, keeps the client area's size.
    const RECT m = caption_ ? OwnCaptionMargins() : RECT{0, 0, 0, 0};
    const QRect outer(c.left - m.left, c.top - m.top, c.right - c.left + m.left + m.right,
                      c.bottom - c.top + m.top + m.bottom);
    setFixedSize(outer.size());
    setGeometry(outer);
}

void DialogWindow::applyCaption() {
    setWindowTitle(DisplayText(window_->caption));
    ApplyAccessibleNames(window_);  // the list and text boxes are named by the caption
}

void DialogWindow::applyFocus() {
    // The default button's heavy border follows the focus among the push buttons.
    const int shownDefault = DefaultButtonShown(window_);
    for (Control& c : window_->controls)
        if (c.kind == ControlKind::PushButton && c.native)
            static_cast<QPushButton*>(c.native)->setDefault(c.id == shownDefault);
    const Control* control = window_->control(window_->focusId);
    auto* target = control ? static_cast<QWidget*>(control->native) : nullptr;
    if (target) {
        if (focusWidget() != target || !target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* current = focusWidget()) {
        current->clearFocus();
    }
}

void DialogWindow::applyControl(Control& control) {
    std::size_t index = static_cast<std::size_t>(&control - window_->controls.data());
    if (index >= shown_.size()) return;
    UpdateControlWidget(control, shown_[index]);
    ApplyAccessibleNames(window_);
}

void DialogWindow::push(Input::Kind kind, int id, int index, bool shift) {
    Input input;
    input.kind = kind;
    input.window = window_;
    input.id = id;
    input.index = index;
    input.shift = shift;
    queue_.push(input);
}

const Control* DialogWindow::mnemonicButton(char32_t c) const {
    if (!c) return nullptr;
    for (const Control& control : window_->controls) {
        if (control.kind != ControlKind::PushButton || !control.enabled) continue;
        if (Mnemonic(control.text) == c) return &control;
    }
    return nullptr;
}

const Control* DialogWindow::labelledControl(char32_t c) const {
    if (!c) return nullptr;
    const auto& controls = window_->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind != ControlKind::Static || Mnemonic(controls[i].text) != c) continue;
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (TakesFocus(controls[j])) return &controls[j];
    }
    return nullptr;
}

bool DialogWindow::focusIsButtonOrNone() const {
    const Control* control = window_->control(window_->focusId);
    return !control || control->kind == ControlKind::PushButton;
}

bool DialogWindow::focusIsEdit() const {
    const Control* control = window_->control(window_->focusId);
    return control && control->kind == ControlKind::Edit;
}

void DialogWindow::pushCharacters(const QString& text) {
    for (QChar c : text) {
        unsigned char b = 0;
        if (c.isSurrogate() || !cp1252::FromUnicode(c.unicode(), b) || b < 32) continue;
        Input input;
        input.kind = Input::Char;
        input.window = window_;
        input.ch = b;
        queue_.push(input);
    }
}

bool DialogWindow::handleKey(QKeyEvent* event, bool act) {
    if (!window_->enabled) return true;  // a disabled window takes no keys
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    auto take = [&](Input::Kind kind, int id = 0, bool shift = false) {
        if (act) push(kind, id, 0, shift);
        return true;
    };
    // Keys for the dialog's procedure.
    auto takeKey = [&](WPARAM virtualKey, bool ctrl, bool shift) {
        if (!act) return true;
        Input input;
        input.kind = Input::Key;
        input.window = window_;
        input.key = virtualKey;
        input.ctrl = ctrl;
        input.shift = shift;
        queue_.push(input);
        return true;
    };
    if (key == Qt::Key_F && mods == Qt::ControlModifier) return takeKey('F', true, false);
    if (key == Qt::Key_F3 && (mods == Qt::NoModifier || mods == Qt::ShiftModifier))
        return takeKey(VK_F3, false, mods == Qt::ShiftModifier);
    if (OpensWindowMenu(*event)) {
        if (act) showWindowMenu();
        return true;
    }
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return take(Input::KeyEnter);
        case Qt::Key_Escape:
            return take(Input::KeyEscape);
        case Qt::Key_Tab:
            if (mods & Qt::ControlModifier) return true;  // nothing, and no focus move by Qt
            return take(Input::KeyTab, 0, (mods & Qt::ShiftModifier) != 0);
        case Qt::Key_Backtab:
            return take(Input::KeyTab, 0, true);
        case Qt::Key_F4:
            if (mods == Qt::AltModifier) return take(Input::Close);
            return false;
        case Qt::Key_Space:
            // An edit box types its own blank.
            if ((mods != Qt::NoModifier && mods != Qt::ShiftModifier) || focusIsEdit())
                return false;
            return take(Input::KeySpace);
        default:
            break;
    }
    // The arrow and paging keys are the dialog manager's (focus within a
    // group, a list box's selection); an edit box moves its own caret.
    if (Input::Kind kind; DialogKeyKind(key, kind)) {
        if (focusIsEdit() || mods != Qt::NoModifier) return false;
        return take(kind);
    }
    // Mnemonics: Alt+letter anywhere, the letter alone where the focused
    // control does not take characters itself (a button, or no control).
    bool alt = mods == Qt::AltModifier || mods == (Qt::AltModifier | Qt::ShiftModifier);
    bool typed = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    // Characters typed into a list box (its type-ahead) go to the dialog
    // manager; an edit box takes its own.
    if (typed && !focusIsButtonOrNone()) {
        QString text = event->text();
        if (focusIsEdit() || text.isEmpty() || !text[0].isPrint()) return false;
        if (act) pushCharacters(text);
        return true;
    }
    bool plain = typed && focusIsButtonOrNone();
    if (!alt && !plain) return false;
    const Control* button = mnemonicButton(KeyChar(event));
    if (button) return take(Input::Click, button->id);
    // A label's mnemonic moves the focus to the control that follows it.
    const Control* next = labelledControl(KeyChar(event));
    if (!next) return false;
    return take(Input::Focus, next->id);
}

bool DialogWindow::handleListMouse(QWidget* viewport, QMouseEvent* event) {
    auto* list = qobject_cast<QListWidget*>(viewport->parentWidget());
    int id = 0;
    if (!list || !ControlIdOf(list, id)) return false;
    if (!window_->enabled || !list->isEnabled()) return true;
    int row = list->indexAt(event->position().toPoint()).row();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (event->button() != Qt::LeftButton) return true;
            // the list takes the focus first (reported by its focus-in event)
            if (!list->hasFocus()) list->setFocus(Qt::MouseFocusReason);
            handleMouseFocus(list);
            dragRow_ = row;
            if (row >= 0) push(Input::Select, id, row);
            return true;
        case QEvent::MouseButtonDblClick:
            if (event->button() != Qt::LeftButton) return true;
            dragRow_ = row;
            if (row >= 0) push(Input::DblClick, id, row);
            return true;
        case QEvent::MouseMove:
            // dragging with the button down moves the selection along
            if ((event->buttons() & Qt::LeftButton) && row >= 0 && row != dragRow_) {
                dragRow_ = row;
                push(Input::Select, id, row);
            }
            return true;
        case QEvent::MouseButtonRelease:
            dragRow_ = -1;
            return true;
        default:
            return false;
    }
}

void DialogWindow::handleMouseFocus(QWidget* widget) {
    int id = 0;
    if (!ControlIdOf(widget, id) || !window_->enabled) return;
    if (window_->focusId == id || queue_.endsWith(window_, Input::Focus, id)) return;
    push(Input::Focus, id);
}

QMenu* DialogWindow::showWindowMenu() {
    // The window frame's own menu is the window system's; this one holds the
    // dialog's items above Close.
    std::vector<WindowMenuItem> items;
    for (const MenuItem& item : window_->windowMenu) {
        int id = item.id;
        items.push_back({DisplayText(item.text), [this, id] {
                             if (window_->enabled) push(Input::WindowMenu, id);
                         }});
    }
    return PopUpWindowMenu(
        this, items,
        [this] {
            if (window_->enabled) push(Input::Close);
        },
        caption_ != nullptr);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The window's Close command goes to the dialog manager; the window
    // itself stays until the manager destroys it.
    event->ignore();
    if (window_->enabled) push(Input::Close);
}

void DialogWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Moved by its own caption or by the window manager: the model learns
    // the place (a move the model asked for changes nothing there).
    const RECT m = caption_ ? OwnCaptionMargins() : RECT{0, 0, 0, 0};
    const QPoint client = geometry().topLeft() + QPoint(m.left, m.top);
    if (client != QPoint(window_->client.left, window_->client.top))
        WindowMovedTo(window_, client.x(), client.y());
}

}  // namespace ui::qt
