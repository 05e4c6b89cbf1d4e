// Printing a text into a PDF, as a user meets it, against a fair reference:
//
// - glimview (the script driver, the profile's printer a PDF file) started in
//   an issue whose welcome text is the text to print; it presses "&Print",
//   answers Yes, and goes on to its normal end. The whole process is timed,
//   start-up and end included.
// - the reference: `enscript -B -f Courier10 -p - FILE | ps2pdf - out.pdf`,
//   the same text laid out in the same 10-point fixed-pitch font, as a whole
//   process (its shell included).
//
// Each is run for texts of 1, 2, 4 and 8 pages (8 pages: the 32766 characters
// that the print command takes from a full text box), turn about, and for
// texts of short lines that fill 8, 16, 32 and 64 pages; then the time per
// added page of each series. Last, the layout alone on the recording device, per
// page (Google Benchmark).
//
// Run: build/bin/bench_printing [--rounds=N] [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/interleaved.h"
#include "bench/support/process_run.h"
#include "gdi/device.h"
#include "gdi/recording_device.h"
#include "viewer/print_command.h"
#include "viewer/printer_text_stream.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestText = 32766;  // 8 pages on the PDF printer

// Lines of an article as the text box holds them: at most 255 characters, CR LF.
std::string ArticleText(std::size_t size) {
    const std::string words[] = {"Glimmora", "issue",  "reader", "page",   "caf\xe9",
                                 "music",    "player", "print",  "screen", "article"};
    std::string text;
    for (int line = 0; text.size() < size; ++line) {
        std::string l;
        int length = 40 + (line * 37) % 200;
        for (int w = line; static_cast<int>(l.size()) < length; ++w) l += words[w % 10] + " ";
        if (line % 9 == 4) l = "\t" + l;
        text += l + "\r\n";
        if (line % 13 == 12) text += "\r\n";
    }
    text.resize(size);
    return text;
}

// Short lines, as many as fill the pages (63 lines a page on the PDF
// printer): the most pages a text of at most 32766 characters can fill.
std::string ShortLineText(int pages) {
    std::string text;
    for (int line = 0; line < 63 * pages - 1; ++line) text += "Issue\r\n";
    return text.substr(0, kLongestText);
}

int PdfPages(const fs::path& pdf) {
    std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
    FILE* in = popen(command.c_str(), "r");
    if (!in) return -1;
    char line[256];
    int pages = -1;
    while (std::fgets(line, sizeof line, in))
        if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
    pclose(in);
    return pages;
}

// An issue folder per text: the sample issue with the text as its welcome.
struct PrintFolder {
    fs::path dir;
    PrintFolder(const fs::path& base, int pages, const std::string& text)
        : dir(base / ("pages" + std::to_string(pages))) {
        fs::create_directories(dir);
        fs::copy(GLIMMORA_SOURCE_DIR "/examples/issue", dir,
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        std::ofstream(dir / "INTRO.TXT", std::ios::binary | std::ios::trunc) << text;
        std::ofstream(dir / "article.txt", std::ios::binary) << text;
        std::ofstream(dir / "win.ini")
            << "[windows]\ndevice=Bench,PDF,PDF:" << (dir / "glimview.pdf").string() << "\n";
        // Print, Yes, OK; close the menu; OK on the farewell text.
        std::ofstream(dir / "print.script") << "press 103\nanswer yes\npress 2\nclose\npress 2\n";
    }
};

double Seconds(const bench::ProcessSpec& spec) {
    bench::ProcessResult r = bench::RunProcess(spec);
    if (!r.ok) std::fprintf(stderr, "%s\n", r.error.c_str());
    return r.ok ? r.seconds : -1;
}

struct WholeProcessFigures {
    std::vector<int> pages;
    std::vector<double> ours, reference;
};

// Long lines (1 to 8 pages) or short ones (8 to 64 pages).
void ComparePrints(const fs::path& base, int rounds, bool shortLines,
                   WholeProcessFigures& figures) {
    const std::vector<int> counts =
        shortLines ? std::vector<int>{8, 16, 32, 64} : std::vector<int>{1, 2, 4, 8};
    for (int pages : counts) {
        std::string text = shortLines
                               ? ShortLineText(pages)
                               : ArticleText(kLongestText * static_cast<std::size_t>(pages) / 8);
        PrintFolder folder(base / (shortLines ? "short" : "long"), pages, text);
        bench::ProcessSpec reader;
        reader.argv = {GLIMMORA_BIN_DIR "/glimview"};
        reader.cwd = folder.dir.string();
        reader.env = {{"GLIMMORA_DRIVER", "script"},
                      {"GLIMMORA_SCRIPT", (folder.dir / "print.script").string()},
                      {"GLIMMORA_PROFILE", (folder.dir / "win.ini").string()},
                      {"GLIMMORA_EXEC", "record"},  // no music
                      {"QT_QPA_PLATFORM", "offscreen"},
                      {"XDG_RUNTIME_DIR", base.string()}};
        reader.unset = {"GLIMMORA_TRANSCRIPT"};
        bench::ProcessSpec reference =
            bench::Shell("enscript -q -B -f Courier10 -p - article.txt | ps2pdf - enscript.pdf");
        reference.cwd = folder.dir.string();

        std::string title = "print " + std::to_string(text.size()) + " characters (" +
                            (shortLines ? "short" : "long") + " lines) into a PDF";
        auto result = bench::Compare(title, "ms",
                                     {{"glimview", [&] { return Seconds(reader); }},
                                      {"enscript|ps2pdf", [&] { return Seconds(reference); }}},
                                     rounds);
        if (!result.ok) return;
        std::printf("  pages: glimview %d, enscript|ps2pdf %d\n\n",
                    PdfPages(folder.dir / "glimview.pdf"), PdfPages(folder.dir / "enscript.pdf"));
        figures.pages.push_back(pages);
        figures.ours.push_back(result.contenders.front().median);
        figures.reference.push_back(result.contenders.back().median);
    }
}

// The layout alone: the longest text printed on the recording device with its
// fixed metrics (80 columns, 60 lines a page), reported per page.
void BM_LayoutOnRecordingDevice(benchmark::State& state) {
    std::string text = ArticleText(kLongestText);
    auto recording = std::make_shared<gdi::Recording>();
    gdi::SetDeviceOverride([recording](const gdi::PrinterName&) {
        return std::make_unique<gdi::RecordingDevice>(recording);
    });
    fs::path ini = fs::temp_directory_path() / ("glim-layout-" + std::to_string(getpid()) + ".ini");
    std::ofstream(ini) << "[windows]\ndevice=Recorder,RECORD,NUL:\n";
    setenv("GLIMMORA_PROFILE", ini.c_str(), 1);
    PrintOnDefaultPrinter(text.c_str());
    const auto pages = recording->Calls("NEWFRAME").size();
    for (auto _ : state) {
        recording->calls.clear();
        PrintOnDefaultPrinter(text.c_str());
    }
    gdi::SetDeviceOverride(nullptr);
    fs::remove(ini);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["time_per_page"] = benchmark::Counter(
        static_cast<double>(pages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutOnRecordingDevice)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    int rounds = bench::RoundsFromArguments(argc, argv, 21);
    fs::path base = fs::temp_directory_path() / ("glim-print-bench-" + std::to_string(getpid()));
    fs::create_directories(base);
    fs::permissions(base, fs::perms::owner_all);
    WholeProcessFigures figures, shortFigures;
    ComparePrints(base, rounds, false, figures);
    ComparePrints(base, rounds, true, shortFigures);
    for (const WholeProcessFigures* f : {&figures, &shortFigures}) {
        if (f->pages.size() != 4) continue;
        std::printf("growth with the pages printed (medians, %s lines):\n",
                    f == &figures ? "long" : "short");
        std::vector<double> pages(f->pages.begin(), f->pages.end());
        bench::PrintGrowth("glimview", pages, f->ours, "page");
        bench::PrintGrowth("enscript|ps2pdf", pages, f->reference, "page");
        std::printf("\n");
    }
    fs::remove_all(base);

    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--rounds=", 0) != 0) rest.push_back(argv[i]);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.pages.size() == 4) {
        std::printf("\nratio glimview / enscript|ps2pdf, 8 pages (32766 characters): %.3f\n",
                    figures.ours.back() / figures.reference.back());
    }
    if (shortFigures.pages.size() == 4) {
        std::printf("ratio glimview / enscript|ps2pdf, 64 pages (short lines): %.3f\n",
                    shortFigures.ours.back() / shortFigures.reference.back());
    }
    return figures.pages.size() == 4 ? 0 : 1;
}
