// The printer font's glyph and advance for each of the 256 characters, shaped
// once each, so that a text of them is measured and drawn without shaping it
// again. A font of fixed pitch is taken to place each character by its own
// advance, whatever its neighbours; each character is checked to be one glyph
// of the font's own face (none from a fallback font) on the common baseline,
// and control and format characters are never taken. A text with a character
// that is not taken is left to a full shaping, and a font of variable pitch
// takes none.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <string_view>

class QPaintDevice;
class QTextLayout;
class QTextLine;

namespace gdi {

// Lays the layout's text out on one line wider than any page, without
// wrapping: the shaping that the printer measures and draws from.
QTextLine LayOutOnOneLine(QTextLayout& layout);

class FixedPitchGlyphs {
  public:
    // The font as the device measures it. A font that is not of fixed pitch
    // takes no character.
    FixedPitchGlyphs(const QFont& font, QPaintDevice* device);

    // Whether every character of the text is in the table.
    bool Takes(std::string_view text);

    // The pen position behind a text that the table takes, in whole device
    // units, rounded as a shaped line rounds it.
    int WidthOf(std::string_view text) const;

    // How many characters of a text that the table takes fit in maxWidth
    // (at least 0), and their width.
    std::size_t Fitting(std::string_view text, int maxWidth, int& width) const;

    // The glyphs of a text that the table takes, placed as a shaped line of it
    // places them, and the ascent of that line.
    QGlyphRun Run(std::string_view text) const;
    qreal ascent() const { return ascent_; }

  private:
    enum class State : std::uint8_t { Unknown, Taken, Refused };
    struct Entry {
        State state = State::Unknown;
        quint32 glyph = 0;
        int advance = 0;  // in 64ths of a device unit
    };

    bool Take(unsigned char c);

    QFont font_;
    QPaintDevice* device_;
    bool fixedPitch_;
    bool haveFont_ = false;  // rawFont_, ascent_ and baseline_ are set
    QRawFont rawFont_;
    qreal ascent_ = 0;
    qreal baseline_ = 0;  // the glyphs' vertical place in the shaped line
    std::array<Entry, 256> entries_{};
};

}  // namespace gdi
