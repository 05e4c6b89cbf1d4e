/*
 * Paints push buttons, sunken frames, focus rectangles, group boxes and scroll bars pixel by
 * pixel, and leaves other drawing to the base style. The overrides of ClassicStyle pick out the
 * elements to replace, read the Qt style option and call the free drawing functions, which build
 * their edges from thin filled rectangles. Scroll bars are painted from the rectangles that
 * subControlRect works out, and Qt uses the same ones for the mouse, so a change of their geometry
 * belongs there and not in the painting.
 */
#include "ui/qt/qt_classic_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace ui::qt {
namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(0xFF, 0xFF, 0xFF);
// The constants have no alpha bits; a QColor made from a QRgb ignores alpha and is opaque.
const QColor kFace{QRgb(kFaceRgb)};
const QColor kShadow{QRgb(kShadowRgb)};

// QStyleFactory gives null for a style it does not have, hence the second choice. The QProxyStyle
// that receives the result owns it.
QStyle* WindowsBase() {
    QStyle* base = QStyleFactory::create(QStringLiteral("Windows"));
    return base ? base : QStyleFactory::create(QStringLiteral("Fusion"));
}

// A filled rectangle covers x to x + w - 1 and y to y + h - 1, without the extra pixel a pen
// outline adds. Empty and negative sizes draw nothing, so callers can subtract borders from very
// small controls without checking.
void Fill(QPainter* p, int x, int y, int w, int h, const QColor& c) {
    if (w > 0 && h > 0) p->fillRect(QRect(x, y, w, h), c);
}

// A one-pixel rectangle outline, corners included.
void Outline(QPainter* p, const QRect& r, const QColor& c) {
    Fill(p, r.left(), r.top(), r.width(), 1, c);
    Fill(p, r.left(), r.bottom(), r.width(), 1, c);
    Fill(p, r.left(), r.top(), 1, r.height(), c);
    Fill(p, r.right(), r.top(), 1, r.height(), c);
}

// The raised bevel inside an outline: white along the top and left, dark
// grey two pixels wide along the bottom and right; pressed, one dark grey
// line along the top and left.
void Bevel(QPainter* p, const QRect& in, bool pressed) {
    const int x = in.left(), y = in.top(), w = in.width(), h = in.height();
    if (pressed) {
        Fill(p, x, y, w, 1, kShadow);
        Fill(p, x, y, 1, h, kShadow);
        return;
    }
    // The highlight stops one pixel short and the inner shadow starts one pixel in, which makes
    // the corners meet in steps. In a 10 by 10 bevel at (0, 0) the white top runs from x 0 to 8,
    // the outer shadow fills column 9, and the inner shadow fills column 8 from y 1 to 9.
    Fill(p, x, y, w - 1, 1, kWhite);
    Fill(p, x, y, 1, h - 1, kWhite);
    Fill(p, x, y + h - 1, w, 1, kShadow);
    Fill(p, x + w - 1, y, 1, h, kShadow);
    Fill(p, x + 1, y + h - 2, w - 1, 1, kShadow);
    Fill(p, x + w - 2, y + 1, 1, h - 1, kShadow);
}

// A box of the scroll bar: a whole black outline, the bevel inside.
void Box(QPainter* p, const QRect& r, bool pressed) {
    Fill(p, r.left(), r.top(), r.width(), r.height(), kFace);
    Outline(p, r, kBlack);
    Bevel(p, r.adjusted(1, 1, -1, -1), pressed);
}

// Alternate pixels of a rectangle's edge, the first one at its top left.
void DottedRect(QPainter* p, const QRect& r, const QColor& c) {
    // A dot falls where the distances from the left and the top add up to an even number, so the
    // pattern runs on round the corners. In a rectangle 5 wide and 4 high the bottom row lies 3
    // down and has its dots at 1 and 3.
    for (int x = r.left(); x <= r.right(); ++x) {
        if ((x - r.left()) % 2 == 0) Fill(p, x, r.top(), 1, 1, c);
        if ((x - r.left() + r.height() - 1) % 2 == 0) Fill(p, x, r.bottom(), 1, 1, c);
    }
    // The corners belong to the rows above, so the columns leave them out.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        if ((y - r.top()) % 2 == 0) Fill(p, r.left(), y, 1, 1, c);
        if ((y - r.top() + r.width() - 1) % 2 == 0) Fill(p, r.right(), y, 1, 1, c);
    }
}

// A caption without its '&' marks ("&&" is one '&'), and the position of
// the marked letter, -1 for none.
QString Caption(const QString& text, int& mnemonic) {
    QString out;
    mnemonic = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The mark's position is counted in the output, not the input, and the first marked letter
        // wins: "&Save && Quit" gives "Save & Quit" with position 0. An '&' at the very end marks
        // nothing and stays in the caption.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && mnemonic < 0) mnemonic = static_cast<int>(out.size());
        }
        out += text[i];
    }
    return out;
}

// Draws a caption with its top left corner at 'at', the mnemonic letter
// underlined; returns the rectangle of its text.
QRect DrawCaption(QPainter* p, const QFontMetrics& fm, QPoint at, const QString& caption,
                  int mnemonic, const QColor& colour) {
    const QRect text(at, QSize(fm.horizontalAdvance(caption), fm.height()));
    p->setPen(colour);
    p->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    if (mnemonic >= 0) {
        int x = at.x() + fm.horizontalAdvance(caption.left(mnemonic));
        int w = fm.horizontalAdvance(caption.mid(mnemonic, 1));
        // Text aligned to the top has its baseline ascent pixels down, and the line goes one below
        // that: with the top at 5 and an ascent of 12, on row 18.
        Fill(p, x, at.y() + fm.ascent() + 1, w, 1, colour);
    }
    return text;
}

// Works from the outside in: face, outline, the default button's extra ring, bevel, caption, focus
// dots. The rectangle 'in' shrinks with each ring, so the bevel and the clip follow the thicker
// border. save and restore keep the pen, render hint and clip from leaking into the caller's
// painting.
void DrawPushButton(QPainter* p, const QStyleOptionButton& opt) {
    const QRect r = opt.rect;
    const bool isDefault = (opt.features & QStyleOptionButton::DefaultButton) != 0;
    // A checkable button that is on looks the same as one held down.
    const bool pressed = (opt.state & (QStyle::State_Sunken | QStyle::State_On)) != 0;
    const bool enabled = (opt.state & QStyle::State_Enabled) != 0;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    Fill(p, r.left(), r.top(), r.width(), r.height(), kFace);
    // The outline without its corner pixels, the face's colour showing there.
    Fill(p, r.left() + 1, r.top(), r.width() - 2, 1, kBlack);
    Fill(p, r.left() + 1, r.bottom(), r.width() - 2, 1, kBlack);
    Fill(p, r.left(), r.top() + 1, 1, r.height() - 2, kBlack);
    Fill(p, r.right(), r.top() + 1, 1, r.height() - 2, kBlack);
    QRect in = r.adjusted(1, 1, -1, -1);
    if (isDefault) {
        Outline(p, in, kBlack);
        in.adjust(1, 1, -1, -1);
    }
    Bevel(p, in, pressed);

    int mnemonic = -1;
    const QString caption = Caption(opt.text, mnemonic);
    const QFontMetrics& fm = opt.fontMetrics;
    const QSize size(fm.horizontalAdvance(caption), fm.height());
    QPoint at(r.left() + (r.width() - size.width()) / 2,
              r.top() + (r.height() - size.height()) / 2);
    if (pressed) at += QPoint(1, 1);
    // A caption wider than the button starts left of it, since the centring offset turns negative;
    // the clip keeps it off the outline and the ring.
    p->setClipRect(in);
    QRect text;
    if (enabled) {
        text = DrawCaption(p, fm, at, caption, mnemonic, kBlack);
    } else {
        // The white copy goes first so that the grey caption lies on top of it. The focus
        // rectangle follows the grey one.
        DrawCaption(p, fm, at + QPoint(1, 1), caption, mnemonic, kWhite);
        text = DrawCaption(p, fm, at, caption, mnemonic, kShadow);
    }
    if (opt.state & QStyle::State_HasFocus) DottedRect(p, text.adjusted(-1, -1, 1, 1) & in, kBlack);
    p->restore();
}

// A solid arrow of four rows (7, 5, 3, 1 pixels) in the middle of a box.
void Arrow(QPainter* p, const QRect& box, Qt::ArrowType type, const QColor& c, bool pressed) {
    QPoint centre(box.left() + (box.width() - 1) / 2, box.top() + (box.height() - 1) / 2);
    if (pressed) centre += QPoint(1, 1);
    for (int row = 0; row < 4; ++row) {
        int half = row;        // the apex row is one pixel
        int offset = row - 1;  // apex one pixel before the centre, base two after
        switch (type) {
            case Qt::UpArrow:
                Fill(p, centre.x() - half, centre.y() + offset, 2 * half + 1, 1, c);
                break;
            case Qt::DownArrow:
                // The + 1 puts the apex where the up arrow has its base, so both fill the same
                // rows. With a centre y of 6 the up arrow runs from its apex on row 5 to its base
                // on row 8, and the down arrow from its apex on row 8 to its base on row 5.
                Fill(p, centre.x() - half, centre.y() - offset + 1, 2 * half + 1, 1, c);
                break;
            case Qt::LeftArrow:
                Fill(p, centre.x() + offset, centre.y() - half, 1, 2 * half + 1, c);
                break;
            default:
                Fill(p, centre.x() - offset + 1, centre.y() - half, 1, 2 * half + 1, c);
                break;
        }
    }
}

// Two rings of one pixel each, so contents need an inset of two to stay clear of it. In both rings
// the lighter lines run the full length and take the top right and bottom left corners: in a frame
// 100 wide, the grey top covers 0 to 98 and white has column 99.
void DrawSunkenFrame(QPainter* p, const QRect& r) {
    Fill(p, r.left(), r.top(), r.width() - 1, 1, kShadow);
    Fill(p, r.left(), r.top(), 1, r.height() - 1, kShadow);
    Fill(p, r.left(), r.bottom(), r.width(), 1, kWhite);
    Fill(p, r.right(), r.top(), 1, r.height(), kWhite);
    const QRect in = r.adjusted(1, 1, -1, -1);
    Fill(p, in.left(), in.top(), in.width() - 1, 1, kBlack);
    Fill(p, in.left(), in.top(), 1, in.height() - 1, kBlack);
    Fill(p, in.left(), in.bottom(), in.width(), 1, kFace);
    Fill(p, in.right(), in.top(), 1, in.height(), kFace);
}

// An etched frame (dark grey with white one pixel below and right of it),
// broken by the title on the face.
void DrawGroupBox(QPainter* p, const QStyleOptionGroupBox& opt, const QRect& frame,
                  const QRect& label) {
    p->save();
    // White goes first: the two outlines cross near the corners, and the grey one has to stay
    // whole there.
    Outline(p, frame.adjusted(1, 1, 0, 0), kWhite);
    Outline(p, frame.adjusted(0, 0, -1, -1), kShadow);
    if (!opt.text.isEmpty()) {
        int mnemonic = -1;
        const QString caption = Caption(opt.text, mnemonic);
        const QFontMetrics& fm = opt.fontMetrics;
        const QRect text(label.topLeft(), QSize(fm.horizontalAdvance(caption), fm.height()));
        // Clears the frame line behind the title. The width is that of the caption without its '&'
        // marks, so the gap fits what is drawn.
        Fill(p, text.left(), text.top(), text.width(), text.height(), kFace);
        DrawCaption(p, fm, text.topLeft(), caption, mnemonic,
                    (opt.state & QStyle::State_Enabled) ? kBlack : kShadow);
    }
    p->restore();
}

}  // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(WindowsBase()) {}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    // The whole button is replaced, caption and focus mark included, so the base style adds
    // nothing to it. An option of another type fails the cast and goes to the base style.
    if (element == CE_PushButton) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            DrawPushButton(painter, *button);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    switch (element) {
        case PE_Frame:
        case PE_FrameLineEdit:
            // A plain frame is replaced only when sunken; raised and flat ones keep the base
            // style's drawing.
            if (option->state & State_Sunken || element == PE_FrameLineEdit) {
                DrawSunkenFrame(painter, option->rect);
                return;
            }
            break;
        case PE_PanelLineEdit:
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
                painter->fillRect(option->rect.adjusted(frame->lineWidth, frame->lineWidth,
                                                        -frame->lineWidth, -frame->lineWidth),
                                  option->palette.brush(QPalette::Base));
                // The frame comes after the fill because it is two pixels thick whatever lineWidth
                // says; with a width of 1 the fill would otherwise cover its inner ring. A box
                // without a frame has width 0 and gets the background only.
                if (frame->lineWidth > 0) DrawSunkenFrame(painter, option->rect);
                return;
            }
            break;
        case PE_FrameFocusRect: {
            QColor background = option->palette.color(QPalette::Window);
            if (const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option))
                if (focus->backgroundColor.isValid()) background = focus->backgroundColor;
            // The dots must show on selected rows too. Dark blue (0, 0, 128) has lightness 64 and
            // gets white dots; the face colour has 192 and gets black ones.
            DottedRect(painter, option->rect, background.lightness() < 128 ? kWhite : kBlack);
            return;
        }
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        control == CC_GroupBox && box) {
        DrawGroupBox(painter, *box, subControlRect(control, option, SC_GroupBoxFrame, widget),
                     subControlRect(control, option, SC_GroupBoxLabel, widget));
        return;
    }
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const bool vertical = bar->orientation == Qt::Vertical;
    // A bar with nothing to scroll is drawn like a disabled one, with grey arrows and no thumb.
    const bool enabled = (bar->state & State_Enabled) && bar->maximum > bar->minimum;
    const QColor arrow = enabled ? kBlack : kShadow;
    auto pressed = [&](SubControl sub) {
        // Both tests are needed: the active part may only be under the mouse, and the sunken state
        // speaks for the whole bar without saying which part is held.
        return (bar->activeSubControls & sub) && (bar->state & State_Sunken);
    };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRect groove = subControlRect(control, option, SC_ScrollBarGroove, widget);
    Fill(painter, groove.left(), groove.top(), groove.width(), groove.height(), kFace);
    const QRect sub = subControlRect(control, option, SC_ScrollBarSubLine, widget);
    const QRect add = subControlRect(control, option, SC_ScrollBarAddLine, widget);
    Box(painter, sub, pressed(SC_ScrollBarSubLine));
    Box(painter, add, pressed(SC_ScrollBarAddLine));
    // The box is inset by its outline so that the arrow is centred on the face.
    Arrow(painter, sub.adjusted(1, 1, -1, -1), vertical ? Qt::UpArrow : Qt::LeftArrow, arrow,
          pressed(SC_ScrollBarSubLine));
    Arrow(painter, add.adjusted(1, 1, -1, -1), vertical ? Qt::DownArrow : Qt::RightArrow, arrow,
          pressed(SC_ScrollBarAddLine));
    if (enabled) {
        const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
        if (!thumb.isEmpty()) Box(painter, thumb, false);
    }
    painter->restore();
}

// Painting and Qt's mouse handling both ask for these rectangles, so what is drawn is also what is
// clicked and dragged. The layout is worked out along the bar's length, and 'along' turns it into
// a vertical or horizontal rectangle.
QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl sub, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    // Along the bar: the arrow buttons at both ends, square while the bar is
    // long enough; between them the track, with a square thumb in it.
    const bool vertical = bar->orientation == Qt::Vertical;
    const QRect r = bar->rect;
    const int extent = vertical ? r.width() : r.height();
    const int length = vertical ? r.height() : r.width();
    // A bar 16 wide and 100 long has buttons of 16, a track of 68 and a thumb of 16. At length 20
    // the buttons shrink to 10 each, the track is 0 and the thumb goes away.
    const int button = std::min(extent, length / 2);
    const int track = length - 2 * button;
    const int thumb = track >= extent ? extent : 0;
    int thumbAt = button;
    // The thumb travels over the track less its own length, 52 in a bar of 16 by 100. At the
    // maximum it starts at 16 + 52 = 68 and ends at 84, where the far button begins.
    if (thumb > 0 && bar->maximum > bar->minimum)
        thumbAt += sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                           track - thumb, bar->upsideDown);
    auto along = [&](int from, int size) {
        return vertical ? QRect(r.left(), r.top() + from, extent, size)
                        : QRect(r.left() + from, r.top(), size, extent);
    };
    switch (sub) {
        case SC_ScrollBarSubLine:
            return along(0, button);
        case SC_ScrollBarAddLine:
            return along(length - button, button);
        case SC_ScrollBarGroove:
            return along(button, track);
        case SC_ScrollBarSlider:
            return thumb > 0 ? along(thumbAt, thumb) : QRect();
        case SC_ScrollBarSubPage:
            return along(button, thumbAt - button);
        case SC_ScrollBarAddPage:
            // The two page areas and the thumb fill the track exactly: with the thumb at 42 in a
            // bar of 16 by 100 they take 26 + 16 + 26 = 68. Without a thumb the first area is
            // empty and this one covers the whole track.
            return along(thumbAt + thumb, length - button - thumbAt - thumb);
        default:
            return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

int ClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    switch (metric) {
        case PM_ScrollBarSliderMin:
            // Matches the square thumb, so a bar's size hint has room for both arrows and the
            // thumb: 48 long at an extent of 16.
            return QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget);
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
            return 1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    if (hint == SH_UnderlineShortcut) return 1;  // mnemonics are always underlined
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace ui::qt
