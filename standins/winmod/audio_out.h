// The player's sound output: SDL audio (whatever SDL picks on this desktop:
// PipeWire, PulseAudio, ALSA; its dummy or disk driver in tests), fed from a
// module on SDL's audio thread. The main thread learns of the first buffer and
// of a reached render limit through notifyFd().
//
// The output is opened in two steps so that SDL loads and opens its device
// while the module loads: BeginOpen starts a thread that does it, FinishOpen
// waits for that thread and gives the output its module.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <thread>

#include "sdl_audio_library.h"

namespace winmod {

class AudioOut {
  public:
    AudioOut() = default;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;
    ~AudioOut();

    // Starts opening the device, paused, with buffers of bufferFrames frames,
    // on a thread of its own. Without a usable device (and no SDL_AUDIODRIVER
    // asked for) it plays silently through SDL's dummy driver.
    // limitFrames > 0 makes the output report when that many frames have been
    // played. Signals the player handles itself must be blocked before this,
    // so that SDL's audio thread inherits the mask.
    void BeginOpen(std::uint16_t bufferFrames, std::uint64_t limitFrames);
    // Waits for the opening; then the output plays module once Play() is
    // called. False, with a message, when the device could not be opened.
    bool FinishOpen(openmpt::module& module, std::string& error);
    void Play();
    void Pause();
    int rate() const { return rate_; }
    // The SDL audio driver in use ("pulseaudio", "disk", "dummy", ...).
    std::string driver() const;

    // Readable when one of the flags below may have changed.
    int notifyFd() const { return notify_; }
    // Clears the readiness of notifyFd().
    void Acknowledge();
    bool FirstBufferPlayed() const { return firstBuffer_.load(); }
    bool LimitReached() const { return limitReached_.load(); }
    std::uint64_t FramesPlayed() const { return frames_.load(); }

  private:
    static void Callback(void* self, Uint8* stream, int len);
    void Fill(std::int16_t* out, std::size_t frames);
    void Notify();
    void Open();
    bool OpenDevice(std::string& error, const char* driver);
    void Close();

    const SdlAudioLibrary* sdl_ = nullptr;
    std::thread opening_;
    bool opened_ = false;  // written by the opening thread, read after it ends
    std::string error_;    // why it could not open
    std::string warning_;  // the fallback to silence, told once the opening is done
    openmpt::module* module_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    bool sdlStarted_ = false;
    int notify_ = -1;
    int rate_ = 48000;
    std::uint16_t bufferFrames_ = 1024;
    std::uint64_t limit_ = 0;
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<bool> firstBuffer_{false};
    std::atomic<bool> limitReached_{false};
};

}  // namespace winmod
