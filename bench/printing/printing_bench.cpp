// Printing the longest text a text box gives the print command (32766
// characters of article lines) into a PDF, from the Yes of the question box to
// the closed document; beside it the same text laid out by paps and by enscript,
// each through ps2pdf, in the same run; and the layout alone on the recording
// device, per page.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gdi/device.h"
#include "gdi/recording_device.h"
#include "print_command.h"
#include "printer_text_stream.h"

namespace fs = std::filesystem;

namespace {

// Lines of an article as the text box holds them: at most 255 characters, CR LF.
std::string LongestText() {
    const std::string words[] = {"Glimmora", "issue",  "reader", "page",   "caf\xe9",
                                 "music",    "player", "print",  "screen", "article"};
    std::string text;
    for (int line = 0; text.size() < 32766; ++line) {
        std::string l;
        int length = 40 + (line * 37) % 200;
        for (int w = line; static_cast<int>(l.size()) < length; ++w) l += words[w % 10] + " ";
        if (line % 9 == 4) l = "\t" + l;
        text += l + "\r\n";
        if (line % 13 == 12) text += "\r\n";
    }
    text.resize(32766);
    return text;
}

struct Setup {
    fs::path dir = fs::temp_directory_path() / ("glim-print-bench-" + std::to_string(getpid()));
    std::string text = LongestText();
    Setup() {
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        std::ofstream(dir / "article.txt", std::ios::binary) << text;
    }
    ~Setup() { fs::remove_all(dir); }
    void UseDevice(const std::string& value) {
        std::ofstream(dir / "win.ini") << "[windows]\ndevice=" << value << "\n";
        setenv("GLIMMORA_PROFILE", (dir / "win.ini").c_str(), 1);
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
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

void RunShell(benchmark::State& state, const std::string& command, const fs::path& pdf) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
    state.counters["pages"] = static_cast<double>(PdfPages(pdf));
}

void BM_PrintToPdf(benchmark::State& state) {
    Setup& s = Shared();
    s.UseDevice("Bench,PDF,PDF:" + (s.dir / "ours.pdf").string());
    PrintOnDefaultPrinter(s.text.c_str());  // the Qt application and fonts, once
    for (auto _ : state) PrintOnDefaultPrinter(s.text.c_str());
    state.counters["bytes"] = static_cast<double>(fs::file_size(s.dir / "ours.pdf"));
    state.counters["pages"] = static_cast<double>(PdfPages(s.dir / "ours.pdf"));
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PapsAndPs2pdf(benchmark::State& state) {
    Setup& s = Shared();
    RunShell(state,
             "paps --encoding=CP1252 --font='Monospace 10' '" + (s.dir / "article.txt").string() +
                 "' 2>/dev/null | ps2pdf - '" + (s.dir / "paps.pdf").string() + "'",
             s.dir / "paps.pdf");
}
BENCHMARK(BM_PapsAndPs2pdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnscriptAndPs2pdf(benchmark::State& state) {
    Setup& s = Shared();
    RunShell(state,
             "enscript -q -B -f Courier10 -p - '" + (s.dir / "article.txt").string() +
                 "' | ps2pdf - '" + (s.dir / "enscript.pdf").string() + "'",
             s.dir / "enscript.pdf");
}
BENCHMARK(BM_EnscriptAndPs2pdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layout alone: the same print on the recording device with its fixed
// metrics (80 columns, 60 lines a page), reported per page.
void BM_LayoutOnRecordingDevice(benchmark::State& state) {
    Setup& s = Shared();
    auto recording = std::make_shared<gdi::Recording>();
    gdi::SetDeviceOverride([recording](const gdi::PrinterName&) {
        return std::make_unique<gdi::RecordingDevice>(recording);
    });
    s.UseDevice("Recorder,RECORD,NUL:");
    PrintOnDefaultPrinter(s.text.c_str());
    const auto pages = recording->Calls("NEWFRAME").size();
    for (auto _ : state) {
        recording->calls.clear();
        PrintOnDefaultPrinter(s.text.c_str());
    }
    gdi::SetDeviceOverride(nullptr);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["time_per_page"] = benchmark::Counter(
        static_cast<double>(pages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutOnRecordingDevice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
