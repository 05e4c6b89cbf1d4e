// Find in a full generated issue beside grep, and beside the same search by
// way of the viewer's loader (each text read into the ArticleBuffer and its
// shown text searched), which is what find's raw-byte path has to beat. The issue: 12 categories of
// 60 articles, each text 40000 bytes of CR LF lines of words (about 28 MB). A rare word stands in a
// few texts, so that both have to read everything; a common one in every text, so that both can
// stop at its first line. The reader's side is the work of FIND's "Find": the search of every text
// and the items of the list; grep's is `grep -ril WORD .` in the issue folder, a process of its own
// (its start is part of its time). Runs are interleaved; "cold" drops the page cache before each
// run (root only; otherwise the cold figures are left out and the program says so).
//
//   bench_find [rounds] [warm]   (default 7 rounds; "warm" leaves the cold runs out)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_issue.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/article_text.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/reader_blocks.h"
#include "viewer/issue_search.h"
#include "viewer/text_match.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kArticles = 60;
constexpr std::size_t kTextSize = 40000;
constexpr const char* kRareWord = "quetzal";
constexpr int kRareEvery = 97;  // one text in so many holds the rare word

const char* const kWords[] = {
    "the",    "level",  "castle", "dragon", "press",   "joystick", "disk",   "game",
    "score",  "secret", "door",   "key",    "north",   "south",    "potion", "sword",
    "map",    "tower",  "bridge", "code",   "player",  "enemy",    "bonus",  "trainer",
    "cheat",  "room",   "shop",   "review", "graphic", "sound",    "music",  "issue",
    "reader", "letter", "hint",   "tip",    "walk",    "through",  "and",    "of"};

std::string Text(std::mt19937& rng, bool rare) {
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    std::string text;
    std::string line;
    std::size_t rareAt = rare ? kTextSize * (rng() % 90 + 5) / 100 : kTextSize + 1;
    while (text.size() < kTextSize - 80) {
        line.clear();
        while (line.size() < 66) {
            if (!line.empty()) line += ' ';
            if (text.size() + line.size() >= rareAt) {
                line += kRareWord;
                rareAt = kTextSize + 1;
            } else {
                line += kWords[pick(rng)];
            }
        }
        text += line + "\r\n";
    }
    text += std::string(kTextSize - 2 - text.size(), '.') + "\r\n";
    return text;
}

// Writes the issue; gives the files that hold the rare word.
std::set<std::string> WriteIssue(const TempIssue& dir) {
    std::mt19937 rng(1234);
    std::set<std::string> rare;
    std::string cfg = "Benchmark issue\r\n\r\n";
    int n = 0;
    for (int k = 1; k <= kCategoryCount; ++k) {
        cfg += "_" + std::to_string(10 + k) + "Category " + std::to_string(k) +
               "\r\n$NOINTRO\r\nCAT.TXT\r\n\r\n";
        for (int a = 1; a <= kArticles; ++a) {
            std::string file = "A" + std::to_string(k) + "_" + std::to_string(a) + ".TXT";
            bool hasRare = ++n % kRareEvery == 0;
            dir.write(file, Text(rng, hasRare));
            if (hasRare) rare.insert(file);
            cfg += "*\r\nArticle " + std::to_string(a) + " of category " + std::to_string(k) +
                   "\r\n" + file + "\r\nNUL\r\n";
        }
        cfg += "\r\n";
    }
    cfg += "$$END$$\r\n";
    dir.write("GLIMMORA.CFG", cfg);
    for (auto f : {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT"}) dir.write(f, Text(rng, false));
    return rare;
}

bool DropCaches() {
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    if (!drop) return false;
    drop << "3\n";
    drop.flush();
    return static_cast<bool>(drop);
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// FIND's Find: the search and the list's items.
double TimeFind(const std::string& word, std::set<std::string>& files) {
    auto start = Clock::now();
    std::vector<FoundText> found = SearchIssue(SplitWords(word));
    std::vector<std::string> items;
    for (const FoundText& f : found) items.push_back(f.text.label + " - " + f.line);
    double ms = Ms(Clock::now() - start);
    files.clear();
    for (const FoundText& f : found) files.insert(f.text.file);
    return ms;
}

// The same search by way of the reader's loader instead of find's raw-byte
// path: each text read into the ArticleBuffer as the viewer loads it
// (ReadArticleText) and its shown text searched (FindInShownText). The
// reference that find's fast path has to beat to earn its place.
double TimeLoaderFind(const std::string& word, std::set<std::string>& files) {
    auto start = Clock::now();
    const std::vector<std::string> words = SplitWords(word);
    std::vector<std::string> items;
    std::set<std::string> read;
    files.clear();
    for (const SearchedText& t : IssueSearchTexts()) {
        if (t.kind == FoundKind::Picture || t.kind == FoundKind::IntroPage) continue;
        if (!read.insert(t.file).second) continue;
        if (ReadArticleText(t.file) != ArticleRead::Loaded) continue;
        TextMatch m;
        std::string_view text(ArticleBuffer);
        if (!FindInShownText(text, words, 0, false, m)) continue;
        items.push_back(t.label + " - " +
                        std::string(text.substr(m.lineStart, m.lineEnd - m.lineStart)));
        files.insert(t.file);
    }
    return Ms(Clock::now() - start);
}

// grep -ril, its output (the files) read back from a pipe.
double TimeGrep(std::string word, std::set<std::string>& files) {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char grep[] = "grep", opts[] = "-ril", dot[] = ".";
    char* argv[] = {grep, opts, word.data(), dot, nullptr};
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "bench_find: cannot start grep\n");
        std::exit(1);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    double ms = Ms(Clock::now() - start);
    ::close(fds[0]);
    posix_spawn_file_actions_destroy(&actions);
    files.clear();
    for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        files.insert(out.substr(at + 2, nl - at - 2));  // without "./"
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    TempIssue dir;
    std::set<std::string> rare = WriteIssue(dir);
    ScopedCwd cwd(dir.path());
    ReaderBlocks blocks;
    ReadCatalogue();

    bool warmOnly = argc > 2 && std::string(argv[2]) == "warm";
    bool cold = !warmOnly && DropCaches();
    if (!warmOnly && !cold)
        std::printf("cold: not measured (the page cache can be dropped only as root)\n");
    std::printf("issue: %d texts of %zu bytes; %d rounds, medians\n",
                kCategoryCount * kArticles + 3, kTextSize, rounds);
    // The rare word makes both read every text; a common one lets both stop
    // at each text's first match.
    for (const std::string word : {kRareWord, "dragon"}) {
        std::vector<double> findWarm, loaderWarm, grepWarm, findCold, grepCold;
        std::set<std::string> byFind, byLoader, byGrep;
        TimeFind(word, byFind);  // the files into the cache once
        TimeGrep(word, byGrep);
        for (int r = 0; r < rounds; ++r) {
            findWarm.push_back(TimeFind(word, byFind));
            loaderWarm.push_back(TimeLoaderFind(word, byLoader));
            grepWarm.push_back(TimeGrep(word, byGrep));
            if (cold) {
                DropCaches();
                findCold.push_back(TimeFind(word, byFind));
                DropCaches();
                grepCold.push_back(TimeGrep(word, byGrep));
            }
        }
        if (byFind != byGrep || byFind != byLoader || (word == kRareWord && byFind != rare)) {
            std::fprintf(stderr, "bench_find: \"%s\" found in %zu files by find, %zu by grep\n",
                         word.c_str(), byFind.size(), byGrep.size());
            return 1;
        }
        double fw = Median(findWarm), gw = Median(grepWarm);
        double lw = Median(loaderWarm);
        std::printf("\"%s\" (in %zu texts) warm: find %.2f ms, grep -ril %.2f ms, find/grep %.2f\n",
                    word.c_str(), byFind.size(), fw, gw, fw / gw);
        std::printf(
            "\"%s\" (in %zu texts) warm: find %.2f ms, through the loader %.2f ms, "
            "find/loader %.2f\n",
            word.c_str(), byFind.size(), fw, lw, fw / lw);
        if (cold) {
            double fc = Median(findCold), gc = Median(grepCold);
            std::printf(
                "\"%s\" (in %zu texts) cold: find %.2f ms, grep -ril %.2f ms, find/grep %.2f\n",
                word.c_str(), byFind.size(), fc, gc, fc / gc);
        }
    }
    return 0;
}
