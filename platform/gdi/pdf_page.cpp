#include "gdi/pdf_page.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>

namespace gdi {
namespace {

// A numeric item of the locale: glibc hands the number back in the pointer's
// low 32 bits.
int LocaleNumber(nl_item item, locale_t locale) {
    return static_cast<int>(
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(item, locale))));
}

}  // namespace

bool IsLetterPaper(int widthMm, int heightMm) {
    // 8.5 x 11 inches are 215.9 x 279.4 mm; locales round them to 216 x 279.
    return widthMm >= 215 && widthMm <= 216 && heightMm >= 279 && heightMm <= 280;
}

QPageSize::PageSizeId LocalePaper() {
    locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale) return QPageSize::A4;
    bool letter = IsLetterPaper(LocaleNumber(_NL_PAPER_WIDTH, locale),
                                LocaleNumber(_NL_PAPER_HEIGHT, locale));
    ::freelocale(locale);
    return letter ? QPageSize::Letter : QPageSize::A4;
}

QPageLayout PdfPageLayout() {
    return QPageLayout(QPageSize(LocalePaper()), QPageLayout::Portrait,
                       QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                       QPageLayout::Millimeter);
}

}  // namespace gdi
