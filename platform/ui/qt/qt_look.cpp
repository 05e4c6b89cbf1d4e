/*
 * Picks and measures the dialog font and puts the classic palette and style on a window.
 * DialogFont() turns a face name and a point size into a QFont, which AverageCharWidth() and
 * CharHeight() then measure in pixels. The family search, the fonts already built and the style
 * object sit in function-local statics, so each is worked out once and reused by later calls. A
 * QApplication must exist before the first call, because the font database and the style's parent
 * depend on it.
 */
#include "ui/qt/qt_look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "core/ascii_case.h"
#include "ui/qt/qt_classic_style.h"

namespace ui::qt {
namespace {

const char* const kSansSerifFiles[] = {
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
    "/usr/share/fonts/truetype/wine/ms_sans_serif.ttf",
    "/usr/local/share/wine/fonts/ms_sans_serif.ttf",
};

// Outline fonts near the bitmap font's shapes and widths, best first.
const QStringList kOutlineSansSerif = {
    QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),      QStringLiteral("Nimbus Sans"),
    QStringLiteral("Nimbus Sans L"),   QStringLiteral("Arial"),      QStringLiteral("Helvetica"),
    QStringLiteral("FreeSans"),        QStringLiteral("DejaVu Sans")};

// The family name of the loaded "MS Sans Serif", or empty when none loads.
// Wine's file is loaded first: asking the font database for the family
// would have it list every font of the system before the first dialog.
const QString& SansSerifFamily() {
    // The search runs on the first call and its result is kept, even an empty one, so a font
    // installed later is not noticed until the program restarts. A path that fails to load gives a
    // negative id and the next is tried.
    static const QString family = [] {
        for (const char* path : kSansSerifFiles) {
            int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            if (id < 0) continue;
            QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) return families.first();
        }
        if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")))
            return QStringLiteral("MS Sans Serif");
        return QString();
    }();
    return family;
}

QPalette ClassicPalette() {
    const QColor face(0xC0, 0xC0, 0xC0), shadow(0x80, 0x80, 0x80);
    QPalette p(face, face);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, face);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    p.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Dark, shadow);
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, Qt::black);
    // setColor() without a group writes to all groups, so the disabled greys must come after the
    // general colours or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, shadow);
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    return p;
}

QStyle* TheClassicStyle() {
    static QStyle* style = [] {
        // QWidget::setStyle() does not take ownership, so the one shared style is parented to the
        // application instead of to any window that uses it.
        auto* s = new ClassicStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

}  // namespace

QFont DialogFont(std::string_view name, int points) {
    static std::map<std::pair<std::string, int>, QFont> cache;
    // Done before the key is built, so that sizes 0 and 8 share one cache entry.
    if (points <= 0) points = 8;
    auto key = std::make_pair(std::string(name), points);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;

    QFont font;
    if (EqualNoCase(name, "MS Sans Serif") || name.empty()) {
        // On a scaled screen too: the windows are painted in window pixels
        // and enlarged whole (qt_pixel_scale.h), so the strikes always fit.
        const QString& family = SansSerifFamily();
        if (!family.isEmpty()) {
            font = QFont(family);
            font.setStyleStrategy(QFont::PreferBitmap);
        } else {
            font = QFont(QStringLiteral("Sans Serif"));
            font.setFamilies(kOutlineSansSerif);
            font.setStyleHint(QFont::SansSerif);
        }
    } else {
        // The length is passed because a string_view need not end in a null.
        font = QFont(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSize(points);
    cache.emplace(key, font);
    return font;
}

int AverageCharWidth(const QFont& font) {
    QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding half of the 52 letters rounds to the nearest pixel: a width of 345 gives 371 / 52 =
    // 7, where plain division would give 6.
    return (width + 26) / 52;
}

int CharHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

void ApplyClassicLook(QWidget* window) {
    QStyle* style = TheClassicStyle();
    window->setPalette(ClassicPalette());
    if (!style) return;
    window->setStyle(style);
    // A style set on a window does not reach its children, unlike the palette, so each descendant
    // gets it here. Widgets added after this call are missed.
    for (QWidget* child : window->findChildren<QWidget*>()) child->setStyle(style);
}

}  // namespace ui::qt
