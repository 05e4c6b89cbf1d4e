// The stream: the 128-character buffer, the title, the open, the close and the
// pending I/O error (the whole print of the command: print_command_test.cpp).
#include <gtest/gtest.h>

#include "printing_fixture.h"

namespace {

using StreamBufferTest = PrintingTest;

// The characters drawn, as a grid of rows of the page (one character is 10
// units wide and a row 20 high on the recording device).
std::vector<std::string> Grid(const gdi::Recording& recording) {
    std::vector<std::string> rows;
    for (const auto& call : recording.Calls("TextOut")) {
        std::size_t row = static_cast<std::size_t>(call.y / 20);
        std::size_t col = static_cast<std::size_t>(call.x / 10);
        if (rows.size() <= row) rows.resize(row + 1);
        if (rows[row].size() < col + call.text.size())
            rows[row].resize(col + call.text.size(), ' ');
        rows[row].replace(col, call.text.size(), call.text);
    }
    return rows;
}

TEST_F(StreamBufferTest, ABufferBoundaryInsideARunChangesNothingOnThePage) {
    recording->metrics.pageHeight = 1000;
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
    OpenStream();
    WritePrinterText(PrinterStream, text.c_str());
    // 20 characters a row: the boundary at 128 falls in the middle of row 6.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < text.size(); i += 20) expected.push_back(text.substr(i, 20));
    EXPECT_EQ(Grid(*recording), expected);
    // The row holding the boundary is drawn in two parts, the second where the first ended.
    auto outs = recording->Calls("TextOut");
    EXPECT_EQ(outs[6].text, text.substr(120, 8));
    EXPECT_EQ(outs[7].x, 80);
    EXPECT_EQ(outs[7].y, 120);
}

TEST_F(StreamBufferTest, AWideLineIsDrawnInPiecesOfAtMost128Characters) {
    recording->metrics.pageWidth = 5000;
    std::string text(130, 'x');
    text[127] = 'y';
    OpenStream();
    WritePrinterText(PrinterStream, text.c_str());
    EXPECT_EQ(Drawn(), "T(0,0," + text.substr(0, 128) + ") T(1280,0,xx)");
}

TEST_F(StreamBufferTest, TheTitleReachesThePlatformAsItsFirst31Characters) {
    AssignDefaultPrinter(PrinterStream);
    SetPrintTitle(PrinterStream, "0123456789012345678901234567890123456789");
    OpenPrinterForOutput(PrinterStream);
    ASSERT_EQ(recording->Calls("STARTDOC").size(), 1u);
    EXPECT_EQ(recording->Calls("STARTDOC")[0].text, "0123456789012345678901234567890");
    // The title is dropped by the open.
    EXPECT_EQ(PrinterStream.Title[0], '\0');
}

TEST_F(StreamBufferTest, WithoutATitleTheDocumentStartsWithTheEmptyText) {
    AssignDefaultPrinter(PrinterStream);
    SetPrintTitle(PrinterStream, "");
    OpenPrinterForOutput(PrinterStream);
    ASSERT_EQ(recording->Calls("STARTDOC").size(), 1u);
    EXPECT_EQ(recording->Calls("STARTDOC")[0].text, "");
}

TEST_F(StreamBufferTest, TheOpenTakesThePageSizeAndRegistersTheAbortProcedureFirst) {
    recording->metrics.pageWidth = 1234;
    recording->metrics.pageHeight = 567;
    AssignDefaultPrinter(PrinterStream);
    OpenPrinterForOutput(PrinterStream);
    EXPECT_EQ(PrinterStream.PageWidth, 1234);
    EXPECT_EQ(PrinterStream.PageHeight, 567);
    ASSERT_GE(recording->calls.size(), 2u);
    EXPECT_EQ(recording->calls[0].op, "SETABORTPROC");
    EXPECT_EQ(recording->calls[1].op, "STARTDOC");
    EXPECT_EQ(PrinterStream.Mode, PrinterStreamMode::Output);
}

TEST_F(StreamBufferTest, NoPrinterRecords230AndTheOpenReplacesItWith232) {
    SetDevice("");
    AssignDefaultPrinter(PrinterStream);
    EXPECT_EQ(PrinterStream.DC, 0);
    EXPECT_EQ(io::Pending(), 230);
    OpenPrinterForOutput(PrinterStream);
    EXPECT_EQ(io::Pending(), 232);
    EXPECT_EQ(PrinterStream.Mode, PrinterStreamMode::Closed);
}

TEST_F(StreamBufferTest, AFailedOpenLeavesTheStreamClosedWithItsDeviceContext) {
    recording->FailEscape(STARTDOC);
    AssignDefaultPrinter(PrinterStream);
    OpenPrinterForOutput(PrinterStream);
    EXPECT_EQ(io::Pending(), 232);
    EXPECT_EQ(PrinterStream.Mode, PrinterStreamMode::Closed);
    EXPECT_NE(PrinterStream.DC, 0);
    EXPECT_EQ(PrinterStream.PageWidth, 200);
}

// A page end that fails in the middle of a write: the rest of the text still
// goes through the layout a full buffer at a time, what is left at the end of
// the write is not laid out, and later writes add nothing.
TEST_F(StreamBufferTest, AFailedPageEndDoesNotStopTheWriteInProgress) {
    recording->metrics.pageWidth = 5000;
    recording->FailEscape(NEWFRAME, 1);
    OpenStream();
    std::string text = "ab\f" + std::string(125, 'c') + std::string(10, 'd');
    WritePrinterText(PrinterStream, text.c_str());
    EXPECT_EQ(io::Pending(), 232);
    EXPECT_EQ(Drawn(), "T(0,0,ab) P T(0,0," + std::string(125, 'c') + ")");
    WritePrinterText(PrinterStream, "more");
    WritePrinterLineEnd(PrinterStream);
    EXPECT_EQ(recording->Calls("TextOut").size(), 2u);
    EXPECT_EQ(PrinterStream.BufferEnd, 10);
}

TEST_F(StreamBufferTest, AFailedPageEndIsReportedByEveryLaterOutputStep) {
    recording->FailEscape(NEWFRAME, 1);
    OpenStream();
    WritePrinterText(PrinterStream, "ab\fcd");
    EXPECT_EQ(io::TakeResult(), 232);
    WritePrinterText(PrinterStream, "ef");
    EXPECT_EQ(io::TakeResult(), 232);
    EXPECT_EQ(Drawn(), "T(0,0,ab) P T(0,0,cd) T(20,0,ef)");
    ClosePrinter(PrinterStream);
    EXPECT_EQ(io::TakeResult(), 232);
    EXPECT_EQ(Drawn(), "T(0,0,ab) P T(0,0,cd) T(20,0,ef) P E D");
}

TEST_F(StreamBufferTest, TheCloseEndsTheDocumentEvenWhenTheLastPageFails) {
    recording->FailEscape(NEWFRAME);
    OpenStream();
    ClosePrinter(PrinterStream);
    EXPECT_EQ(io::Pending(), 232);
    EXPECT_EQ(Drawn(), "P E D");
    EXPECT_EQ(PrinterStream.Mode, PrinterStreamMode::Closed);
}

}  // namespace
