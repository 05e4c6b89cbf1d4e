// The print command of the text dialogs: the copy of the text box, the
// question box, the stream's steps, and how a failing print ends the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "article_buffer.h"
#include "core/proc_instance.h"
#include "core/program_end.h"
#include "core/runtime_error.h"
#include "fake_user.h"
#include "printer_stream.h"
#include "printing_fixture.h"

namespace {

struct Box {
    HWND owner;
    std::string text;
    std::string caption;  // "(none)" for a box without a caption
    UINT style;
};
// The handlers are plain functions without a context argument, so they record into these globals,
// which SetUp resets before each test.
std::vector<Box> Boxes;
int Answer = IDYES;
std::vector<UINT> Beeps;

int RecordBox(HWND owner, const char* text, const char* caption, UINT style) {
    Boxes.push_back({owner, text, caption ? caption : "(none)", style});
    // A death test's child can't change the parent's Boxes, so the text also goes to stderr, where
    // EXPECT_EXIT matches it.
    std::fprintf(stderr, "box: %s\n", text);
    // The style also carries icon bits such as MB_ICONQUESTION, so only the type bits are
    // compared. Boxes of another type, such as the error box, get IDOK whatever Answer says.
    return (style & MB_TYPEMASK) == MB_YESNO ? Answer : IDOK;
}

void RecordBeep(UINT type) {
    Beeps.push_back(type);
}

const HWND kDialog = reinterpret_cast<HWND>(0x4711);

class PrintTextTest : public PrintingTest {
  protected:
    // Puts in place what PrintText works with: the fake text box and queue, the recording
    // handlers, the article buffer and the abort instance. TearDown has to undo each of the
    // globals set here.
    void SetUp() override {
        PrintingTest::SetUp();
        fake_ui::Reset();
        Boxes.clear();
        Beeps.clear();
        Answer = IDYES;
        SetMessageBoxHandler(RecordBox);
        SetMessageBeepHandler(RecordBeep);
        ArticleBuffer = buffer_.data();
        PrinterAbortInstance = MakeProcInstance(&PrinterAbortProc, ProgramInstance());
    }
    void TearDown() override {
        FreeProcInstance(PrinterAbortInstance);
        PrinterAbortInstance = nullptr;
        ArticleBuffer = nullptr;
        SetMessageBoxHandler(nullptr);
        SetMessageBeepHandler(nullptr);
        PrintingTest::TearDown();
    }

    // Joins the drawn runs without their positions, so line and page breaks don't show in the
    // result.
    std::string Printed() const {
        std::string out;
        for (const auto& call : recording->Calls("TextOut")) out += call.text;
        return out;
    }

    std::vector<char> buffer_ = std::vector<char>(kArticleBufferSize);
};

TEST_F(PrintTextTest, AsksFirstAndPrintsNothingOnNo) {
    fake_ui::TextBox = "Some text";
    Answer = IDNO;
    PrintText(kDialog);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].owner, kDialog);
    EXPECT_EQ(Boxes[0].text, "Output to printer?");
    EXPECT_EQ(Boxes[0].caption, "Glimmora");
    EXPECT_EQ(Boxes[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(recording->calls.empty());
}

TEST_F(PrintTextTest, OnYesPrintsTheTextBoxsTextAndTwoLineEnds) {
    fake_ui::TextBox = "First line\r\nSecond";
    PrintText(kDialog);
    // The text box is asked once, with the full size of 32767, however short its text is.
    EXPECT_EQ(fake_ui::TextRequests, std::vector<int>{32767});
    EXPECT_EQ(Drawn(), "S(Glimmora) T(0,0,First line) T(0,20,Second) P E D");
    EXPECT_EQ(io::Pending(), 0);
}

TEST_F(PrintTextTest, AnEmptyTextBoxStillAsksAndPrintsOnlyTheLineEnds) {
    PrintText(kDialog);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Drawn(), "S(Glimmora) P E D");
}

// The size of 32767 includes the terminator, so a text of 32767 characters loses its last one. It
// spans several lines even on this wide page, which is why the joined runs are compared.
TEST_F(PrintTextTest, ALongerTextPrintsItsFirst32766Characters) {
    recording->metrics.pageWidth = 100000;  // drawing is not what this is about
    recording->metrics.pageHeight = 100000;
    std::string text;
    for (int i = 0; i < 32767; ++i) text += static_cast<char>('A' + i % 26);
    fake_ui::TextBox = text;
    PrintText(kDialog);
    EXPECT_EQ(Printed(), text.substr(0, 32766));
}

TEST_F(PrintTextTest, TheAbortProcedurePumpsMessagesWhileAPageIsPrinted) {
    fake_ui::TextBox = "a\fb";
    std::vector<std::string> during;
    fake_ui::Queue.push_back(MSG{kDialog, WM_COMMAND, 2, 0});
    fake_ui::OnDispatch = [&](const MSG& msg) {
        // The last recorded call names the printer step during which the message was dispatched.
        during.push_back(recording->calls.back().op + ":" + std::to_string(msg.wParam));
    };
    PrintText(kDialog);
    // Called inside the first NEWFRAME, it dispatched the waiting message.
    EXPECT_EQ(during, std::vector<std::string>{"NEWFRAME:2"});
    EXPECT_GE(fake_ui::Peeks, 3);  // two page ends and the document end, at least
    EXPECT_TRUE(fake_ui::Queue.empty());
}

// The queued message is dispatched inside the first page end and calls PrintText again from there.
// That inner call must beep before it asks or opens anything, hence one box and one device
// context. The message is used up by then, so the later print isn't interrupted.
TEST_F(PrintTextTest, ASecondPrintWhileOneRunsOnlyBeeps) {
    fake_ui::TextBox = "a\fb";
    fake_ui::Queue.push_back(MSG{kDialog, WM_COMMAND, 103, 0});
    fake_ui::OnDispatch = [](const MSG&) { PrintText(kDialog); };
    PrintText(kDialog);
    EXPECT_EQ(Beeps, std::vector<UINT>{0});
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(created.size(), 1u);
    EXPECT_EQ(Drawn(), "S(Glimmora) T(0,0,a) P T(0,0,b) P E D");
    // Once the print is over, the next one runs.
    PrintText(kDialog);
    EXPECT_EQ(created.size(), 2u);
}

TEST(PrinterStreamLifeTest, InitMakesTheAbortInstanceAndTheEndReleasesIt) {
    // Compared with the count at the start, since other instances may be live already.
    int live = proc_instance::Live();
    InitPrinterStream();
    EXPECT_EQ(proc_instance::Live(), live + 1);
    EXPECT_NE(PrinterAbortInstance, nullptr);
    ExitPrinterStream();
    EXPECT_EQ(proc_instance::Live(), live);
    EXPECT_EQ(PrinterAbortInstance, nullptr);
}

// A failing print ends the program with the run-time error box at one of the
// print's four I/O tests: after the open, after the text and its line end,
// after the second line end, after the close.
std::string ErrorBoxAtTest(int code, int nth) {
    // Finds the line of the nth I/O test by reading the source, so the expected place follows
    // edits there. Any line containing the searched text counts, even a comment, and two tests on
    // one line count as one.
    std::ifstream source(PRINTER_JOB_SOURCE);
    std::string line;
    int number = 0, found = 0;
    while (std::getline(source, line)) {
        ++number;
        if (line.find("io::Check()") != std::string::npos && ++found == nth)
            return RuntimeErrorText(code, PlaceSegment("printer_job.cpp"),
                                    static_cast<unsigned>(number));
    }
    ADD_FAILURE() << "no I/O test " << nth << " in " << PRINTER_JOB_SOURCE;
    return {};
}

// Escapes only dots, parentheses and square brackets, so "232." becomes "232\."; text with other
// regex signs would need them added here.
std::string Quoted(const std::string& text) {
    return std::regex_replace(text, std::regex(R"([.()\[\]])"), R"(\$&)");
}

// What reached the printer before the end, written by an exit procedure.
std::shared_ptr<gdi::Recording> Dumped;
// Runs as an exit procedure in the dying child and writes the calls to stderr, each behind a
// space, as in "sent: STARTDOC ab NEWFRAME." The abort procedure's escape isn't listed, so a print
// that ends there shows nothing sent.
void DumpCalls() {
    std::string out;
    for (const auto& call : Dumped->calls)
        if (call.op == "TextOut" || call.op == "NEWFRAME" || call.op == "ENDDOC" ||
            call.op == "STARTDOC" || call.op == "Release")
            out += " " + (call.op == "TextOut" ? call.text : call.op);
    std::fprintf(stderr, "sent:%s.\n", out.c_str());
}

struct FailureCase {
    const char* name;
    int escape;
    int nth;  // which call of it fails
    std::string text;
    int check;         // the I/O test that ends the program
    std::string sent;  // what reached the printer
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintFailureTest : public PrintTextTest, public ::testing::WithParamInterface<FailureCase> {};

// The box line must come before the sent line, because the exit procedure runs after the error
// box. The child's exit code is the run-time error's number.
TEST_P(PrintFailureTest, EndsWithTheRunTimeErrorBoxAtTheRightTest) {
    const FailureCase& c = GetParam();
    recording->FailEscape(c.escape, c.nth);
    fake_ui::TextBox = c.text;
    Dumped = recording;
    std::string expected =
        ".*box: " + Quoted(ErrorBoxAtTest(232, c.check)) + "\n.*sent:" + Quoted(c.sent) + "\\.\n";
    EXPECT_EXIT(
        {
            AddExitProc(DumpCalls);
            PrintText(kDialog);
        },
        ::testing::ExitedWithCode(232), expected);
}

// A failed step doesn't stop the print at once; the steps up to the next I/O test still run. With
// the form feeds, "cd" and "ef" are still sent after the first page end fails, but ENDDOC isn't.
// In the fourth case three lines and an empty one put the pen at 80, the first added line end
// moves it to 100, the page height, and only the second goes past it and ends the page, so test 3
// reports it.
const FailureCase kFailures[] = {
    {"abort procedure refused", SETABORTPROC, 1, "ab", 1, ""},
    {"document not started", STARTDOC, 1, "ab", 1, " STARTDOC"},
    {"page end at a form feed", NEWFRAME, 1, "ab\fcd\fef", 2,
     " STARTDOC ab NEWFRAME cd NEWFRAME ef"},
    {"page end at the second line end", NEWFRAME, 1, "a\r\nb\r\nc\r\n\r\n", 3,
     " STARTDOC a b c NEWFRAME"},
    {"last page end at the close", NEWFRAME, 1, "ab", 4, " STARTDOC ab NEWFRAME ENDDOC Release"},
    {"document end", ENDDOC, 1, "ab", 4, " STARTDOC ab NEWFRAME ENDDOC Release"},
};

INSTANTIATE_TEST_SUITE_P(Escapes, PrintFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces are replaced; case names must still differ afterwards.
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Neither value names a driver: the first is empty and the second has no comma. Both must end at
// the first I/O test, the same place as a refused abort procedure.
TEST_F(PrintTextTest, NoDefaultPrinterEndsWithRunTimeError232AfterTheOpen) {
    for (const char* value : {"", "Printer without driver"}) {
        SCOPED_TRACE(value);
        SetDevice(value);
        gdi::SetDeviceOverride(nullptr);  // the real table: no driver, no device
        EXPECT_EXIT(PrintText(kDialog), ::testing::ExitedWithCode(232),
                    ".*box: " + Quoted(ErrorBoxAtTest(232, 1)) + "\n");
    }
}

}  // namespace
