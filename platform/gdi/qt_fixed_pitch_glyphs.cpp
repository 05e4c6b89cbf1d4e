#include "gdi/qt_fixed_pitch_glyphs.h"

#include <QFontInfo>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <cmath>

#include "core/cp1252.h"

namespace gdi {
namespace {

// Wider than any page, so that a text is laid out on one line.
constexpr qreal kUnboundedLine = 1e7;

// A pen position in 64ths of a device unit, rounded to whole units as
// QTextLine::cursorToX followed by qRound rounds it.
int Whole(long long sixtyFourths) {
    return qRound(static_cast<qreal>(sixtyFourths) / 64.0);
}

// Whether a character is shaped the same wherever it stands: not a control or
// format character (a soft hyphen shows only at the end of a line, a control
// character depends on its neighbours) and not a mark that joins the one
// before it.
bool StandsAlone(QChar c) {
    switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return false;
        default:
            return true;
    }
}

}  // namespace

QTextLine LayOutOnOneLine(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(kUnboundedLine);
    layout.endLayout();
    return line;
}

FixedPitchGlyphs::FixedPitchGlyphs(const QFont& font, QPaintDevice* device)
    : font_(font), device_(device), fixedPitch_(QFontInfo(font).fixedPitch()) {}

bool FixedPitchGlyphs::Takes(std::string_view text) {
    for (char c : text) {
        Entry& e = entries_[static_cast<unsigned char>(c)];
        if (e.state == State::Unknown)
            e.state = Take(static_cast<unsigned char>(c)) ? State::Taken : State::Refused;
        if (e.state == State::Refused) return false;
    }
    return true;
}

// Shapes the character alone and keeps its glyph and advance when it is one
// glyph of the font every other character came from, on the same baseline,
// with an advance of whole 64ths that is not negative.
bool FixedPitchGlyphs::Take(unsigned char c) {
    if (!fixedPitch_) return false;
    const char byte = static_cast<char>(c);
    QString s = QString::fromStdString(cp1252::ToUtf8(std::string_view(&byte, 1)));
    if (s.size() != 1 || !StandsAlone(s[0])) return false;
    QTextLayout layout(s, font_, device_);
    QTextLine line = LayOutOnOneLine(layout);
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return false;
    const QPointF at = runs[0].positions()[0];
    const qreal advance = line.cursorToX(1) * 64.0;
    if (at.x() != 0 || advance < 0 || advance != std::floor(advance)) return false;
    if (!haveFont_) {
        rawFont_ = runs[0].rawFont();
        ascent_ = line.ascent();
        baseline_ = at.y();
        haveFont_ = true;
    } else if (!(runs[0].rawFont() == rawFont_) || line.ascent() != ascent_ ||
               at.y() != baseline_) {
        return false;
    }
    Entry& e = entries_[c];
    e.glyph = runs[0].glyphIndexes()[0];
    e.advance = static_cast<int>(advance);
    return true;
}

int FixedPitchGlyphs::WidthOf(std::string_view text) const {
    long long pen = 0;
    for (char c : text) pen += entries_[static_cast<unsigned char>(c)].advance;
    return Whole(pen);
}

std::size_t FixedPitchGlyphs::Fitting(std::string_view text, int maxWidth, int& width) const {
    long long pen = 0;
    std::size_t n = 0;
    width = 0;
    for (; n < text.size(); ++n) {
        pen += entries_[static_cast<unsigned char>(text[n])].advance;
        const int wider = Whole(pen);
        if (wider > maxWidth) break;
        width = wider;
    }
    return n;
}

QGlyphRun FixedPitchGlyphs::Run(std::string_view text) const {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    long long pen = 0;
    for (char c : text) {
        const Entry& e = entries_[static_cast<unsigned char>(c)];
        glyphs.append(e.glyph);
        positions.append(QPointF(static_cast<qreal>(pen) / 64.0, baseline_));
        pen += e.advance;
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

}  // namespace gdi
