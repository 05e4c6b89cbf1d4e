// The player's watch on the reader that started it (reader_process.h). A
// player started by a reader, directly or through the remote, ends by itself
// when that reader has ended, however it ended (a normal end whose close came
// too early, a stop with a message, a crash, a kill). A player started by hand
// has no reader and plays until it is closed.
#pragma once

#include <optional>

#include "core/reader_process.h"

namespace winmod {

class ReaderWatch {
  public:
    // Watches the reader named in the environment, if any.
    ReaderWatch();
    explicit ReaderWatch(std::optional<reader_process::Identity> reader);
    ~ReaderWatch();
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;

    // True when the player has a reader and that reader is no longer there.
    bool ReaderEnded();
    // A descriptor that becomes readable when the reader ends (-1 when there
    // is none to poll; ReaderEnded then looks at the process itself).
    int fd() const { return fd_; }

  private:
    std::optional<reader_process::Identity> reader_;
    int fd_ = -1;
    bool ended_ = false;
};

}  // namespace winmod
