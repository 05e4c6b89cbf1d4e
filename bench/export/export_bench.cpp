// CPU time of "glimmora export" per article of a full issue (12 categories of
// 60 articles, texts of 20 to 40 kB with every kind of character), beside a
// floor program that converts the same texts from Windows-1252 to escaped
// UTF-8 and writes the same number of pages (floor_export.cpp), and beside
// "cp -r" of the issue. Each is a whole process; the samples are the CPU time
// (user + system) of the process, over the articles, turn about. The tracks
// are not rendered (--no-audio): that is the music's cost, not the pages'.
//
// Run: build/bin/bench_export [--rounds=N]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/interleaved.h"
#include "bench/support/process_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCategories = 12;
constexpr int kArticles = 60;

// A text of the issue: lines of words, some characters to escape, some of
// the upper half, tabs, a tilde at the start of some lines.
std::string Text(int k, int a) {
    std::string line = "Category " + std::to_string(k) + ", article " + std::to_string(a) +
                       ": caf\xE9 & <tips> \"codes\" \x93quoted\x94\tcol \x80 5";
    std::string text;
    std::size_t size = 20000 + std::size_t((k * 61 + a * 37) % 20) * 1000;
    for (int n = 0; text.size() + line.size() + 8 <= size; ++n)
        text += (n % 7 == 0 ? "~" : "") + line + " " + std::to_string(n) + "\r\n";
    return text;
}

void WriteIssue(const fs::path& dir) {
    fs::create_directories(dir);
    std::string cfg = "Benchmark issue\r\n\r\n";
    for (int k = 1; k <= kCategories; ++k) {
        cfg += "_" + std::to_string(10 + k) + "Category " + std::to_string(k) +
               "\r\n$NOINTRO\r\nC" + std::to_string(k) + ".TXT\r\n\r\n";
        for (int a = 1; a <= kArticles; ++a) {
            std::string name = "A" + std::to_string(k) + "_" + std::to_string(a) + ".TXT";
            cfg += "*\r\nArticle " + std::to_string(a) + " of " + std::to_string(k) + "\r\n" +
                   name + "\r\nNUL\r\n";
            std::ofstream(dir / name, std::ios::binary) << Text(k, a);
        }
        cfg += "\r\n";
    }
    std::ofstream(dir / "GLIMMORA.CFG", std::ios::binary) << cfg << "$$END$$\r\n";
    for (const char* f : {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT", "1.MOD", "2.MOD", "3.MOD"})
        fs::copy_file(fs::path(SAMPLE_ISSUE_DIR) / f, dir / f);
}

bench::ProcessResult Run(std::vector<std::string> argv) {
    bench::ProcessSpec spec;
    spec.argv = std::move(argv);
    return bench::RunProcess(spec);
}

int HtmlFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".html";
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = bench::RoundsFromArguments(argc, argv, 21);
    fs::path dir = fs::temp_directory_path() / ("glim-export-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    const fs::path issue = dir / "issue";
    WriteIssue(issue);
    const double articles = kCategories * kArticles;

    // The pages the export writes, for the floor to write as many.
    bench::ProcessResult first =
        Run({GLIMMORA, "export", "--no-audio", issue.string(), (dir / "first").string()});
    if (!first.ok) {
        std::fprintf(stderr, "glimmora export failed: %s\n", first.error.c_str());
        return 1;
    }
    const int pages = HtmlFiles(dir / "first");
    fs::remove_all(dir / "first");
    std::printf("%s\n%d articles, %d pages; CPU time per article\n", bench::LoadLine().c_str(),
                int(articles), pages);

    int run = 0;
    auto cpu = [&](std::vector<std::string> argv) {
        fs::path out = dir / ("out-" + std::to_string(run++));
        argv.push_back(out.string());
        if (argv.front() == "bench_export_floor") {
            argv.front() = FLOOR;
            argv.push_back(std::to_string(pages));
        }
        bench::ProcessResult r = Run(argv);
        if (!r.ok) std::fprintf(stderr, "%s: %s\n", argv.front().c_str(), r.error.c_str());
        fs::remove_all(out);
        return r.ok ? r.cpuSeconds / articles : -1;
    };
    auto result =
        bench::Compare("CPU per article of a 12x60 issue (user + system)", "ms",
                       {{"glimmora export --no-audio",
                         [&] {
                             return cpu({GLIMMORA, "export", "--no-audio", issue.string()});
                         }},
                        {"cp -r",
                         [&] {
                             return cpu({"cp", "-r", issue.string()});
                         }},
                        {"floor: convert and write the pages",
                         [&] {
                             return cpu({"bench_export_floor", issue.string()});
                         }}},
                       rounds);
    fs::remove_all(dir);
    return result.ok ? 0 : 1;
}
