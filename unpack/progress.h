// Progress of an unpack on standard error, for the command-line tools: after
// half a second, a line a second ("glimmora: unpacking ISSUE.ZIP: 40%").
// Ctrl+C (SIGINT) while it lasts cancels the unpack instead of ending the
// program at once, so that nothing is left half-written.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "tree.h"

namespace unpack {

class LineProgress {
  public:
    LineProgress(std::FILE* to, std::string what);
    ~LineProgress();
    LineProgress(const LineProgress&) = delete;
    LineProgress& operator=(const LineProgress&) = delete;

    // The function to give OpenSource.
    ProgressFn fn();
    // Whether the user asked to cancel.
    static bool Cancelled();

  private:
    bool step(std::uint64_t done, std::uint64_t total);

    std::FILE* to_;
    std::string what_;
    std::chrono::steady_clock::time_point start_, last_;
    bool shown_ = false;
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace unpack
