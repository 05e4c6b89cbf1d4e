/*
 * Turns SIGINT into a flag that the progress callback reads, so an unpack stops at its next
 * report. The constructor clears the flag and installs the handler; the destructor puts the
 * earlier one back. The flag outlives the object, so Cancelled can still be asked afterwards.
 */
#include "progress.h"

#include <signal.h>

namespace unpack {
namespace {

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

}  // namespace

LineProgress::LineProgress(std::FILE* to, std::string what)
    : to_(to), what_(std::move(what)), start_(std::chrono::steady_clock::now()) {
    interrupted = 0;
    oldHandler_ = ::signal(SIGINT, OnInterrupt);
}

LineProgress::~LineProgress() {
    ::signal(SIGINT, oldHandler_ == SIG_ERR ? SIG_DFL : oldHandler_);
}

bool LineProgress::Cancelled() {
    return interrupted != 0;
}

// The function holds this object's address, so the object must outlive every call of it.
ProgressFn LineProgress::fn() {
    return [this](std::uint64_t done, std::uint64_t total) { return step(done, total); };
}

bool LineProgress::step(std::uint64_t done, std::uint64_t total) {
    if (interrupted) return false;
    auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::milliseconds(500)) return true;
    if (shown_ && now - last_ < std::chrono::seconds(1)) return true;
    shown_ = true;
    last_ = now;
    // An unknown total of 0 shows as 0% instead of dividing by zero.
    unsigned percent = total ? static_cast<unsigned>(done * 100 / total) : 0;
    std::fprintf(to_, "glimmora: unpacking %s: %u%%\n", what_.c_str(),
                 percent > 100 ? 100 : percent);
    std::fflush(to_);
    return true;
}

}  // namespace unpack
