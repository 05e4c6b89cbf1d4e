// Whole-pixel scaling of the program's windows on a scaled screen: every
// widget is painted at one screen pixel per window pixel, as on an unscaled
// screen (the bitmap dialog font at its own strike, one-pixel lines), and that
// picture is shown enlarged by the whole multiple nearest to the screen's
// scale, pixel for pixel; where the scale is not whole (1.5), the enlarged
// picture is then brought to the screen's size smoothly.
#pragma once

class QWidget;

namespace ui::qt {

// The whole multiple that a screen scale is drawn at: the nearest, at least 1.
int WholeScale(double devicePixelRatio);

// Paints every widget in 'window' this way (each child of the window with
// all inside it); the window's own face is a plain fill. On an unscaled
// screen they paint as before. Call it once the window's widgets are made.
void ScaleByWholePixels(QWidget* window);

// Paints one widget (with all inside it) this way, in a window whose other
// widgets paint as usual.
void ScaleWidgetByWholePixels(QWidget* widget);

}  // namespace ui::qt
