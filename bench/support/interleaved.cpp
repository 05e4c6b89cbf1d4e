/*
 * Runs competing measurements in shuffled rounds and reduces their samples to medians, quartiles
 * and ratios on standard output. Compare gathers one list of samples per contender, turns each
 * list into a Spread through SpreadOf and Quantile, then sets the contenders against the last one,
 * the reference. PrintGrowth stands apart and fits a straight line to times already measured. No
 * state is kept between calls, since the shuffling generator lives inside Compare.
 */
#include "interleaved.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>

namespace bench {

namespace {

// Needs ascending input. The quantile falls at a fractional index and is interpolated between the
// two neighbours: for 10, 20, 30, 40 and q = 0.25 the index is 0.75, which gives 10 * 0.25 + 20 *
// 0.75 = 17.5.
double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    double at = q * static_cast<double>(sorted.size() - 1);
    auto below = static_cast<std::size_t>(at);
    // At q = 1, or with a single sample, below is already the last index, so above is held there
    // instead of running past the end.
    std::size_t above = std::min(below + 1, sorted.size() - 1);
    double part = at - static_cast<double>(below);
    return sorted[below] * (1 - part) + sorted[above] * part;
}

void PrintSpread(const char* label, const std::string& name, const Spread& s, double scale,
                 const std::string& unit, int width) {
    std::printf("  %-6s %-*s median %9.2f %s   quartiles %9.2f - %-9.2f  range %9.2f - %.2f\n",
                label, width, name.c_str(), s.median * scale, unit.c_str(), s.lowQuartile * scale,
                s.highQuartile * scale, s.lowest * scale, s.highest * scale);
}

}  // namespace

// Sorts its own copy, so the caller's list keeps its round order, which Compare needs later to
// pair the rounds. No samples give a Spread of zeros.
Spread SpreadOf(std::vector<double> samples) {
    Spread s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    s.median = Quantile(samples, 0.5);
    s.lowQuartile = Quantile(samples, 0.25);
    s.highQuartile = Quantile(samples, 0.75);
    s.lowest = samples.front();
    s.highest = samples.back();
    return s;
}

ComparisonResult Compare(const std::string& title, const std::string& unit,
                         const std::vector<Contender>& contenders, int rounds) {
    ComparisonResult result;
    std::size_t count = contenders.size();
    std::vector<std::vector<double>> samples(count);
    std::printf("%s\n  %d rounds, load before: %s\n", title.c_str(), rounds, LoadLine().c_str());
    std::fflush(stdout);
    // The order is drawn afresh for each round (from a fixed seed, so that a
    // rerun draws the same orders). A run leaves the caches warm for the
    // program run next; a fixed sequence, even one that rotates, would have
    // each contender always follow the same other one.
    std::mt19937 draw(1);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> got(count, -1);
        std::shuffle(order.begin(), order.end(), draw);
        for (std::size_t i : order) {
            got[i] = contenders[i].sample();
            if (got[i] < 0) {
                std::printf("  %s failed in round %d\n", contenders[i].name.c_str(), round + 1);
                // One failed run ends the whole comparison: ok stays false and contenders stays
                // empty, so a caller must test ok before indexing into it.
                return result;
            }
        }
        // Stored only when the whole round has succeeded, so that index r means the same round in
        // each contender's list.
        for (std::size_t i = 0; i < count; ++i) samples[i].push_back(got[i]);
    }
    double scale = unit == "ms" ? 1000.0 : 1.0;
    int width = 0;
    for (const auto& c : contenders) width = std::max(width, static_cast<int>(c.name.size()));
    for (std::size_t i = 0; i < count; ++i) {
        result.contenders.push_back(SpreadOf(samples[i]));
        PrintSpread(i + 1 == count ? "ref" : "", contenders[i].name, result.contenders.back(),
                    scale, unit, width);
    }
    std::printf("  load after: %s\n", LoadLine().c_str());
    // Last, each contender over the reference: the ratio of the medians, and
    // the spread of the ratios of single rounds.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::vector<double> byRound;
        // A round whose reference sample is 0 is left out, as it has no ratio.
        for (std::size_t r = 0; r < samples[i].size(); ++r)
            if (samples.back()[r] > 0) byRound.push_back(samples[i][r] / samples.back()[r]);
        Spread spread = SpreadOf(byRound);
        if (i == 0) result.ratio = spread;
        // This is the ratio of the two medians; it can differ from the median of the round ratios,
        // which is what result.ratio holds.
        double ratio = result.contenders.back().median > 0
                           ? result.contenders[i].median / result.contenders.back().median
                           : 0;
        std::printf("  ratio %s / %s: %.3f (by round: quartiles %.3f - %.3f, range %.3f - %.3f)\n",
                    contenders[i].name.c_str(), contenders.back().name.c_str(), ratio,
                    spread.lowQuartile, spread.highQuartile, spread.lowest, spread.highest);
    }
    std::printf("\n");
    std::fflush(stdout);
    result.ok = true;
    return result;
}

void PrintGrowth(const std::string& name, const std::vector<double>& x,
                 const std::vector<double>& seconds, const std::string& unit) {
    // Sums for the least-squares line; seconds needs at least as many entries as x. Sizes 1, 2, 3
    // with 0.012, 0.014, 0.016 s give a slope of (3 * 0.088 - 6 * 0.042) / 6 = 0.002 and a fixed
    // part of (0.042 - 0.012) / 3 = 0.010, printed as 10.00 ms fixed + 2.000 ms.
    double n = static_cast<double>(x.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += seconds[i];
        sxx += x[i] * x[i];
        sxy += x[i] * seconds[i];
    }
    // Zero for a single size, where no slope can be told; the fixed part is then simply the
    // measured time.
    double denominator = n * sxx - sx * sx;
    double perUnit = denominator != 0 ? (n * sxy - sx * sy) / denominator : 0;
    double fixed = (sy - perUnit * sx) / n;
    auto [low, high] = std::minmax_element(x.begin(), x.end());
    // The test for empty comes first because low and high are then end iterators and must not be
    // read.
    bool flat = x.empty() || std::abs(perUnit * (*high - *low)) < 0.1 * std::abs(fixed);
    // Slopes under 0.1 ms a unit are shown in microseconds, so 0.00005 s appears as 50.000 us and
    // not as 0.050 ms.
    bool small = std::abs(perUnit) < 1e-4;
    std::printf("  %-24s %s: %.2f ms fixed + %.3f %s a %s\n", name.c_str(),
                flat ? "flat" : "linear", fixed * 1000, perUnit * (small ? 1e6 : 1e3),
                small ? "us" : "ms", unit.c_str());
}

int RoundsFromArguments(int argc, char** argv, int fallback) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            // atoi gives 0 for text that is no number, so such an argument, like 0 or a negative
            // count, is passed over and the search goes on.
            int n = std::atoi(argv[i] + 9);
            if (n > 0) return n;
        }
    return fallback;
}

std::string LoadLine() {
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) != 3) return "unknown";
    char line[64];
    std::snprintf(line, sizeof line, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return line;
}

}  // namespace bench
