// Whole prints through the reader's printer text stream (print_article): into
// a PDF on Qt's offscreen platform, into a new PDF in the documents folder when
// the system has no printer, on the recording device with the script driver,
// and on a real CUPS queue when this machine can run one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/program_run.h"
#include "tests/support/temp_issue.h"
#include "tests/support/wait_for.h"

namespace fs = std::filesystem;

namespace {

// Runs a program with the environment changed as given; gives its exit code
// (shows its output and error when that is not 0).
int RunWith(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            std::string* output = nullptr) {
    ProgramSpec spec;
    spec.argv = args;
    spec.env = env;
    spec.timeoutSeconds = 120;
    spec.mergeOutput = true;
    ProgramEnd end = RunProgram(spec);
    if (output) *output = end.out;
    if (end.exitCode != 0) std::fprintf(stderr, "%s", end.out.c_str());
    return end.exitCode;
}

int PdfPages(const fs::path& pdf) {
    std::string info;
    if (RunWith({"pdfinfo", pdf.string()}, {}, &info) != 0) return -1;
    std::smatch m;
    if (!std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"))) return -1;
    return std::stoi(m[1]);
}

std::string PdfText(const fs::path& pdf) {
    std::string text;
    RunWith({"pdftotext", "-layout", pdf.string(), "-"}, {}, &text);
    return text;
}

std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '\f') out += c;
    return out;
}

// Empty when both are the same, else where they part.
std::string FirstDifference(const std::string& got, const std::string& expected) {
    if (got == expected) return "";
    std::size_t i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
    std::size_t from = i < 40 ? 0 : i - 40;
    return "at " + std::to_string(i) + " of " + std::to_string(expected.size()) + ": got \"" +
           got.substr(from, 80) + "\", expected \"" + expected.substr(from, 80) + "\"";
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// A long article of numbered lines: tabs, a line wider than the page (broken
// inside its words) and accented letters; 32766 characters, as much as the
// print command takes from a text box.
std::string LongArticle() {
    std::string text;
    for (int i = 1; text.size() < 32766; ++i) {
        char head[32];
        std::snprintf(head, sizeof head, "%04d\t", i);
        text += head;
        if (i % 50 == 7) {
            for (int w = 0; w < 30; ++w) text += "widewordnumber" + std::to_string(w) + " ";
        } else {
            text += "The caf\xe9 printed line " + std::to_string(i) + " of the sample article.";
        }
        text += "\r\n";
    }
    text.resize(32766);
    return text;
}

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Whether a binary greyscale picture (PGM, "P5 w h 255" and one byte a pixel)
// has a dark pixel.
bool HasInk(const std::string& pgm) {
    std::istringstream in(pgm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    if (magic != "P5" || w <= 0 || h <= 0) return false;
    std::size_t start = pgm.size() - static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = start; i < pgm.size(); ++i)
        if (static_cast<unsigned char>(pgm[i]) < 128) return true;
    return false;
}

class PrintingScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        // Short: the profile's device value holds at most 79 characters.
        static int count = 0;
        dir = fs::path("/tmp") / ("gp-" + std::to_string(getpid()) + "-" + std::to_string(++count));
        fs::remove_all(dir);
        fs::create_directories(dir / "run");
        fs::create_directories(dir / "docs");
        fs::permissions(dir / "run", fs::perms::owner_all);
        env = {{"QT_QPA_PLATFORM", "offscreen"},
               {"XDG_RUNTIME_DIR", (dir / "run").string()},
               {"XDG_DOCUMENTS_DIR", (dir / "docs").string()},
               {"GLIMMORA_PROFILE", (dir / "win.ini").string()},
               {"GLIMMORA_TRANSCRIPT", (dir / "transcript.jsonl").string()},
               {"GLIMMORA_DRIVER", "qt"},
               // No print reaches a printer of this machine by accident.
               {"CUPS_SERVER", (dir / "no-scheduler.sock").string()}};
        SetDevice("");
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    void SetDevice(const std::string& value) {
        std::ofstream profile(dir / "win.ini");
        if (!value.empty()) profile << "[windows]\ndevice=" << value << "\n";
    }

    int Print(const std::string& article) {
        std::ofstream(dir / "article.txt", std::ios::binary) << article;
        return RunWith({PRINT_ARTICLE, (dir / "article.txt").string()}, env);
    }

    std::string Transcript() const { return ReadFile(dir / "transcript.jsonl"); }
    int PageEnds() const { return Count(Transcript(), R"("op":"NEWFRAME","result":1)"); }

    fs::path dir;
    std::map<std::string, std::string> env;
};

TEST_F(PrintingScenario, FormFeedsGiveOnePageEachBlankOnesIncluded) {
    SetDevice("Sample,PDF,PDF:" + (dir / "out.pdf").string());
    ASSERT_EQ(Print("Alpha words\r\nmore alpha\r\n\f\fGamma words\r\n"), 0);
    ASSERT_EQ(PdfPages(dir / "out.pdf"), 3);
    std::string text = PdfText(dir / "out.pdf");
    std::vector<std::string> pages;
    std::stringstream split(text);
    for (std::string page; std::getline(split, page, '\f');) pages.push_back(WithoutBlanks(page));
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0], "Alphawordsmorealpha");
    EXPECT_EQ(pages[1], "");
    EXPECT_EQ(pages[2], "Gammawords");
    EXPECT_NE(Transcript().find(R"("op":"STARTDOC","title":"Glimmora","result":1)"),
              std::string::npos);
}

TEST_F(PrintingScenario, ALongArticleComesOutWholeAndInOrder) {
    SetDevice("Sample,PDF,PDF:" + (dir / "long.pdf").string());
    std::string article = LongArticle();
    ASSERT_EQ(Print(article), 0);
    int pages = PdfPages(dir / "long.pdf");
    EXPECT_GT(pages, 1);
    EXPECT_EQ(pages, PageEnds());
    EXPECT_EQ(FirstDifference(WithoutBlanks(PdfText(dir / "long.pdf")),
                              WithoutBlanks(Cp1252ToUtf8(article))),
              "");
}

TEST_F(PrintingScenario, WithoutAnyPrinterANewPdfGoesToTheDocumentsFolder) {
    ASSERT_EQ(Print("first print\r\n"), 0);
    ASSERT_EQ(Print("second print\r\n"), 0);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir / "docs")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 2u);
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        EXPECT_TRUE(std::regex_match(
            f.filename().string(),
            std::regex(R"(Glimmora \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d( \(\d+\))?\.pdf)")))
            << f;
    std::string both = WithoutBlanks(PdfText(files[0])) + WithoutBlanks(PdfText(files[1]));
    EXPECT_NE(both.find("firstprint"), std::string::npos);
    EXPECT_NE(both.find("secondprint"), std::string::npos);
    EXPECT_NE(Transcript().find(R"("op":"CreateDC","driver":"PDF","device":"PDF","port":"PDF:")"),
              std::string::npos);
}

TEST_F(PrintingScenario, TheScriptDriverPrintsOnTheRecordingDeviceUnlessTheProfileSaysOtherwise) {
    env["GLIMMORA_DRIVER"] = "script";
    ASSERT_EQ(Print("one\r\n\ttwo\r\n"), 0);
    std::string t = Transcript();
    EXPECT_NE(t.find(R"("op":"CreateDC","driver":"RECORD","device":"Recorder","port":"NUL:")"),
              std::string::npos);
    // 30 units a character, 50 a line: the tab stop is at 240.
    EXPECT_NE(t.find(R"("op":"TextOut","x":0,"y":0,"text":"one","result":1)"), std::string::npos);
    EXPECT_NE(t.find(R"("op":"TextOut","x":240,"y":50,"text":"two","result":1)"),
              std::string::npos);
    EXPECT_EQ(Count(t, R"("op":"NEWFRAME")"), 1);
    EXPECT_NE(t.find(R"("op":"DeleteDC","result":1)"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir / "docs"));

    SetDevice("Sample,PDF,PDF:" + (dir / "script.pdf").string());
    ASSERT_EQ(Print("named\r\n"), 0);
    EXPECT_EQ(PdfPages(dir / "script.pdf"), 1);
}

TEST_F(PrintingScenario, APrinterThatCannotBeReachedEndsWithRunTimeError232) {
    SetDevice("Nowhere,CUPS,CUPS:");
    ASSERT_EQ(Print("text\r\n"), 232);
    EXPECT_NE(Transcript().find(R"("ev":"exit","code":232)"), std::string::npos);
    EXPECT_EQ(Count(Transcript(), R"("op":"STARTDOC")"), 0);
}

// A private CUPS scheduler with a cups-pdf queue as the system's default.
class CupsScenario : public PrintingScenario {
  protected:
    void SetUp() override {
        PrintingScenario::SetUp();
        cups = fs::path("/tmp") / ("glim-cups-" + std::to_string(getpid()));
        std::string out;
        int rc = RunWith({CUPS_PDF_QUEUE, "start", cups.string()}, {}, &out);
        if (rc == 77) GTEST_SKIP() << "no local CUPS PDF queue on this machine: " << out;
        ASSERT_EQ(rc, 0) << out;
        env["CUPS_SERVER"] = (cups / "cups.sock").string();
    }
    void TearDown() override {
        if (!cups.empty()) {
            RunWith({CUPS_PDF_QUEUE, "stop", cups.string()}, {});
            std::error_code ec;
            if (!HasFailure()) fs::remove_all(cups, ec);
        }
        PrintingScenario::TearDown();
    }
    fs::path cups;
};

TEST_F(CupsScenario, TheSystemsDefaultQueuePrintsTheArticle) {
    // cups-pdf writes into ~/PDF of the printing user.
    fs::path out = fs::path(getenv("HOME") ? getenv("HOME") : "/root") / "PDF";
    // cups-pdf names its file after the job, so a file left by an earlier run
    // has the same name: a file counts as this print's when it is new or was
    // written again since.
    std::map<fs::path, fs::file_time_type> before;
    if (fs::exists(out))
        for (const auto& e : fs::directory_iterator(out)) before[e.path()] = e.last_write_time();

    std::string article = "Queue page one\r\n\fQueue page two\r\n";
    ASSERT_EQ(Print(article), 0);
    EXPECT_NE(Transcript().find(
                  R"("op":"CreateDC","driver":"CUPS","device":"GlimmoraPDF","port":"CUPS:")"),
              std::string::npos);

    fs::path printed;
    WaitFor(
        [&] {
            if (fs::exists(out))
                for (const auto& e : fs::directory_iterator(out))
                    if ((!before.count(e.path()) || before[e.path()] != e.last_write_time()) &&
                        PdfPages(e.path()) > 0)
                        printed = e.path();
            return !printed.empty();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    ASSERT_FALSE(printed.empty()) << "the queue wrote no PDF into " << out;
    EXPECT_EQ(PdfPages(printed), 2);
    // Ghostscript's Type 3 fonts: the text is looked for on the pages' pixels.
    RunWith({"pdftoppm", "-r", "30", "-gray", printed.string(), (dir / "page").string()}, {});
    int inked = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".pgm") inked += HasInk(ReadFile(e.path()));
    EXPECT_EQ(inked, 2);
    fs::remove(printed);
}

}  // namespace
