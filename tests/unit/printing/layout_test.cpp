// The layout of written text on the page, case by case, on the recording
// device: 10 units a character ('W' 79, '#' 250), tab stops every 80, lines of
// 20, a page 200 wide and 100 high unless a case says otherwise.
#include <gtest/gtest.h>

#include "printing_fixture.h"
#include "viewer/printer_layout.h"

namespace {

struct LayoutCase {
    const char* name;
    std::string text;
    std::string expected;
    int pageHeight = 100;
    int textHeight = 20;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutTest : public PrintingTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, DrawsAndEndsPagesAsExpected) {
    const LayoutCase& c = GetParam();
    recording->metrics.pageHeight = c.pageHeight;
    recording->metrics.textHeight = c.textHeight;
    recording->SetWidth('W', 79);
    recording->SetWidth('#', 250);
    OpenStream();
    LayOutText(PrinterStream, c.text.data(), static_cast<int>(c.text.size()));
    EXPECT_EQ(Drawn(), c.expected);
    EXPECT_EQ(PrinterStream.Status, 0);
}

const LayoutCase kCases[] = {
    {"tab after a word narrower than T-1", "ab\tcd", "T(0,0,ab) T(80,0,cd)"},
    {"tab after a word of exactly T-1", "W\tcd", "T(0,0,W) T(160,0,cd)"},
    {"tab at the left margin", "\tab", "T(80,0,ab)"},
    {"tab standing on a stop goes to the next", "abcdefgh\tc", "T(0,0,abcdefgh) T(160,0,c)"},
    {"tab past the page width starts a new line", "abcdefghijklmnopq\tz",
     "T(0,0,abcdefghijklmnopq) T(0,20,z)"},
    {"carriage return alone", "ab\rcd", "T(0,0,ab) T(20,0,cd)"},
    {"line feed alone", "ab\ncd", "T(0,0,ab) T(0,20,cd)"},
    {"carriage return and line feed", "ab\r\ncd", "T(0,0,ab) T(0,20,cd)"},
    {"form feed", "ab\fcd", "T(0,0,ab) P T(0,0,cd)"},
    {"form feed keeps the line height", "ab\f\ncd", "T(0,0,ab) P P T(0,0,cd)", 30},
    {"run broken inside a word", "0123456789 abcdefghijkl",
     "T(0,0,0123456789 abcdefghi) T(0,20,jkl)"},
    {"run over three lines", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS",
     "T(0,0,abcdefghijklmnopqrst) T(0,20,uvwxyzABCDEFGHIJKLMN) T(0,40,OPQRS)"},
    {"run behind the pen breaks where the line ends", "abcdefghijklmnop\rqrstuvwx",
     "T(0,0,abcdefghijklmnop) T(160,0,qrst) T(0,20,uvwx)"},
    {"a run ending exactly at the right edge fits", "abcdefghijklmnopqrs\rxy",
     "T(0,0,abcdefghijklmnopqrs) T(190,0,x) T(0,20,y)"},
    {"an empty line moves by tmHeight", "ab\n\ncd", "T(0,0,ab) T(0,45,cd)", 100, 25},
    {"page ends once a break leaves CurY above PageHeight - 2h", "a\nb\nc\nd\ne",
     "T(0,0,a) T(0,20,b) T(0,40,c) T(0,60,d) P T(0,0,e)"},
    {"empty lines fill the page down to PageHeight", "\n\n\n\n\na", "P T(0,0,a)"},
    {"a run that still fits below empty lines stays on the page", "\n\n\n\na", "T(0,80,a)"},
    {"a run that would reach below the page starts the next", "a\n\n\n\n\nb",
     "T(0,0,a) P T(0,0,b)"},
    {"a run at the top of a page stays however tall", "a", "T(0,0,a)", 10},
    {"an empty line past PageHeight ends the page", "\n\n\n\n\n\na", "P T(0,0,a)"},
    {"a character wider than the page stands alone on its line", "ab#cd",
     "T(0,0,ab) T(0,20,#) T(0,40,cd)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

using LayoutCostTest = PrintingTest;

// The font is asked anew at every tab and every empty line, and each line's
// part of a run costs one measurement, however many characters it loses.
TEST_F(LayoutCostTest, MeasuresEachLinePartOfARunOnce) {
    OpenStream();
    std::string text = "abcdefghijklmnopqrstuvw\t\n\nx";
    LayOutText(PrinterStream, text.data(), static_cast<int>(text.size()));
    // "abc...w" (23) on the first line, "uvw" on the second; "x".
    auto fits = recording->Calls("GetTextExtentFit");
    ASSERT_EQ(fits.size(), 3u);
    EXPECT_EQ(fits[0].text, "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(fits[0].result, 20);
    EXPECT_EQ(fits[1].text, "uvw");
    EXPECT_EQ(fits[2].text, "x");
    EXPECT_TRUE(recording->Calls("GetTextExtent").empty());
    // One tab and one empty line.
    EXPECT_EQ(recording->Calls("GetTextMetrics").size(), 2u);
    EXPECT_EQ(Drawn(), "T(0,0,abcdefghijklmnopqrst) T(0,20,uvw) T(0,60,x)");
}

// A run that starts behind the pen is measured against the room left on the
// line, and the first measurement of the rest against a whole line.
TEST_F(LayoutCostTest, MeasuresAgainstTheRoomLeftOnTheLine) {
    OpenStream();
    std::string text = "abcde\rfghijklmnopqrstuvwxyz";
    LayOutText(PrinterStream, text.data(), static_cast<int>(text.size()));
    auto fits = recording->Calls("GetTextExtentFit");
    ASSERT_EQ(fits.size(), 3u);
    EXPECT_EQ(fits[0].x, 200);
    EXPECT_EQ(fits[1].x, 150);
    EXPECT_EQ(fits[1].result, 15);
    EXPECT_EQ(fits[2].x, 200);
    EXPECT_EQ(Drawn(), "T(0,0,abcde) T(50,0,fghijklmnopqrst) T(0,20,uvwxyz)");
}

}  // namespace
