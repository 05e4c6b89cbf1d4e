// The printer font's glyph table against a full shaping of the same text: the
// same glyphs at the same places, the same rounded pen positions, and the
// characters whose shaping depends on their neighbours left to the shaping.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextLayout>
#include <string>

#include "core/cp1252.h"
#include "gdi/qt_fixed_pitch_glyphs.h"

namespace {

// The PDF printer's font: the system's fixed-pitch font at 10 points, measured
// at 300 dots an inch.
struct PrinterFont {
    QPdfWriter device{static_cast<QIODevice*>(nullptr)};
    QFont font;
    PrinterFont() {
        device.setResolution(300);
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setStyleHint(QFont::Monospace);
        font.setPointSize(10);
        font = QFont(font, &device);
    }
};

// Fonts need a GUI application; the printer's own tests may have made it.
void App() {
    static int argc = 1;
    static char name[] = "fixed_pitch_glyphs_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

// Every character that is not a control or format character, in one line.
std::string EveryPrintable() {
    std::string text;
    for (int c = 32; c < 256; ++c) {
        char32_t u = cp1252::ToUnicode(static_cast<unsigned char>(c));
        if (u != 0xad && !(u >= 0x7f && u < 0xa0)) text += static_cast<char>(c);
    }
    return text;
}

TEST(FixedPitchGlyphsTest, DrawsAndMeasuresAsAFullShapingOfTheText) {
    App();
    PrinterFont printer;
    gdi::FixedPitchGlyphs glyphs(printer.font, &printer.device);
    for (const std::string& text : {EveryPrintable(), std::string("caf\xe9 Glimmora  issue"),
                                    std::string(" "), std::string("\x93W\x94\x85")}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(glyphs.Takes(text));
        // The shaping that the printer falls back on for any other text.
        QTextLayout layout(QString::fromStdString(cp1252::ToUtf8(text)), printer.font,
                           &printer.device);
        QTextLine line = gdi::LayOutOnOneLine(layout);
        for (std::size_t n = 0; n <= text.size(); ++n)
            ASSERT_EQ(glyphs.WidthOf(std::string_view(text).substr(0, n)),
                      qRound(line.cursorToX(static_cast<int>(n))))
                << "after " << n << " characters";
        const QList<QGlyphRun> shaped = line.glyphRuns();
        ASSERT_EQ(shaped.size(), 1);
        QGlyphRun run = glyphs.Run(text);
        EXPECT_EQ(run.glyphIndexes(), shaped[0].glyphIndexes());
        EXPECT_EQ(run.positions(), shaped[0].positions());
        EXPECT_TRUE(run.rawFont() == shaped[0].rawFont());
        EXPECT_EQ(glyphs.ascent(), line.ascent());
    }
}

TEST(FixedPitchGlyphsTest, LeavesControlAndFormatCharactersToTheShaping) {
    App();
    PrinterFont printer;
    gdi::FixedPitchGlyphs glyphs(printer.font, &printer.device);
    for (const char* text :
         {"soft\xadhyphen", "tab\there", "bell\x07", "del\x7f", "\x81", "\x9d"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(glyphs.Takes(text));
    }
    EXPECT_TRUE(glyphs.Takes("plain"));
}

TEST(FixedPitchGlyphsTest, TakesNothingInAFontOfVariablePitch) {
    App();
    PrinterFont printer;
    QFont sans(QStringLiteral("DejaVu Sans"), 10);
    sans.setStyleHint(QFont::SansSerif);
    if (QFontInfo(sans).fixedPitch()) GTEST_SKIP() << "no font of variable pitch installed";
    gdi::FixedPitchGlyphs glyphs(QFont(sans, &printer.device), &printer.device);
    EXPECT_FALSE(glyphs.Takes("a"));
}

}  // namespace
