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
//
// First, before those: articles of 1 KB to 40 KB (80-character lines) shown
// in the VIEWER dialog, from DialogBox to the dialog painted and closed,
// beside the reference: a Qt dialog with a read-only QPlainTextEdit of the
// same size that reads the same file and shows its text directly. Turn about
// in this process, medians, spreads, ratios; then how the time grows.
//
// Run: build/bin/bench_article_load [--rounds=N] [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "bench/support/interleaved.h"
#include "core/ctl3d.h"
#include "bench/support/interleaved.h"
#include "tests/support/temp_issue.h"
#include "viewer/issue/reader_blocks.h"
#include "ui/dialog_manager.h"
#include "ui/qt/qt_driver.h"
#include "ui/user.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/resources/viewer_resources.h"
#include "viewer/text_dialog.h"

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
// 1 KB to 40 KB of 80-character lines (78 and CR LF).
constexpr Case kSizes[] = {{"1 KB", "KB1.TXT", 13, 78},
                           {"5 KB", "KB5.TXT", 63, 78},
                           {"10 KB", "KB10.TXT", 125, 78},
                           {"20 KB", "KB20.TXT", 250, 78},
                           {"40 KB", "KB40.TXT", 500, 78}};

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
        for (const Case& c : kSizes) dir.write(c.file, ArticleText(c));
        if (chdir(dir.path().c_str()) != 0) std::abort();
        ui::UseDriver(ui::MakeQtDriver());
        RegisterViewerResources();
        Ctl3dRegister(ProgramInstance());
        Ctl3dAutoSubclass(ProgramInstance());
        static ReaderBlocks blocks;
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

// The whole VIEWER dialog with the article: from DialogBox until it has been
// painted, ended and taken down.
double ViewerSeconds(const Case& c) {
    Clock::time_point start = Clock::now();
    Shown s = ShowViewer(c);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return s.textLength == ExpectedLength(c) ? seconds : -1;
}

// The same in Qt directly: a dialog of the VIEWER's size with a read-only
// text box of its size, the file read and its text set, painted, taken down.
double QtDialogSeconds(const Case& c) {
    Clock::time_point start = Clock::now();
    long long length = -1;
    {
        QDialog dialog;
        dialog.setWindowTitle(QString::fromLatin1(c.name));
        dialog.resize(405, 260);
        auto* edit = new QPlainTextEdit(&dialog);
        edit->setGeometry(4, 4, 396, 211);
        edit->setReadOnly(true);
        QFile file(QString::fromLatin1(c.file));
        if (file.open(QIODevice::ReadOnly)) edit->setPlainText(QString::fromLatin1(file.readAll()));
        dialog.show();
        QCoreApplication::processEvents();
        QPixmap drawn = dialog.grab();
        if (!drawn.isNull()) length = edit->toPlainText().size();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return length >= 0 ? seconds : -1;
}

bool CompareSizes(int rounds) {
    SetUp();
    ShowViewer(kSizes[0]);  // the first dialog makes Qt's caches, for both
    std::vector<double> kb, ours, reference;
    for (const Case& c : kSizes) {
        auto result =
            bench::Compare(std::string("a ") + c.name + " article shown in its dialog", "ms",
                           {{"VIEWER", [&] { return ViewerSeconds(c); }},
                            {"QPlainTextEdit", [&] { return QtDialogSeconds(c); }}},
                           rounds);
        if (!result.ok) return false;
        kb.push_back(c.lines * (c.width + 2) / 1000.0);
        ours.push_back(result.contenders.front().median);
        reference.push_back(result.contenders.back().median);
    }
    std::printf("growth with the article's size (medians):\n");
    bench::PrintGrowth("VIEWER", kb, ours, "KB");
    bench::PrintGrowth("QPlainTextEdit", kb, reference, "KB");
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--rss") == 0) return ReportRss(argv[2]);
    if (!CompareSizes(bench::RoundsFromArguments(argc, argv, 21))) return 1;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) != 0) rest.push_back(argv[i]);
    argc = static_cast<int>(rest.size());
    argv = rest.data();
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
