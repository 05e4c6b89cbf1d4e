// A sound output that is written to: the player's own thread hands it
// buffers of interleaved 16-bit stereo frames and the write blocks until
// there is room, so the device paces the music (the PulseAudio and ALSA
// outputs; SDL's output calls back instead, see audio_out.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace winmod {

class SoundSink {
  public:
    virtual ~SoundSink() = default;
    // Plays frames after those written before; false when the output failed.
    virtual bool Write(const std::int16_t* frames, std::size_t count) = 0;
    // Throws away what was written and not yet heard (for a stop).
    virtual void Drop() = 0;
    // What the transcript calls the output ("pulseaudio", "alsa").
    virtual const char* name() const = 0;
};

// The outputs, each loading its library at run time when it is asked for.
// Null, with a message in error, when the library or the device is not there.
std::unique_ptr<SoundSink> OpenPulseSink(int rate, std::uint16_t bufferFrames, std::string& error);
std::unique_ptr<SoundSink> OpenAlsaSink(const std::string& device, int rate,
                                        std::uint16_t bufferFrames, std::string& error);

}  // namespace winmod
