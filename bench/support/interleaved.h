// Measures contenders turn about: each round runs every contender once, in an
// order shuffled afresh for each round, so that a machine busy with other work
// slows all of them alike and no contender always runs after the same other
// one. Prints, for each contender, the median and
// the spread (quartiles, lowest and highest) of its samples, and, last, the
// ratio of each contender's median to the reference's (the last contender),
// with the spread of the ratios of the single rounds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Contender {
    std::string name;
    // One sample (seconds, or kB for memory); below 0 for a failed run.
    std::function<double()> sample;
};

struct Spread {
    double median = 0;
    double lowQuartile = 0;
    double highQuartile = 0;
    double lowest = 0;
    double highest = 0;
};

Spread SpreadOf(std::vector<double> samples);

struct ComparisonResult {
    std::vector<Spread> contenders;  // in the order given
    Spread ratio;                    // the first over the reference, by round
    bool ok = false;
};

// unit: "ms" (samples in seconds, shown in milliseconds) or "kB".
ComparisonResult Compare(const std::string& title, const std::string& unit,
                         const std::vector<Contender>& contenders, int rounds);

// The rounds to run: the first argument of the form --rounds=N, else the
// default given.
int RoundsFromArguments(int argc, char** argv, int fallback);

// How a time grows with a size x (pages, kilobytes, megapixels): the line
// through the medians by least squares, printed as a fixed part and a part per
// unit of x, and called flat when the part per unit adds less than a tenth of
// the fixed part over the range measured, linear otherwise.
void PrintGrowth(const std::string& name, const std::vector<double>& x,
                 const std::vector<double>& seconds, const std::string& unit);

// The machine's load averages (1, 5 and 15 minutes) as a line of text.
std::string LoadLine();

}  // namespace bench
