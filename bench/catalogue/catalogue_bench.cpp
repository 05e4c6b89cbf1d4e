// Reading the catalogue of a full issue: 12 categories, up to 60 articles
// each, every file present. Run with different article counts to see that
// the cost per line stays the same (BM_ReadCatalogue, Google Benchmark).
//
// First, turn about in this process: ReadCatalogue beside the reference, the
// least the same work takes with the standard library: the file read line by
// line (std::getline, CR LF stripped) and every named article file tested for
// existence (access). Each sample reads the catalogue 20 times.
//
// Run: build/bin/bench_catalogue [--rounds=N] [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/interleaved.h"
#include "tests/support/temp_issue.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/reader_blocks.h"

namespace {

// Writes a catalogue with the given number of articles per category; gives
// the number of lines.
int WriteCatalogue(const TempIssue& dir, int articles) {
    std::string text = "Benchmark issue\r\n\r\n";
    int lines = 2;
    for (int k = 1; k <= kCategoryCount; ++k) {
        text += "_" + std::to_string(10 + k) + "Category " + std::to_string(k) +
                "\r\n$NOINTRO\r\nCAT.TXT\r\n\r\n";
        lines += 4;
        for (int a = 1; a <= articles; ++a) {
            std::string file = "A" + std::to_string(k) + "_" + std::to_string(a) + ".TXT";
            text += "*\r\nArticle " + std::to_string(a) + " of category " + std::to_string(k) +
                    "\r\n" + file + "\r\nNUL\r\n";
            dir.write(file, "x");
            lines += 4;
        }
        text += "\r\n";
        ++lines;
    }
    text += "$$END$$\r\n";
    dir.write("GLIMMORA.CFG", text);
    return lines + 1;
}

void BM_ReadCatalogue(benchmark::State& state) {
    TempIssue dir;
    int lines = WriteCatalogue(dir, static_cast<int>(state.range(0)));
    ScopedCwd cwd(dir.path());
    ReaderBlocks blocks;
    for (auto _ : state) {
        ReadCatalogue();
        benchmark::DoNotOptimize(IssueCatalogue[11].articleCount);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = lines;
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadCatalogue)->Arg(5)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

constexpr int kReadsPerSample = 20;

double Timed(void (*read)()) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReadsPerSample; ++i) read();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           kReadsPerSample;
}

int FilesSeen = 0;

// Every line read; the line after each "*" names the article's title and the
// one after it its file, which must exist.
void ReadWithTheStandardLibrary() {
    std::ifstream in("GLIMMORA.CFG", std::ios::binary);
    std::string line;
    int sinceStar = -1, seen = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "*") {
            sinceStar = 0;
            continue;
        }
        if (sinceStar >= 0 && ++sinceStar == 2) {
            if (::access(line.c_str(), F_OK) == 0) ++seen;
            sinceStar = -1;
        }
    }
    FilesSeen = seen;
}

void ReadTheCatalogue() {
    ReadCatalogue();
    benchmark::DoNotOptimize(IssueCatalogue[11].articleCount);
}

bool CompareReads(int rounds) {
    ReaderBlocks blocks;
    std::vector<double> lines, ours, reference;
    for (int articles : {5, 15, 30, 60}) {
        TempIssue dir;
        int count = WriteCatalogue(dir, articles);
        ScopedCwd cwd(dir.path());
        auto result =
            bench::Compare("a catalogue of " + std::to_string(count) + " lines (" +
                               std::to_string(articles) + " articles a category) read",
                           "ms",
                           {{"ReadCatalogue", [] { return Timed(ReadTheCatalogue); }},
                            {"getline+access", [] { return Timed(ReadWithTheStandardLibrary); }}},
                           rounds);
        if (!result.ok || FilesSeen != articles * kCategoryCount) return false;
        lines.push_back(count);
        ours.push_back(result.contenders.front().median);
        reference.push_back(result.contenders.back().median);
    }
    std::printf("growth with the catalogue's lines (medians):\n");
    bench::PrintGrowth("ReadCatalogue", lines, ours, "line");
    bench::PrintGrowth("getline+access", lines, reference, "line");
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!CompareReads(bench::RoundsFromArguments(argc, argv, 21))) return 1;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) != 0) rest.push_back(argv[i]);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
