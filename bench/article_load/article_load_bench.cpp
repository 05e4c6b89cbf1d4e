// Loading an article into the VIEWER's text box with the desktop driver on
// Qt's offscreen platform, from WM_INITDIALOG to the text shown (set, events
// processed and the dialog painted), for 40000-byte articles of 500 and of
// 2000 lines, beside the same dialog with an empty text box (no file).
//
// BM_ShowViewer: the time, and "new_calls" (operator new) on the way.
// BM_PeakMemory: each case once in a process of its own (this program with
//   --rss CASE): ru_maxrss after the set-up ("setup_kB"), after the dialog
//   ("peak_kB") and the growth ("dialog_kB").
// BM_LoaderAllocations: operator new calls of one ReadArticleText for files of
//   20 and 2000 lines; the same count for both means no allocation per line.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alloc_count.h"
#include "article_buffer.h"
#include "core/ctl3d.h"
#include "temp_issue.h"
#include "text_dialog.h"
#include "ui/dialog_manager.h"
#include "ui/qt/qt_driver.h"
#include "ui/user.h"
#include "viewer_resources.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    const char* file;  // empty: no file, the text box stays empty
    int lines;
    int width;  // characters a line, before its CR LF
};

constexpr Case kCases[] = {
    {"empty", "", 0, 0},
    {"article_500_lines", "LINES500.TXT", 500, 78},     // 500 x 80 = 40000 bytes
    {"article_2000_lines", "LINES2000.TXT", 2000, 18},  // 2000 x 20 = 40000 bytes
};
constexpr Case kShortFile = {"short_20_lines", "LINES20.TXT", 20, 18};

std::string ArticleText(const Case& c) {
    static const std::string words =
        "The level codes, the maps and the hints of this issue, read line by line. ";
    std::string text;
    for (int i = 0; i < c.lines; ++i) {
        for (int k = 0; k < c.width; ++k) text += words[(i * 7 + k) % words.size()];
        text += "\r\n";
    }
    return text;
}

// The folder with the articles (the current directory), the desktop driver,
// the reader's templates, the 3-D look and the article buffer, made once.
void SetUp() {
    static bool done = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("GLIMMORA_TRANSCRIPT");
        static TempIssue dir;
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            std::string runtime = dir.file("runtime");
            mkdir(runtime.c_str(), 0700);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
        for (const Case& c : kCases)
            if (*c.file) dir.write(c.file, ArticleText(c));
        dir.write(kShortFile.file, ArticleText(kShortFile));
        if (chdir(dir.path().c_str()) != 0) std::abort();
        ui::UseDriver(ui::MakeQtDriver());
        RegisterViewerResources();
        Ctl3dRegister(ProgramInstance());
        Ctl3dAutoSubclass(ProgramInstance());
        ArticleBuffer = new char[kArticleBufferSize]();
        return true;
    }();
    (void)done;
}

constexpr UINT kShown = 0x0400 + 7;  // posted at WM_INITDIALOG, comes once shown

struct Shown {
    double seconds = 0;
    std::size_t newCalls = 0;
    long long textLength = -1;  // characters in the text box once shown
};
Shown shown;
Clock::time_point initTime;

BOOL BenchViewerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        alloc_count::Start();
        initTime = Clock::now();
        BOOL result = TextDialogProc(dialog, msg, wParam, lParam);
        PostMessage(dialog, kShown, 0, 0);
        return result;
    }
    if (msg == kShown) {
        QCoreApplication::processEvents();
        auto* window = static_cast<QWidget*>(dialog->native);
        QPixmap drawn = window->grab();
        shown.seconds = std::chrono::duration<double>(Clock::now() - initTime).count();
        shown.newCalls = alloc_count::Stop();
        auto* edit = static_cast<QPlainTextEdit*>(dialog->control(kTextBoxId)->native);
        shown.textLength = drawn.isNull() ? -1 : edit->toPlainText().size();
        EndDialog(dialog, 0);
        return TRUE;
    }
    return TextDialogProc(dialog, msg, wParam, lParam);
}

Shown ShowViewer(const Case& c) {
    TextDialogTitle = c.name;
    TextDialogFile = c.file;
    shown = Shown{};
    DialogBox(ProgramInstance(), "VIEWER", nullptr, &BenchViewerProc);
    return shown;
}

// What the text box holds for the case: every line and its line break.
long long ExpectedLength(const Case& c) {
    return c.lines == 0 ? 0 : static_cast<long long>(c.lines) * (c.width + 1);
}

void BM_ShowViewer(benchmark::State& state) {
    SetUp();
    const Case& c = kCases[state.range(0)];
    state.SetLabel(c.name);
    ShowViewer(c);  // the first dialog makes Qt's caches
    std::size_t newCalls = 0;
    for (auto _ : state) {
        Shown s = ShowViewer(c);
        if (s.textLength != ExpectedLength(c)) {
            state.SkipWithError("the text box does not hold the article");
            return;
        }
        state.SetIterationTime(s.seconds);
        newCalls = s.newCalls;
    }
    state.counters["new_calls"] = static_cast<double>(newCalls);
}
BENCHMARK(BM_ShowViewer)
    ->DenseRange(0, std::size(kCases) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

long MaxRssKb() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The --rss mode: one dialog of the case in this fresh process.
int ReportRss(const char* name) {
    for (const Case& c : kCases) {
        if (std::strcmp(c.name, name) != 0) continue;
        SetUp();
        long setup = MaxRssKb();
        Shown s = ShowViewer(c);
        long peak = MaxRssKb();
        if (s.textLength != ExpectedLength(c)) return 1;
        std::printf("%ld %ld\n", setup, peak);
        return 0;
    }
    return 2;
}

void BM_PeakMemory(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    state.SetLabel(c.name);
    long setup = 0, peak = 0;
    for (auto _ : state) {
        std::string command = "/proc/" + std::to_string(getpid()) + "/exe --rss " + c.name;
        FILE* child = popen(command.c_str(), "r");
        if (!child || std::fscanf(child, "%ld %ld", &setup, &peak) != 2) {
            if (child) pclose(child);
            state.SkipWithError("the measuring process failed");
            return;
        }
        pclose(child);
    }
    state.counters["setup_kB"] = static_cast<double>(setup);
    state.counters["peak_kB"] = static_cast<double>(peak);
    state.counters["dialog_kB"] = static_cast<double>(peak - setup);
}
BENCHMARK(BM_PeakMemory)->DenseRange(0, std::size(kCases) - 1)->Iterations(1);

std::size_t LoaderNewCalls(const Case& c) {
    alloc_count::Start();
    ArticleRead read = ReadArticleText(c.file);
    std::size_t calls = alloc_count::Stop();
    return read == ArticleRead::Loaded ? calls : static_cast<std::size_t>(-1);
}

void BM_LoaderAllocations(benchmark::State& state) {
    SetUp();
    const Case& c = state.range(0) == 20 ? kShortFile : kCases[2];
    state.SetLabel(c.name);
    std::size_t calls = 0;
    for (auto _ : state) calls = LoaderNewCalls(c);
    if (calls == static_cast<std::size_t>(-1)) state.SkipWithError("the file did not load");
    state.counters["lines"] = c.lines;
    state.counters["new_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_LoaderAllocations)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--rss") == 0) return ReportRss(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetUp();
    std::size_t few = LoaderNewCalls(kShortFile), many = LoaderNewCalls(kCases[2]);
    std::printf("loader: %zu operator new calls for %d lines, %zu for %d lines: %s\n", few,
                kShortFile.lines, many, kCases[2].lines,
                few == many ? "no allocation per line" : "allocations grow with the lines");
    return few == many ? 0 : 1;
}
