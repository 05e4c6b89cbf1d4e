// How the desktop driver's windows look: the dialog font and the classic grey
// 3-D look that the 3-D controls switch on.
#pragma once

#include <QFont>
#include <string_view>

class QWidget;

namespace ui::qt {

// The font of a dialog template: "MS Sans Serif" is the bitmap font of the
// wine fonts package when it is installed (its 13 px strike at 8 points, on
// a scaled screen too, where the windows are enlarged by whole pixels);
// without it a sans serif outline font of the same size.
QFont DialogFont(std::string_view name, int points);

// Pixels of 4 by 8 dialog units in a font: the average width of the letters
// A..Z and a..z, rounded, and the font's height.
int AverageCharWidth(const QFont& font);
int CharHeight(const QFont& font);

// Gives a window and every widget in it the classic grey 3-D look: the
// classic controls (qt_classic_style.h) with the classic grey palette.
void ApplyClassicLook(QWidget* window);

}  // namespace ui::qt
