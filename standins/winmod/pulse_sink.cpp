// The PulseAudio output through its simple API (libpulse-simple), loaded at
// run time. PipeWire desktops serve the same API. The server is the user's
// (PULSE_SERVER when set).
#include <pulse/error.h>
#include <pulse/simple.h>

#include "core/shared_library.h"
#include "sound_sink.h"

namespace winmod {
namespace {

constexpr char kPulseSimpleLibrary[] = "libpulse-simple.so.0";

struct PulseSimpleLibrary {
    decltype(&pa_simple_new) New = nullptr;
    decltype(&pa_simple_write) Write = nullptr;
    decltype(&pa_simple_flush) Flush = nullptr;
    decltype(&pa_simple_free) Free = nullptr;
    decltype(&pa_strerror) StrError = nullptr;
};

// pa_strerror lives in libpulse, which libpulse-simple brings along.
bool BindPulseSimple(SharedLibrary& library, PulseSimpleLibrary& pulse) {
    return library.Find("pa_simple_new", pulse.New) &&
           library.Find("pa_simple_write", pulse.Write) &&
           library.Find("pa_simple_flush", pulse.Flush) &&
           library.Find("pa_simple_free", pulse.Free) &&
           library.Find("pa_strerror", pulse.StrError);
}

const PulseSimpleLibrary* LoadPulseSimple(std::string& error) {
    return LoadFunctions<PulseSimpleLibrary>(kPulseSimpleLibrary, "PulseAudio", &BindPulseSimple,
                                             error);
}

class PulseSink final : public SoundSink {
  public:
    PulseSink(const PulseSimpleLibrary* pulse, pa_simple* stream)
        : pulse_(pulse), stream_(stream) {}
    ~PulseSink() override { pulse_->Free(stream_); }
    bool Write(const std::int16_t* frames, std::size_t count) override {
        int error = 0;
        return pulse_->Write(stream_, frames, count * 2 * sizeof(std::int16_t), &error) == 0;
    }
    void Drop() override {
        int error = 0;
        pulse_->Flush(stream_, &error);
    }
    const char* name() const override { return "pulseaudio"; }

  private:
    const PulseSimpleLibrary* pulse_;
    pa_simple* stream_;
};

}  // namespace

std::unique_ptr<SoundSink> OpenPulseSink(int rate, std::uint16_t bufferFrames, std::string& error) {
    const PulseSimpleLibrary* pulse = LoadPulseSimple(error);
    if (!pulse) return nullptr;
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<std::uint32_t>(rate);
    spec.channels = 2;
    // Two buffers ahead: a stop or a new track is heard within about as long
    // as SDL's output takes.
    const std::uint32_t bufferBytes = static_cast<std::uint32_t>(bufferFrames) * 4;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = 2 * bufferBytes;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = bufferBytes;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int code = 0;
    pa_simple* stream = pulse->New(nullptr, "winmod", PA_STREAM_PLAYBACK, nullptr, "Music", &spec,
                                   nullptr, &attr, &code);
    if (!stream) {
        error = std::string("cannot open the PulseAudio output: ") + pulse->StrError(code);
        return nullptr;
    }
    return std::make_unique<PulseSink>(pulse, stream);
}

}  // namespace winmod
