/*
 * Creates the Qt widgets for a dialog's controls and keeps them in step with the model.
 * CreateControlWidget builds and configures a widget, stores it in control.native and ends with a
 * call of UpdateControlWidget, which is also the path for later changes. ShownState remembers what
 * the widget last showed, so an update touches only what differs and leaves scrolling and the
 * caret alone otherwise. Icons are fetched by name from the registry and decoded through a shared
 * cache. WidgetPosition and ModelPosition translate text offsets, because the model's line breaks
 * may take two bytes and the widget's take one.
 */
#include "ui/qt/qt_controls.h"

#include <QGroupBox>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextOption>
#include <map>

#include "ui/icons.h"
#include "ui/qt/qt_classic_style.h"
#include "ui/qt/qt_icon.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {
namespace {

const char* const kIdProperty = "glimmoraControlId";

// RECT's right and bottom lie just outside the area, so plain differences give the size: left 10
// and right 60 make a width of 50.
QRect PixelRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The format is set explicitly because QLabel would otherwise guess from the text, and a plain
// text containing something like a tag could be shown as markup.
void SetStaticText(QLabel* label, const std::string& text) {
    bool rich = false;
    QString shown = StaticText(text, rich);
    label->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    label->setText(shown);
}

// Leaves the caret and the view at the top, which is the state UpdateControlWidget records as an
// empty selection at 0.
void SetEditText(QPlainTextEdit* edit, const std::string& text) {
    edit->setPlainText(EditBoxText(text));
    edit->moveCursor(QTextCursor::Start);
    edit->verticalScrollBar()->setValue(0);
}

// Shows the model's selection in a multi-line box, scrolled into view.
void SetEditSelection(QPlainTextEdit* edit, const Control& control) {
    QTextCursor cursor = edit->textCursor();
    // The first call drops the anchor at the start and the second drags the caret to the end. The
    // model's offsets count bytes of control.text, so both have to be converted.
    cursor.setPosition(WidgetPosition(control.text, control.selStart));
    cursor.setPosition(WidgetPosition(control.text, control.selEnd), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

QString LineEditText(const std::string& text) {
    return DisplayText(text);
}

void SetItems(QListWidget* list, const std::vector<std::string>& items,
              const std::vector<std::string>& shownItems) {
    // When the shown items are the beginning of the new ones, only the rest is added and the
    // existing rows stay: {a, b} growing to {a, b, c} adds c alone, while {b, c} causes a full
    // refill. The size test must come first, since std::equal would otherwise read past the end of
    // items.
    bool appended = shownItems.size() <= items.size() &&
                    std::equal(shownItems.begin(), shownItems.end(), items.begin());
    if (!appended) list->clear();
    for (std::size_t i = appended ? shownItems.size() : 0; i < items.size(); ++i)
        list->addItem(DisplayText(items[i]));
}

// A push button that draws the default button's heavy border in a style
// other than the classic one (which draws its own): a black frame round the
// button while it is the one that Enter presses.
class PushButtonWidget : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!isDefault() || dynamic_cast<const ClassicStyle*>(style())) return;
        QPainter p(this);
        p.setPen(Qt::black);
        // A one-pixel pen draws its right and bottom lines at x + width and y + height, so without
        // the adjustment they would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

// The two flags give four looks. Flat frames are black or grey; with look3d, black selects the
// sunken frame and its absence the etched one.
FrameWidget::FrameWidget(QWidget* parent, bool black, bool look3d)
    : QWidget(parent), black_(black), look3d_(look3d) {}

void FrameWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    const QPalette& pal = palette();
    auto fill = [&](int x, int y, int fw, int fh, const QColor& c) {
        if (fw > 0 && fh > 0) p.fillRect(QRect(x, y, fw, fh), c);
    };
    // A one-pixel outline of the rectangle (x, y, fw, fh).
    auto outline = [&](int x, int y, int fw, int fh, const QColor& c) {
        fill(x, y, fw, 1, c);
        fill(x, y + fh - 1, fw, 1, c);
        fill(x, y, 1, fh, c);
        fill(x + fw - 1, y, 1, fh, c);
    };
    if (!look3d_) {
        outline(0, 0, w, h, black_ ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
        return;
    }
    if (black_) {
        // sunken: shadow along the top and left, light along the bottom and right
        fill(0, 0, w - 1, 1, pal.color(QPalette::Dark));
        fill(0, 0, 1, h - 1, pal.color(QPalette::Dark));
        fill(0, h - 1, w, 1, pal.color(QPalette::Light));
        fill(w - 1, 0, 1, h, pal.color(QPalette::Light));
    } else {
        // etched: a shadow rectangle with a light one one pixel below and right of it
        outline(1, 1, w - 1, h - 1, pal.color(QPalette::Light));
        // Drawn second so that the dark lines stay whole where the two rectangles cross.
        outline(0, 0, w - 1, h - 1, pal.color(QPalette::Dark));
    }
}

void IconWidget::setIcon(const std::string& name) {
    name_ = name;
    std::span<const unsigned char> bytes = ui::FindIcon(name);
    QSize size = IconSize(bytes.data(), bytes.size());
    // The icon's own size replaces the control's rectangle, which CreateControlWidget has applied
    // by then. Without a valid size the widget keeps the one it has.
    if (size.isValid()) resize(size);
    update();
}

void IconWidget::paintEvent(QPaintEvent*) {
    QImage image = IconImage(name_);
    if (image.isNull()) return;
    QPainter p(this);
    // nearest neighbour: the icon's pixels stay sharp on a scaled screen
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(QPoint(0, 0), image.size()), image);
}

// Entries last as long as the program, so an icon registered again under a name already drawn
// keeps its earlier picture here. The key is the name as given: spellings that differ in case find
// the same icon but have separate entries. The map has no lock, so calls must not overlap on
// different threads.
QImage IconImage(const std::string& name) {
    static std::map<std::string, QImage> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::span<const unsigned char> bytes = ui::FindIcon(name);
    QImage image = DecodeIcon(bytes.data(), bytes.size());
    cache.emplace(name, image);  // a null image too: it is not decoded again
    return image;
}

namespace {

// Draws an icon resource as a QIcon made of its one pixmap would: at its own
// size, or scaled down to fit a smaller one.
class ResourceIconEngine final : public QIconEngine {
  public:
    // Holds only the name; size and picture are looked up when Qt asks for them.
    explicit ResourceIconEngine(std::string name) : name_(std::move(name)) {}
    QIconEngine* clone() const override { return new ResourceIconEngine(name_); }
    QString key() const override { return QStringLiteral("glimmora-resource"); }
    // Never enlarges: a 32 by 32 icon asked for at 16 by 16 gives 16 by 16, and asked for at 64 by
    // 64 stays at 32 by 32.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize own = ownSize();
        return own.width() > size.width() || own.height() > size.height()
                   ? own.scaled(size, Qt::KeepAspectRatio)
                   : own;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QSize own = ownSize();
        return own.isValid() ? QList<QSize>{own} : QList<QSize>{};
    }
    bool isNull() override { return !ownSize().isValid(); }
    // Mode and state do not alter the picture, so a disabled icon looks like a normal one. The
    // aspect ratio is already settled in actualSize, which is why the scaling can ignore it.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image = IconImage(name_);
        if (image.isNull()) return {};
        QSize fit = actualSize(size, mode, state);
        if (fit != image.size())
            image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(image);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        QPixmap pm = pixmap(rect.size(), mode, state);
        if (pm.isNull()) return;
        QRect at(QPoint(0, 0), pm.size());
        // The pixmap can be smaller than the rectangle, as icons are not enlarged; it is then
        // centred.
        at.moveCenter(rect.center());
        painter->drawPixmap(at, pm);
    }

  private:
    QSize ownSize() const {
        std::span<const unsigned char> bytes = ui::FindIcon(name_);
        return IconSize(bytes.data(), bytes.size());
    }
    std::string name_;
};

}  // namespace

// The QIcon takes ownership of the engine.
QIcon ResourceIcon(const std::string& name) {
    return QIcon(new ResourceIconEngine(name));
}

// The dialog becomes the widget's Qt parent and so deletes it. A control without a template is
// built with style 0: no border, no scroll bar, left-aligned text. The caller's ShownState is
// reset here and must be the one passed to later updates of the same control.
QWidget* CreateControlWidget(QWidget* dialog, Control& control, bool look3d, int tabWidth,
                             ShownState& shown) {
    const DWORD style = control.tmpl ? control.tmpl->style : 0;
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::PushButton: {
            auto* button = new PushButtonWidget(dialog);
            // Auto-default would let Qt make a focused button the default one by itself.
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            widget = button;
            break;
        }
        case ControlKind::GroupBox: {
            auto* box = new QGroupBox(dialog);
            box->setFocusPolicy(Qt::NoFocus);
            // The box and the controls it surrounds are siblings in the dialog, so a box stacked
            // above them would otherwise take their clicks.
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget = box;
            break;
        }
        case ControlKind::Static: {
            auto* label = new QLabel(dialog);
            label->setWordWrap(true);
            bool centre = (style & SS_TYPEMASK) == SS_CENTER;
            label->setAlignment(Qt::AlignTop | (centre ? Qt::AlignHCenter : Qt::AlignLeft));
            label->setContentsMargins(0, 0, 0, 0);
            label->setIndent(0);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget = label;
            break;
        }
        case ControlKind::Icon: {
            auto* icon = new IconWidget(dialog);
            icon->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget = icon;
            break;
        }
        case ControlKind::Frame: {
            bool black = (style & SS_TYPEMASK) == SS_BLACKFRAME;
            widget = new FrameWidget(dialog, black, look3d);
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        }
        case ControlKind::Edit: {
            // The Edit kind thus has two widget classes. UpdateControlWidget tells them apart with
            // a qobject_cast before it looks at the kind, so a further class for edit boxes needs
            // a branch there too.
            if (control.editable() && !(style & ES_MULTILINE)) {
                // A one-line box the user types into: Qt edits it, the model
                // learns each new text (see the dialog window).
                auto* line = new QLineEdit(dialog);
                line->setFrame((style & WS_BORDER) != 0);
                line->setContextMenuPolicy(Qt::NoContextMenu);
                line->setMaxLength(control.limit);
                widget = line;
                break;
            }
            auto* edit = new QPlainTextEdit(dialog);
            // The program's edit boxes are read-only viewers; typing would
            // change a text the dialog manager keeps.
            edit->setReadOnly(true);
            edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            // There is no sideways scrolling, so a word longer than the line has to break or its
            // end could not be seen.
            edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            edit->setTabStopDistance(tabWidth);
            edit->document()->setDocumentMargin(1);
            edit->setFrameStyle((style & WS_BORDER) ? (QFrame::StyledPanel | QFrame::Sunken)
                                                    : QFrame::NoFrame);
            widget = edit;
            break;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(dialog);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setUniformItemSizes(true);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
            list->setContextMenuPolicy(Qt::NoContextMenu);
            list->setFrameStyle((style & WS_BORDER) ? (QFrame::StyledPanel | QFrame::Sunken)
                                                    : QFrame::NoFrame);
            list->setFocusPolicy(Qt::StrongFocus);
            widget = list;
            break;
        }
    }
    widget->setGeometry(PixelRect(control.rect));
    // ControlIdOf reads this property to get from a widget back to its control.
    widget->setProperty(kIdProperty, control.id);
    control.native = widget;
    shown = ShownState{};
    shown.enabled = !control.enabled;  // forces the first update
    shown.text.assign(1, '\x01');      // likewise: no model text is this
    UpdateControlWidget(control, shown);
    return widget;
}

// Lists, one-line boxes and multi-line boxes each have a branch that returns; the remaining kinds
// differ in their text only and share the switch at the end. A control without a widget is
// skipped.
void UpdateControlWidget(Control& control, ShownState& shown) {
    auto* widget = static_cast<QWidget*>(control.native);
    if (!widget) return;
    if (shown.enabled != control.enabled) {
        widget->setEnabled(control.enabled);
        shown.enabled = control.enabled;
    }
    if (control.kind == ControlKind::ListBox) {
        auto* list = static_cast<QListWidget*>(widget);
        // Changes made from the model must not reach listeners as if the user had made them; the
        // same holds for the blockers further down.
        QSignalBlocker block(list);
        // Items come before the selection: a refill drops the widget's current row, and the
        // selection is checked against the new count.
        if (shown.items != control.items) {
            SetItems(list, control.items, shown.items);
            shown.items = control.items;
            shown.selection = -2;  // the selection must be set again
        }
        if (shown.selection != control.selection) {
            int sel = control.selection;
            if (sel >= 0 && sel < list->count()) {
                list->setCurrentRow(sel, QItemSelectionModel::ClearAndSelect);
                list->scrollToItem(list->item(sel));
            } else {
                // The current row is separate from the selection, so both are cleared. A row out
                // of range ends up here as well.
                list->clearSelection();
                list->setCurrentRow(-1);
            }
            shown.selection = control.selection;
        }
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        QSignalBlocker block(line);
        // The limit goes first, since QLineEdit cuts a text longer than the limit in force when it
        // is set.
        if (line->maxLength() != control.limit) line->setMaxLength(control.limit);
        // The widget's own typing is the model's text already: no new text, so
        // the caret stays where the user left it.
        if (line->text() != LineEditText(control.text)) line->setText(LineEditText(control.text));
        // Only recorded. The comparison above uses the widget's own text, because typing changes
        // that without touching ShownState.
        shown.text = control.text;
        return;
    }
    if (control.kind == ControlKind::Edit) {
        auto* edit = static_cast<QPlainTextEdit*>(widget);
        QSignalBlocker block(edit);
        bool newText = shown.text != control.text;
        if (newText) {
            SetEditText(edit, control.text);
            shown.text = control.text;
            // The new text has put the caret at 0, so this makes the next test apply the model's
            // selection again even if it has not changed: with 5 to 9 before and after, 0 differs
            // from 5 and the range is set anew.
            shown.selStart = shown.selEnd = 0;
        }
        if (shown.selStart != control.selStart || shown.selEnd != control.selEnd) {
            SetEditSelection(edit, control);
            shown.selStart = control.selStart;
            shown.selEnd = control.selEnd;
        }
        return;
    }
    if (shown.text == control.text) return;
    shown.text = control.text;
    switch (control.kind) {
        case ControlKind::PushButton:
            static_cast<QPushButton*>(widget)->setText(DisplayText(control.text));
            break;
        case ControlKind::GroupBox:
            static_cast<QGroupBox*>(widget)->setTitle(DisplayText(control.text));
            break;
        case ControlKind::Static:
            SetStaticText(static_cast<QLabel*>(widget), control.text);
            break;
        case ControlKind::Icon:
            static_cast<IconWidget*>(widget)->setIcon(control.text);
            break;
        // Edit and ListBox have returned earlier, and a frame shows no text.
        case ControlKind::Edit:
        case ControlKind::Frame:
        case ControlKind::ListBox:
            break;
    }
}

// Counts a "\r\n" pair as one position and each other byte, a lone '\r' included, as one. In
// "ab\r\ncd" model position 4 becomes 3; position 3, between the two bytes, becomes 3 as well. A
// position past the end stops at the end.
int WidgetPosition(const std::string& text, int modelPosition) {
    int pos = 0;
    for (int i = 0; i < modelPosition && i < static_cast<int>(text.size()); ++i, ++pos)
        if (text[static_cast<std::size_t>(i)] == '\r' &&
            static_cast<std::size_t>(i) + 1 < text.size() &&
            text[static_cast<std::size_t>(i) + 1] == '\n')
            ++i;
    return pos;
}

// The reverse count: in "ab\r\ncd" widget position 3 becomes 4. The result never lies inside a
// "\r\n" pair and is at most the text's size.
int ModelPosition(const std::string& text, int widgetPosition) {
    int i = 0;
    for (int pos = 0; pos < widgetPosition && i < static_cast<int>(text.size()); ++pos, ++i)
        if (text[static_cast<std::size_t>(i)] == '\r' &&
            static_cast<std::size_t>(i) + 1 < text.size() &&
            text[static_cast<std::size_t>(i) + 1] == '\n')
            ++i;
    return i;
}

bool ControlIdOf(const QWidget* widget, int& id) {
    // Climbs the parents because an event can arrive at an inner part, such as the viewport of a
    // list or edit box, which has no id of its own. The search stops at the window, and id is left
    // untouched when nothing is found.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        QVariant v = w->property(kIdProperty);
        if (v.isValid()) {
            id = v.toInt();
            return true;
        }
    }
    return false;
}

}  // namespace ui::qt
