// The page of the PDF printer: A4, or Letter where the locale's paper
// (LC_PAPER) is Letter, with the margins of a common office printer, 12.7 mm
// on each side. The printable area inside them is what HORZRES and VERTRES
// report, and the pen's 0,0 is its top left corner.
#pragma once

#include <QPageLayout>

namespace gdi {

inline constexpr double kPdfMarginMm = 12.7;

// Whether a paper of that size (millimetres, as the locale gives it) is Letter.
bool IsLetterPaper(int widthMm, int heightMm);

// The paper of the user's locale: Letter or A4 (also when the locale says
// nothing or names another paper).
QPageSize::PageSizeId LocalePaper();

QPageLayout PdfPageLayout();

}  // namespace gdi
