// A private world for the music programs of one test: an issue folder with
// the three sample tracks, a runtime folder of its own, one transcript that
// every program appends to, and SDL's disk audio driver writing one raw file
// per player. The test process adopts the players (as child subreaper), so it
// can wait for them and see how they ended.
#pragma once

#include <sys/types.h>

#include <QJsonObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_issue.h"

struct Ended {
    bool exited = false;  // false: killed by a signal
    int code = -1;        // exit code or signal number
};

class MusicWorld {
  public:
    MusicWorld();
    ~MusicWorld();

    const std::string& issue() const { return issue_.path(); }
    std::string runtimeFolder() const { return runtime_.path() + "/glimmora"; }
    std::string runtimeBase() const { return runtime_.path(); }

    // Runs a program of the build in the issue folder and waits for it (at
    // most 30 s); its exit code, or -1.
    int Run(const std::vector<std::string>& argv);
    // Starts one and does not wait.
    pid_t Start(const std::vector<std::string>& argv);
    // Waits for an adopted or own child to end (none after the timeout).
    std::optional<Ended> WaitEnd(pid_t pid,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool Alive(pid_t pid);

    std::vector<QJsonObject> Events() const;
    // Waits until the transcript holds an event that matches.
    std::optional<QJsonObject> WaitEvent(
        const std::function<bool(const QJsonObject&)>& match,
        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for the nth event of a player in a given state ("playing",
    // "stopped", "closed"): after a command that repeats a state, wait for
    // the next one, not for the one already written.
    std::optional<QJsonObject> WaitPlayer(const std::string& state, const std::string& file,
                                          std::optional<pid_t> pid = std::nullopt, int nth = 1);
    int CountPlayer(const std::string& state, pid_t pid) const;

    // The raw audio (S16 stereo) a player has written so far.
    std::string AudioPath(pid_t pid) const;
    std::size_t AudioSize(pid_t pid) const;
    std::vector<std::int16_t> Audio(pid_t pid, std::size_t fromByte) const;
    // Waits until the player's audio file has at least size bytes.
    bool WaitAudio(pid_t pid, std::size_t size,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

  private:
    TempIssue issue_;
    TempIssue runtime_;
    TempIssue work_;
    std::vector<pid_t> started_;
};

// Bytes of one second of the players' output (48 kHz, two 16-bit channels).
inline constexpr std::size_t kSecondBytes = 48000 * 4;
// Audio already computed when a command arrives may still reach the file.
inline constexpr std::size_t kInFlightBytes = 4 * 4096;

bool AllSilent(const std::vector<std::int16_t>& samples);
