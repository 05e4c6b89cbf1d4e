// Progress of an export on standard error, for exports that take a while: a
// line per step (a category, a track), written only once the export has run
// for longer than a second; the steps done before then are written at that
// moment, so that a long export shows every step and a short one none.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace site {

class Progress {
  public:
    using Clock = std::function<double()>;  // seconds, from any start

    // The clock is the monotonic clock unless one is given.
    explicit Progress(std::FILE* out, Clock clock = {}, double quietSeconds = 1.0);

    // One step is done; line says which (without a line end).
    void Done(const std::string& line);

  private:
    std::FILE* out_;
    Clock clock_;
    double start_;
    double quietSeconds_;
    bool talking_ = false;
    std::vector<std::string> held_;
};

}  // namespace site
