// What a print tells the user, and where its text lies on the page: the
// reader's print into a PDF writes the "printed" event and one line on
// standard error; the PDF page keeps 12.7 mm margins on every side.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/program_run.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"
#include "tests/support/wait_for.h"

namespace fs = std::filesystem;

namespace {

// PDF tools measure in points, 72 to the inch, and 12.7 mm is half an inch.
constexpr double kMarginPt = 12.7 / 25.4 * 72;  // 36 points

// What a shell command writes.
std::string Output(const std::string& command) {
    return RunShell(command).out;
}

// Takes the count from the "Pages:" line of pdfinfo and gives -1 when there is none, as for a
// missing or half-written file, so callers can ask for at least 1. The output is kept in a
// variable because the match points into it.
int PdfPages(const std::string& pdf) {
    std::smatch m;
    std::string info = Output("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

// The reader runs in a copy of the sample issue, while the profile and the printed files go to a
// second folder. gtest makes a new fixture for each test, so neither folder is shared between
// tests.
class PrintFeedback : public ::testing::Test {
  protected:
    void SetUp() override {
        issue_.copySampleIssue();
        fs::create_directories(work_.file("out"));
    }

    // The reader prints its welcome text on the printer of the profile.
    RunResult printWelcome(const std::string& device) {
        // The stream is a temporary, closed at the end of this statement, so the profile is
        // complete on disk before the reader starts.
        std::ofstream(work_.file("win.ini")) << "[windows]\ndevice=" << device << "\n";
        Scenario s;
        s.program = "glimview";
        s.cwd = issue_.path();
        s.workDir = work_.path();
        // The press brings up the question box and the answer decides: NoPrintNoWordOfIt sends the
        // same press with "answer no" and expects no print.
        s.script = "press 103\nanswer yes\n";
        s.captureOutput = true;
        // No print reaches a printer of this machine by accident.
        s.env["CUPS_SERVER"] = work_.file("no-scheduler.sock");
        s.env["DBUS_SESSION_BUS_ADDRESS"] = bus_;
        // Some tests call this more than once on the same work folder; events of an earlier print
        // must not be counted with this one's.
        fs::remove(s.transcriptPath());
        return s.run();
    }

    TempIssue issue_;
    TempIssue work_;
    std::string bus_;  // the session bus the reader is given; none when empty
};

TEST_F(PrintFeedback, APdfPrintSaysWhereItWent) {
    const std::string named = work_.file("out/welcome.pdf");
    struct Case {
        const char* name;
        std::string device;
    } cases[] = {
        {"a file named", "Sample,PDF,PDF:" + named},
        {"a new file in a folder", "Sample,PDF,PDF:" + work_.file("out") + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = printWelcome(c.device);
        EXPECT_EQ(r.exitCode, 125) << r.transcriptText << r.err;
        auto printed = r.transcript.all("printed");
        // An assertion that ends the test, since the first element is used right below.
        ASSERT_EQ(printed.size(), 1u) << r.transcriptText;
        const std::string file = Str(printed[0], "file");
        EXPECT_EQ(fs::path(file).parent_path(), fs::path(work_.file("out")));
        // A device value ending in a slash names only a folder and the file name is chosen by the
        // printing side, so in that case just the parent folder is known beforehand.
        if (c.device.back() != '/') {
            EXPECT_EQ(file, named);
        }
        const int pages = PdfPages(file);
        EXPECT_GE(pages, 1);
        EXPECT_EQ(Int(printed[0], "pages"), pages);
        // After the document has ended, not before.
        auto trail = r.transcript.trail();
        // The second search ends at the first "printed" and returns that same position when it
        // finds no "print" earlier, so a different result proves the order.
        auto at = std::find(trail.begin(), trail.end(), "printed");
        EXPECT_TRUE(at != trail.begin() && std::find(trail.begin(), at, "print") != at);

        // One page gives "Printed 1 page to FILE", two give "Printed 2 pages to FILE".
        const std::string line = "Printed " + std::to_string(pages) +
                                 (pages == 1 ? " page" : " pages") + " to " + file + "\n";
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        // The first and the last occurrence are the same only if there is one. Both would also be
        // equal with none at all, which the check before this rules out.
        EXPECT_EQ(r.err.find("Printed "), r.err.rfind("Printed ")) << "one line only";
        fs::remove(file);
    }
}

// Does the same as printWelcome up to the question box, then declines; the device is a valid PDF
// file, so only the answer keeps the print from happening.
TEST_F(PrintFeedback, NoPrintNoWordOfIt) {
    std::ofstream(work_.file("win.ini"))
        << "[windows]\ndevice=Sample,PDF,PDF:" << work_.file("out/x.pdf") << "\n";
    Scenario s;
    s.program = "glimview";
    s.cwd = issue_.path();
    s.workDir = work_.path();
    s.script = "press 103\nanswer no\n";
    s.captureOutput = true;
    RunResult r = s.run();
    EXPECT_TRUE(r.transcript.all("printed").empty()) << r.transcriptText;
    EXPECT_EQ(r.err.find("Printed"), std::string::npos) << r.err;
}

// A session bus of the test's own, with the stand-in notification service on
// it when asked for.
class PrivateBus {
  public:
    // Starts the daemon, learns its address through a pipe, then starts the service on that
    // address. Any early return leaves the address empty, which the test checks before it uses the
    // bus.
    PrivateBus(const std::string& log, bool withService) {
        int out[2];
        if (::pipe(out) != 0) return;
        daemon_ = ::fork();
        if (daemon_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execl(DBUS_DAEMON, DBUS_DAEMON, "--session", "--nofork", "--print-address=1",
                    static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the forked copy without running the test
            // program's exit handlers or flushing its copied buffers.
            _exit(127);
        }
        ::close(out[1]);
        char buf[512];
        // Blocks until the daemon has printed its address. The parent's write end is closed by
        // now, so a daemon that ends without printing gives end of file, and n is 0, instead of an
        // endless wait.
        ssize_t n = ::read(out[0], buf, sizeof buf - 1);
        ::close(out[0]);
        if (n <= 0) return;
        address_.assign(buf, static_cast<std::size_t>(n));
        // Cuts the line end after the address: for "abc\n" the last other character is at 2, so
        // erasing starts at 3.
        address_.erase(address_.find_last_not_of("\n") + 1);
        if (!withService) return;
        service_ = ::fork();
        if (service_ == 0) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
            ::execl(FAKE_NOTIFICATIONS, FAKE_NOTIFICATIONS, log.c_str(),
                    static_cast<char*>(nullptr));
            _exit(127);
        }
        // The service writes "ready" only after it has registered its name, so a reader started
        // after this finds it on the bus. The log must not hold an older "ready", or the wait
        // would end at once.
        WaitFor([&] { return ReadFile(log).find("ready") != std::string::npos; },
                std::chrono::seconds(5));
    }
    ~PrivateBus() {
        // The service goes before the bus it is connected to. Ids not above 0 must be skipped,
        // since kill with -1 signals every process it may reach. Waiting collects each child, so
        // none stays a zombie.
        for (pid_t pid : {service_, daemon_}) {
            if (pid <= 0) continue;
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

  private:
    pid_t daemon_ = -1;
    pid_t service_ = -1;
    std::string address_;
};

TEST_F(PrintFeedback, ThePrintIsANotificationWhenTheDesktopShowsThem) {
    const std::string log = work_.file("notifications.log");
    for (bool service : {true, false}) {
        SCOPED_TRACE(service ? "a notification service" : "a bus without one");
        // An old log would satisfy the wait for "ready" in PrivateBus and break the check that no
        // log exists in the round without a service.
        fs::remove(log);
        PrivateBus bus(log, service);
        ASSERT_FALSE(bus.address().empty());
        if (service) {
            ASSERT_NE(ReadFile(log).find("ready"), std::string::npos);
        }
        // Must be set before printWelcome, which hands it to the reader. The bus object lives to
        // the end of the round, so the daemon still runs while the reader prints.
        bus_ = bus.address();
        RunResult r = printWelcome("Sample,PDF,PDF:" + work_.file("out/told.pdf"));
        auto printed = r.transcript.first("printed");
        const std::string text = "Printed " + std::to_string(Int(printed, "pages")) + " page" +
                                 (Int(printed, "pages") == 1 ? "" : "s") + " to " +
                                 work_.file("out/told.pdf");
        // Standard error says it in every case.
        EXPECT_NE(r.err.find(text + "\n"), std::string::npos) << r.err;
        if (service) {
            // The whole log is compared, so a second notification would fail the test as well as a
            // wrong one.
            EXPECT_EQ(ReadFile(log),
                      "ready\nGlimmora reader|glimmora|Glimmora reader|" + text + "\n");
        } else {
            EXPECT_FALSE(fs::exists(log));
        }
    }
}

// Distances are in points from the page's left and top edges, so yMax is the lower side of the
// box.
struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// The words of a PDF with their boxes in points, and the page size.
std::vector<Word> PdfWords(const std::string& pdf, double& width, double& height) {
    std::string xml = Output("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    std::smatch m;
    // Both stay 0 when no page is found, which then fails the size checks of the caller. The
    // search stops at the first match, so the size is that of the first page.
    width = height = 0;
    std::regex page(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    if (std::regex_search(xml, m, page)) {
        width = std::stod(m[1]);
        height = std::stod(m[2]);
    }
    std::vector<Word> words;
    std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // The iterator refers to both the text and the expression, so these have to be named variables
    // that outlive the loop.
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator();
         ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4]), (*it)[5]});
    return words;
}

// Prints an article of lines wider than the page (broken at its right edge),
// tabs, and pages enough to fill each to its bottom, into a PDF; gives its
// file.
std::string PrintLongArticle(const TempIssue& work, const std::map<std::string, std::string>& env) {
    std::string article;
    for (int i = 1; i <= 150; ++i) {
        article += std::to_string(i) + "\tThe text of line " + std::to_string(i);
        if (i % 9 == 0)
            for (int w = 0; w < 40; ++w) article += " wide" + std::to_string(w);
        article += "\r\n";
    }
    const std::string text = work.file("article.txt");
    std::ofstream(text, std::ios::binary) << article;
    const std::string pdf = work.file("out/margins.pdf");
    std::ofstream(work.file("win.ini")) << "[windows]\ndevice=Sample,PDF,PDF:" << pdf << "\n";

    Scenario s;
    s.programPath = PRINT_ARTICLE;
    s.args = {text};
    s.workDir = work.path();
    s.captureOutput = true;
    // The caller's variables are copied first, so the driver set next holds whatever they contain.
    s.env = env;
    s.env["GLIMMORA_DRIVER"] = "qt";
    RunResult r = s.run();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return pdf;
}

// No word lies outside the margins, and the text reaches them.
void ExpectInsideTheMargins(const std::string& pdf, double pageWidth, double pageHeight) {
    double width = 0, height = 0;
    std::vector<Word> words = PdfWords(pdf, width, height);
    ASSERT_GT(words.size(), 1000u);
    EXPECT_NEAR(width, pageWidth, 0.5);
    EXPECT_NEAR(height, pageHeight, 0.5);
    constexpr double kSlack = 0.5;
    // Each extreme starts at the opposite edge, so that the first word replaces it.
    double left = width, right = 0, top = height, bottom = 0;
    int outside = 0;
    for (const Word& w : words) {
        left = std::min(left, w.xMin);
        right = std::max(right, w.xMax);
        top = std::min(top, w.yMin);
        bottom = std::max(bottom, w.yMax);
        bool in = w.xMin >= kMarginPt - kSlack && w.xMax <= width - kMarginPt + kSlack &&
                  w.yMin >= kMarginPt - kSlack && w.yMax <= height - kMarginPt + kSlack;
        // Every word outside is counted, but only the first five are reported one by one, which
        // keeps a wholly misplaced page readable.
        if (!in && ++outside <= 5)
            ADD_FAILURE() << "\"" << w.text << "\" at " << w.xMin << "," << w.yMin << " to "
                          << w.xMax << "," << w.yMax;
    }
    EXPECT_EQ(outside, 0);
    // The text starts at the margin and the broken lines reach its other side.
    EXPECT_NEAR(left, kMarginPt, 1.0);
    EXPECT_NEAR(top, kMarginPt, 4.0);
    // On A4 a word must end beyond 595.3 - 36 - 15 = 544.3 points, and below, one must reach under
    // 841.9 - 36 - 72 = 733.9. The extremes are taken over all pages, so a short last page does no
    // harm.
    EXPECT_GT(right, width - kMarginPt - 15);
    EXPECT_GT(bottom, height - kMarginPt - 72);
}

TEST_F(PrintFeedback, TheTextStaysInsideTheMarginsOfAnA4Page) {
    // The C locale's paper is A4.
    std::string pdf = PrintLongArticle(work_, {{"LC_ALL", ""}, {"LC_PAPER", "C"}});
    // 210 by 297 mm in points: 210 / 25.4 * 72 is about 595.3.
    ExpectInsideTheMargins(pdf, 595.3, 841.9);
}

TEST_F(PrintFeedback, ALetterLocalePrintsOnLetterPaperWithTheSameMargins) {
    const std::string locales = work_.file("locales");
    fs::create_directories(locales);
    // The locale is built in the test's own folder, so it need not be installed. Output gives only
    // text, so the shell appends the exit code to it.
    std::string made =
        Output("localedef -i en_US -f UTF-8 '" + locales + "/en_US.UTF-8' 2>&1; echo rc=$?");
    if (made.find("rc=0") == std::string::npos)
        GTEST_SKIP() << "cannot make the en_US locale here: " << made;
    // LC_ALL would override LC_PAPER if it had a value, so it is emptied. LOCPATH leads to the
    // locale just made.
    std::string pdf = PrintLongArticle(
        work_, {{"LOCPATH", locales}, {"LC_ALL", ""}, {"LC_PAPER", "en_US.UTF-8"}});
    // 8.5 by 11 inches, times 72.
    ExpectInsideTheMargins(pdf, 612, 792);
}

}  // namespace

namespace {

// A print on a CUPS queue (a private scheduler's cups-pdf queue as the
// system's default) names the queue and the job.
TEST(PrintFeedbackOnAQueue, APrintOnAQueueSaysTheQueueAndTheJob) {
    TempIssue work;
    // The process id keeps runs at the same time apart. The path has to stay short, because the
    // scheduler's socket lies in it and socket paths are limited to about a hundred bytes.
    const std::string cups = "/tmp/glim-cupsfb-" + std::to_string(::getpid());
    std::string started =
        Output(std::string(CUPS_PDF_QUEUE) + " start " + cups + " 2>&1; echo rc=$?");
    // Code 77 means that the machine cannot run the queue and skips the test; any other code but 0
    // is a failure.
    if (started.find("rc=77") != std::string::npos)
        GTEST_SKIP() << "no local CUPS PDF queue on this machine: " << started;
    ASSERT_NE(started.find("rc=0"), std::string::npos) << started;
    const std::string socket = cups + "/cups.sock";
    const fs::path out = fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/root") / "PDF";
    // Files already in the folder are remembered, so that the clean-up at the end leaves them
    // alone.
    std::set<fs::path> before;
    if (fs::exists(out))
        for (const auto& e : fs::directory_iterator(out)) before.insert(e.path());

    const std::string text = work.file("article.txt");
    std::ofstream(text, std::ios::binary) << "Queue page one\r\n\fQueue page two\r\n";
    // With no device in the profile, print_article falls back to the system's default printer,
    // which CUPS_SERVER below makes the private scheduler's queue.
    std::ofstream(work.file("win.ini")) << "";
    Scenario s;
    s.programPath = PRINT_ARTICLE;
    s.args = {text};
    s.workDir = work.path();
    s.captureOutput = true;
    s.env["GLIMMORA_DRIVER"] = "qt";
    s.env["CUPS_SERVER"] = socket;
    RunResult r = s.run();
    EXPECT_EQ(r.exitCode, 0) << r.err;

    auto printed = r.transcript.first("printed");
    EXPECT_EQ(Str(printed, "queue"), "GlimmoraPDF") << r.transcriptText;
    EXPECT_EQ(Int(printed, "pages"), 2);
    const int job = Int(printed, "job");
    EXPECT_GT(job, 0) << r.transcriptText;
    EXPECT_NE(r.err.find("Printed 2 pages on GlimmoraPDF (job " + std::to_string(job) + ")\n"),
              std::string::npos)
        << r.err;
    // The scheduler knows the job by that id.
    std::string jobs = Output("CUPS_SERVER='" + socket + "' lpstat -W all -o GlimmoraPDF 2>&1");
    // The space after the number keeps job 1 from matching a line for job 12.
    EXPECT_NE(jobs.find("GlimmoraPDF-" + std::to_string(job) + " "), std::string::npos) << jobs;

    // The queue's PDF is not left behind in the printing user's folder.
    WaitFor(
        [&] {
            // The PDF may appear only after the print program has ended. One still being written
            // has no readable page count and is tried again in the next round, until one is
            // removed or ten seconds have passed.
            bool removed = false;
            if (fs::exists(out))
                for (const auto& e : fs::directory_iterator(out))
                    if (!before.count(e.path()) && PdfPages(e.path()) > 0)
                        removed = fs::remove(e.path());
            return removed;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(100));
    // The scheduler is stopped only after the wait, as it may still be working on the job until
    // then.
    Output(std::string(CUPS_PDF_QUEUE) + " stop " + cups + " 2>&1");
    std::error_code ec;
    fs::remove_all(cups, ec);
}

}  // namespace
