// The player's sound output, fed from a module: the one WINMOD_AUDIO chooses
// (settings.h), else the first that works of the PulseAudio simple API (also
// served by PipeWire), ALSA, and SDL's audio (whatever SDL picks; its dummy or
// disk driver in tests). Only the chosen output's library is loaded. PulseAudio
// and ALSA are written by a thread of the player's own; SDL calls back on its
// audio thread. The main thread learns of the first buffer and of a reached
// render limit through notifyFd().
//
// The output is opened in two steps so that its library loads and its server
// or driver starts while the module loads: BeginOpen starts a thread that
// does it, FinishOpen waits for that thread, opens the device (SDL) and gives
// it the module.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sdl_audio_library.h"
#include "sound_sink.h"

namespace winmod {

class AudioOut {
  public:
    AudioOut() = default;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;
    ~AudioOut();

    // Starts opening the output on a thread of its own, for buffers of
    // bufferFrames frames. Without a usable device (and no output or
    // SDL_AUDIODRIVER asked for) the output plays silently through SDL's dummy
    // driver. limitFrames > 0 makes the output report when that many
    // frames have been played; such a render takes buffers of renderFrames
    // on the outputs that may take sound faster than it plays (ALSA, SDL),
    // while a sound server, which plays it in real time, keeps bufferFrames.
    // Signals the player handles itself must be blocked before this, so that
    // SDL's threads inherit the mask.
    void BeginOpen(std::uint16_t bufferFrames, std::uint64_t limitFrames,
                   std::uint16_t renderFrames);
    // Waits for the output and opens it, paused; the output plays module once
    // Play() is called. False, with a message, when there is no device.
    bool FinishOpen(openmpt::module& module, std::string& error);
    void Play();
    void Pause();
    int rate() const { return rate_; }
    // The output in use: "pulseaudio", "alsa", or SDL's audio driver
    // ("pulseaudio", "disk", "dummy", ...).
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
    void StartOutput();
    void StartSdl();
    void WriteLoop();
    bool StartDriver(const char* driver);
    bool OpenDevice();
    bool MayFallBackToSilence() const;
    void FallBackToSilence();
    void Close();

    // PulseAudio or ALSA, written by writer_ while playing_.
    std::unique_ptr<SoundSink> sink_;
    std::thread writer_;
    std::mutex writing_;
    std::condition_variable wake_;
    bool playing_ = false;
    bool quit_ = false;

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
    std::uint16_t bufferFrames_ = 1024;  // the buffers in use
    std::uint16_t renderFrames_ = 1024;  // those a render takes on ALSA and SDL
    std::uint64_t limit_ = 0;
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<bool> firstBuffer_{false};
    std::atomic<bool> limitReached_{false};
};

}  // namespace winmod
