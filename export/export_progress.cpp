/*
 * Holds step lines back until a step ends more than quietSeconds after construction, then writes
 * them all and later ones directly. With 1.0, steps ending at 0.4 s and 1.2 s both appear at 1.2
 * s.
 */
#include "export_progress.h"

#include <chrono>

namespace site {

Progress::Progress(std::FILE* out, Clock clock, double quietSeconds)
    : out_(out), clock_(std::move(clock)), quietSeconds_(quietSeconds) {
    if (!clock_)
        clock_ = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    start_ = clock_();
}

void Progress::Done(const std::string& line) {
    if (!talking_) {
        held_.push_back(line);
        if (clock_() - start_ <= quietSeconds_) return;
        talking_ = true;
        for (const auto& l : held_) std::fprintf(out_, "%s\n", l.c_str());
        held_.clear();
    } else {
        std::fprintf(out_, "%s\n", line.c_str());
    }
    std::fflush(out_);
}

}  // namespace site
