// The "&Print" command of the text dialogs, in whole runs of the reader: the
// question box, then on Yes the text box's text and two line ends on the
// script driver's printer (the recording device, 30 units a character and 50
// a line), and the run-time error box when the printer cannot be had.
#include <QJsonArray>

#include "issue_fixture.h"

namespace {

// Prints from the welcome text and answers the question as given; then the
// menu is closed and the farewell text too.
std::string PrintFromWelcome(const std::string& answer) {
    return "press 103\nanswer " + answer + "\npress 2\nclose\npress 2\n";
}

// The print events in short: "CreateDC RECORD Recorder NUL:", "STARTDOC
// Glimmora", "T x y text" for a TextOut, "NEWFRAME", "ENDDOC", "DeleteDC".
std::vector<std::string> Printed(const RunResult& r) {
    std::vector<std::string> out;
    for (const auto& e : r.transcript.all("print")) {
        std::string op = Str(e, "op");
        if (op == "CreateDC")
            out.push_back(op + " " + Str(e, "driver") + " " + Str(e, "device") + " " +
                          Str(e, "port"));
        else if (op == "STARTDOC")
            out.push_back(op + " " + Str(e, "title"));
        else if (op == "TextOut")
            out.push_back("T " + std::to_string(Int(e, "x")) + " " + std::to_string(Int(e, "y")) +
                          " " + Str(e, "text"));
        else
            out.push_back(op);
    }
    return out;
}

// All the text drawn, in order.
std::string DrawnText(const RunResult& r) {
    std::string out;
    for (const auto& e : r.transcript.all("print"))
        if (Str(e, "op") == "TextOut") out += Str(e, "text");
    return out;
}

TEST(PrintCommand, AsksFirstAndOnNoPrintsNothing) {
    RunResult r = RunSmallIssue(PrintFromWelcome("no"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto boxes = r.transcript.all("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Str(boxes[0], "owner"), "WELCOMEANDLAST");
    EXPECT_EQ(Str(boxes[0], "text"), "Output to printer?");
    EXPECT_EQ(Str(boxes[0], "caption"), "Glimmora");
    EXPECT_EQ(boxes[0].value("style").toArray(), QJsonArray({"MB_YESNO", "MB_ICONQUESTION"}));
    EXPECT_TRUE(r.transcript.all("print").empty());
}

TEST(PrintCommand, OnYesPrintsTheTextBoxsTextAndTwoLineEnds) {
    TempIssue issue;
    WriteSmallIssue(issue);
    issue.writeLines("INTRO.TXT", {"First line", "Second"});
    RunResult r = RunViewer(issue, PrintFromWelcome("yes"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    // The text box holds "First line\r\nSecond\r\n"; the two line ends behind
    // it only move the pen.
    EXPECT_EQ(Printed(r),
              (std::vector<std::string>{"CreateDC RECORD Recorder NUL:", "STARTDOC Glimmora",
                                        "T 0 0 First line", "T 0 50 Second", "NEWFRAME", "ENDDOC",
                                        "DeleteDC"}));
    ExpectInOrder(r.transcript.trail(), {"answer IDYES", "print", "enddialog WELCOMEANDLAST 0"});
}

TEST(PrintCommand, AnEmptyTextBoxStillAsksAndPrintsAnEmptyPage) {
    // Category 4 shows a file that does not exist: an empty text box.
    RunResult r = RunSmallIssue(
        "key enter\npress 204\npress 103\nanswer yes\nkey escape\n"
        "close\nkey enter\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    EXPECT_EQ(Str(r.transcript.first("messagebox"), "owner"), "VIEWER");
    EXPECT_EQ(Printed(r),
              (std::vector<std::string>{"CreateDC RECORD Recorder NUL:", "STARTDOC Glimmora",
                                        "NEWFRAME", "ENDDOC", "DeleteDC"}));
}

TEST(PrintCommand, ALongerTextPrintsItsFirst32766Characters) {
    // 350 lines of 99 letters: 35350 characters in the text box.
    TempIssue issue;
    WriteSmallIssue(issue);
    std::string file, text;
    for (int i = 0; i < 350; ++i) {
        std::string line(99, static_cast<char>('a' + i % 26));
        line[0] = static_cast<char>('A' + i % 26);
        file += line + "\r\n";
        text += line + "\r\n";
    }
    issue.write("INTRO.TXT", file);
    RunResult r = RunViewer(issue, PrintFromWelcome("yes"));
    EXPECT_EQ(r.exitCode, 0);
    std::string expected;
    for (char c : text.substr(0, 32766))
        if (c != '\r' && c != '\n') expected += c;
    EXPECT_EQ(DrawnText(r), expected);
}

TEST(PrintCommand, APrinterThatCannotBeHadEndsWithRunTimeError232) {
    TempIssue issue;
    WriteSmallIssue(issue);
    issue.writeLines("win.ini", {"[windows]", "device=Nowhere,CUPS,CUPS:"});
    RunResult r = RunViewer(issue, "press 103\nanswer yes\nanswer ok\n", {},
                            {{"GLIMMORA_PROFILE", issue.file("win.ini")},
                             {"CUPS_SERVER", issue.file("no-scheduler.sock")}});
    EXPECT_EQ(r.exitCode, 232) << r.transcriptText;
    auto boxes = r.transcript.all("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].value("owner").isNull());
    EXPECT_TRUE(boxes[1].value("caption").isNull());
    EXPECT_EQ(Str(boxes[1], "text").rfind("Runtime error 232 at ", 0), 0u) << Str(boxes[1], "text");
    EXPECT_EQ(Printed(r), std::vector<std::string>{"CreateDC CUPS Nowhere CUPS:"});
}

}  // namespace
