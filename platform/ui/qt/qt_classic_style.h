// The controls drawn as the old 3-D look drew them, pixel by pixel, on top of
// Qt's Windows style:
//
// - Push button: a black outline whose four corner pixels are left out, a
//   white highlight one pixel wide along the inside top and left, a dark grey
//   shadow two pixels wide along the inside bottom and right, a grey face. The
//   default button's outline is two pixels thick (the inner ring whole), with
//   the same bevel inside. Pressed: no highlight and no shadow, a dark grey
//   line along the inside top and left, the caption one pixel down and right.
//   Focus: a dotted rectangle one pixel outside the caption's text. The
//   mnemonic letter is underlined one pixel high, as wide as the letter.
//   Disabled: the caption dark grey over a white copy one pixel down and right.
// - Scroll bar: a plain track in the face colour, a square thumb as wide as
//   the bar (its size does not follow the page), arrow buttons and thumb with
//   a black outline and the push button's bevel inside.
// - Sunken frame of list and edit boxes: dark grey above white outside, black
//   above the face inside.
#pragma once

#include <QProxyStyle>

namespace ui::qt {

class ClassicStyle : public QProxyStyle {
  public:
    ClassicStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

// The colours of the look.
inline constexpr unsigned kFaceRgb = 0xC0C0C0;
inline constexpr unsigned kShadowRgb = 0x808080;

}  // namespace ui::qt
