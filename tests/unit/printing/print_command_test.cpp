// The print command in the reader: the whole print of a text through the
// stream (its steps and its I/O tests), the abort procedure and its instance,
// and the "&Print" command inside a running text dialog on the script driver.
#include "viewer/print_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>

#include "core/proc_instance.h"
#include "core/program_end.h"
#include "core/runtime_error.h"
#include "printing_fixture.h"
#include "ui/user.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/resources/viewer_resources.h"
#include "viewer/text_dialog.h"

namespace {

struct StreamCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class StreamTest : public PrintingTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamTest, PrintsTheTextThenTwoLineEndsAndEndsTheLastPage) {
    PrintOnDefaultPrinter(GetParam().text.c_str());
    EXPECT_EQ(Drawn(), GetParam().expected);
    EXPECT_EQ(io::Pending(), 0);
    EXPECT_EQ(PrinterStream.Mode, PrinterStreamMode::Closed);
    EXPECT_EQ(PrinterStream.DC, 0);
}

const StreamCase kStreamCases[] = {
    {"a short text", "ab", "S(Glimmora) T(0,0,ab) P E D"},
    {"an empty text ends one blank page", "", "S(Glimmora) P E D"},
    {"a text ending with a form feed ends one more blank page", "ab\f",
     "S(Glimmora) T(0,0,ab) P P E D"},
    {"the two line ends can end the page", "a\r\nb\r\nc\r\nd",
     "S(Glimmora) T(0,0,a) T(0,20,b) T(0,40,c) T(0,60,d) P P E D"},
    {"behind a text's own line end they add two empty lines", "a\r\nb\r\nc\r\n\r\n",
     "S(Glimmora) T(0,0,a) T(0,20,b) T(0,40,c) P P E D"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StreamTest, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

using StreamBufferTest = PrintingTest;

TEST_F(StreamBufferTest, EveryPrintHasItsOwnDeviceContext) {
    PrintOnDefaultPrinter("a");
    PrintOnDefaultPrinter("b");
    EXPECT_EQ(created.size(), 2u);
    EXPECT_EQ(recording->Calls("Release").size(), 2u);
}

TEST(PrinterStreamLifeTest, InitMakesTheAbortInstanceAndTheEndReleasesIt) {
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
// after the second line end, after the close. Each case's child writes the
// box's text into a file; the places are compared across the cases.
struct FailureCase {
    const char* name;
    int escape;
    int nth;  // which call of it fails
    std::string text;
    int check;         // the I/O test that ends the program, 1 to 4
    std::string sent;  // what reached the printer
};

const FailureCase kFailures[] = {
    {"abort procedure refused", SETABORTPROC, 1, "ab", 1, ""},
    {"document not started", STARTDOC, 1, "ab", 1, "S(Glimmora)"},
    {"page end at a form feed", NEWFRAME, 1, "ab\fcd\fef", 2,
     "S(Glimmora) T(0,0,ab) P T(0,0,cd) P T(0,0,ef)"},
    {"page end at the second line end", NEWFRAME, 1, "a\r\nb\r\nc\r\n\r\n", 3,
     "S(Glimmora) T(0,0,a) T(0,20,b) T(0,40,c) P"},
    {"last page end at the close", NEWFRAME, 1, "ab", 4, "S(Glimmora) T(0,0,ab) P E D"},
    {"document end", ENDDOC, 1, "ab", 4, "S(Glimmora) T(0,0,ab) P E D"},
};

std::string BoxFile;
int WriteBox(HWND, const char* text, const char*, UINT) {
    std::ofstream(BoxFile) << text;
    return IDOK;
}

class PrintFailureTest : public PrintingTest {
  protected:
    // The box's text of a case's run, after checking its exit code and what
    // reached the printer.
    std::string FailingPrint(const FailureCase& c) {
        SCOPED_TRACE(c.name);
        recording->calls.clear();
        recording->failures.clear();
        recording->FailEscape(c.escape, c.nth);
        BoxFile = (dir / (std::string(c.name) + ".box")).string();
        std::string sentFile = (dir / (std::string(c.name) + ".sent")).string();
        EXPECT_EXIT(PrintAndKeepWhatWasSent(c.text, sentFile), ::testing::ExitedWithCode(232), "");
        EXPECT_EQ(ReadAll(sentFile), c.sent);
        return ReadAll(BoxFile);
    }
    void PrintAndKeepWhatWasSent(const std::string& text, const std::string& sentFile) {
        SetMessageBoxHandler(WriteBox);
        Sent = [this, sentFile] { std::ofstream(sentFile) << Drawn(); };
        AddExitProc([] { Sent(); });
        PrintOnDefaultPrinter(text.c_str());
    }
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static inline std::function<void()> Sent;
};

TEST_F(PrintFailureTest, EndsWithTheRunTimeErrorBoxAtTheIOTestAfterTheFailingStep) {
    const std::regex box(R"(Runtime error 232 at ([0-9A-F]{4}):([0-9A-F]{4})\.)");
    unsigned segment = PlaceSegment("print_command.cpp");
    std::map<int, unsigned> lineOfCheck;  // the place's line of each I/O test
    for (const FailureCase& c : kFailures) {
        std::string text = FailingPrint(c);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, box)) << c.name << ": " << text;
        EXPECT_EQ(std::stoul(m[1], nullptr, 16), segment) << c.name;
        unsigned line = static_cast<unsigned>(std::stoul(m[2], nullptr, 16));
        auto [at, added] = lineOfCheck.emplace(c.check, line);
        EXPECT_EQ(at->second, line) << c.name << ": another place than the other failures there";
    }
    // Four different tests, in the order of the print's steps.
    ASSERT_EQ(lineOfCheck.size(), 4u);
    EXPECT_LT(lineOfCheck[1], lineOfCheck[2]);
    EXPECT_LT(lineOfCheck[2], lineOfCheck[3]);
    EXPECT_LT(lineOfCheck[3], lineOfCheck[4]);
}

TEST_F(PrintFailureTest, NoDefaultPrinterEndsAtTheTestAfterTheOpen) {
    std::string atOpen = FailingPrint(kFailures[0]);
    for (const char* value : {"", "Printer without driver"}) {
        SCOPED_TRACE(value);
        SetDevice(value);
        gdi::SetDeviceOverride(nullptr);  // the real table: no driver, no device
        BoxFile = (dir / "none.box").string();
        EXPECT_EXIT(
            {
                SetMessageBoxHandler(WriteBox);
                PrintOnDefaultPrinter("ab");
            },
            ::testing::ExitedWithCode(232), "");
        EXPECT_EQ(ReadAll(BoxFile), atOpen);
    }
}

// The "&Print" command in a text dialog that runs on the script driver: the
// dialog's procedure is the text dialogs' own, with commands posted to it.
class PrintCommandTest : public PrintingTest {
  protected:
    // Runs VIEWER with the text in its text box and the commands waiting in the
    // queue; the script answers the boxes. Gives what the dialog's procedure
    // saw of each command: "id:last printer call" ("id:-" before any).
    std::vector<std::string> RunViewerWith(const std::string& text, std::vector<WPARAM> commands) {
        Text = text;
        Commands = std::move(commands);
        Seen.clear();
        Watched = recording;
        DialogBox(ProgramInstance(), "VIEWER", nullptr, &Proc);
        return Seen;
    }

    static BOOL Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_COMMAND)
            Seen.push_back(std::to_string(wParam) + ":" +
                           (Watched->calls.empty() ? "-" : Watched->calls.back().op));
        BOOL result = TextDialogProc(dialog, msg, wParam, lParam);
        if (msg == WM_INITDIALOG) {
            SetDlgItemText(dialog, kTextBoxId, Text.c_str());
            for (WPARAM id : Commands) PostMessage(dialog, WM_COMMAND, id, 0);
        }
        return result;
    }

    // The script driver with the script and the transcript into a file, for
    // a child that runs this test again from its start: the child keeps the
    // files of the parent.
    void UseScriptDriver(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        setenv("GLIMMORA_DRIVER", "script", 1);
        setenv("GLIMMORA_SCRIPT", (dir / "script.txt").c_str(), 0);
        setenv("GLIMMORA_TRANSCRIPT", (dir / "transcript.jsonl").c_str(), 0);
    }

    // In the child: the reader's templates, its abort procedure and its
    // article buffer, and none of the child's own files at the end.
    void StartReader() {
        RegisterViewerResources();
        InitPrinterStream();
        ArticleBuffer = buffer.data();
        TextDialogFile = "";
    }
    [[noreturn]] void EndChild(bool ok) {
        if ((dir / "transcript.jsonl").string() != getenv("GLIMMORA_TRANSCRIPT")) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
        _exit(ok ? 0 : 1);
    }

    // Ends the process: 0 when the procedure saw what it should and the
    // printer got one document a print.
    [[noreturn]] void PrintTwiceWhileOnePrints() {
        StartReader();
        // The first print's page end lets the second command and Cancel in.
        std::vector<std::string> seen = RunViewerWith("a\fb", {kPrintId, kPrintId, IDCANCEL});
        bool first = seen == std::vector<std::string>{"103:-", "103:NEWFRAME", "2:NEWFRAME"};
        bool once = Drawn() == "S(Glimmora) T(0,0,a) P T(0,0,b) P E D";
        // Once that print is over, the next one runs.
        recording->calls.clear();
        RunViewerWith("c", {kPrintId, IDCANCEL});
        bool next = Drawn() == "S(Glimmora) T(0,0,c) P E D";
        std::fprintf(stderr, "seen %zu, first %d, once %d, next %d\n", seen.size(), first, once,
                     next);
        EndChild(first && once && next && created.size() == 2);
    }

    std::string Transcript() const {
        std::ifstream in(dir / "transcript.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static inline std::string Text;
    static inline std::vector<WPARAM> Commands;
    static inline std::vector<std::string> Seen;
    static inline std::shared_ptr<gdi::Recording> Watched;
    std::vector<char> buffer = std::vector<char>(kArticleBufferSize);
};

TEST_F(PrintCommandTest, TheAbortProcedureKeepsTheDialogLiveAndASecondPrintOnlyBeeps) {
    // The child starts afresh, so that it chooses the script driver.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UseScriptDriver("answer yes\nanswer yes\n");
    EXPECT_EXIT(PrintTwiceWhileOnePrints(), ::testing::ExitedWithCode(0), "");
    for (const char* name : {"GLIMMORA_DRIVER", "GLIMMORA_SCRIPT", "GLIMMORA_TRANSCRIPT"})
        unsetenv(name);
    std::string t = Transcript();
    auto count = [&t](const std::string& what) {
        int n = 0;
        for (auto p = t.find(what); p != std::string::npos; p = t.find(what, p + 1)) ++n;
        return n;
    };
    // One question per print, and the beep of the refused command inside the
    // first print's first page end (whose event follows it).
    EXPECT_EQ(count(R"("text":"Output to printer?")"), 2) << t;
    EXPECT_EQ(count(R"("ev":"beep","type":0)"), 1) << t;
    auto beep = t.find(R"("ev":"beep")");
    EXPECT_LT(t.find(R"("op":"TextOut","x":0,"y":0,"text":"a")"), beep);
    EXPECT_LT(beep, t.find(R"("op":"NEWFRAME")"));
}

}  // namespace
