// Reading the catalogue of a full issue: 12 categories, up to 60 articles
// each, every file present. Run with different article counts to see that
// the cost per line stays the same.
#include <benchmark/benchmark.h>

#include <string>

#include "catalogue.h"
#include "temp_issue.h"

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
    static CategoryRecord table[kCategoryCount];
    IssueCatalogue = table;
    for (auto _ : state) {
        ReadCatalogue();
        benchmark::DoNotOptimize(table[11].articleCount);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = lines;
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    IssueCatalogue = nullptr;
}
BENCHMARK(BM_ReadCatalogue)->Arg(5)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
