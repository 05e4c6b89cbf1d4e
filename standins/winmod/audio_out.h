// The player's sound output: SDL audio (whatever SDL picks on this desktop:
// PipeWire, PulseAudio, ALSA; its dummy or disk driver in tests), fed from a
// module on SDL's audio thread. The main thread learns of the first buffer and
// of a reached render limit through notifyFd().
//
// The output is opened in two steps so that SDL loads and starts its audio
// driver while the module loads: BeginOpen starts a thread that does it,
// FinishOpen waits for that thread, opens the device and gives it the module.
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

    // Starts loading SDL and its audio driver on a thread of its own, for a
    // device with buffers of bufferFrames frames. Without a usable device (and
    // no SDL_AUDIODRIVER asked for) the output plays silently through SDL's
    // dummy driver. limitFrames > 0 makes the output report when that many
    // frames have been played. Signals the player handles itself must be
    // blocked before this, so that SDL's threads inherit the mask.
    void BeginOpen(std::uint16_t bufferFrames, std::uint64_t limitFrames);
    // Waits for SDL and opens the device, paused; the output plays module once
    // Play() is called. False, with a message, when there is no device.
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
    void StartSdl();
    bool StartDriver(const char* driver);
    bool OpenDevice();
    bool MayFallBackToSilence() const;
    void FallBackToSilence();
    void Close();

    const SdlAudioLibrary* sdl_ = nullptr;
    std::thread opening_;
    std::string error_;    // why it could not open
    std::string warning_;  // the fallback to silence, told once the opening is done
    bool silent_ = false;  // on SDL's dummy driver for want of a device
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
