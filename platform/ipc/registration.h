// The owner's side of a window published for other programs: a program
// registers a top-level window of a class and then reads what others send it.
// fd() becomes readable when something has arrived; Next() gives the next
// message that a program of this user sent in due form and drops everything
// else (other users' datagrams, malformed ones) without harm.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "ipc/message.h"

namespace ipc {

class WindowRegistration {
  public:
    // Publishes a window of the class in the runtime folder; none, with the
    // reason in *error, when that cannot be done safely.
    static std::optional<WindowRegistration> Register(std::string_view className,
                                                      std::string* error = nullptr);

    WindowRegistration(WindowRegistration&& other) noexcept;
    WindowRegistration& operator=(WindowRegistration&& other) noexcept;
    WindowRegistration(const WindowRegistration&) = delete;
    WindowRegistration& operator=(const WindowRegistration&) = delete;
    // Withdraws the window, if it is still published.
    ~WindowRegistration();

    // Readable when a datagram is waiting; for poll().
    int fd() const { return fd_; }
    // The next message in due form, or none when nothing (more) is waiting.
    std::optional<Message> Next();
    // False once another program has destroyed the window (its entry is gone),
    // even if the news of it was lost.
    bool StillRegistered() const;
    const std::string& path() const { return path_; }

  private:
    WindowRegistration(int fd, std::string path, dev_t dev, ino_t ino)
        : fd_(fd), path_(std::move(path)), dev_(dev), ino_(ino) {}
    void Release();

    int fd_ = -1;
    std::string path_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

}  // namespace ipc
