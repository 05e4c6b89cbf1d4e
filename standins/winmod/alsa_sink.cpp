// The ALSA output (libasound), loaded at run time: for a desktop without a
// sound server. The device is WINMOD_ALSA_DEVICE ("default").
#include <alsa/asoundlib.h>

#include <cerrno>

#include "core/shared_library.h"
#include "sound_sink.h"

namespace winmod {
namespace {

constexpr char kAlsaLibrary[] = "libasound.so.2";

struct AlsaLibrary {
    decltype(&snd_pcm_open) Open = nullptr;
    decltype(&snd_pcm_set_params) SetParams = nullptr;
    decltype(&snd_pcm_writei) WriteI = nullptr;
    decltype(&snd_pcm_recover) Recover = nullptr;
    decltype(&snd_pcm_drop) DropPending = nullptr;
    decltype(&snd_pcm_prepare) Prepare = nullptr;
    decltype(&snd_pcm_close) Close = nullptr;
    decltype(&snd_strerror) StrError = nullptr;
    decltype(&snd_lib_error_set_handler) SetErrorHandler = nullptr;
};

// ALSA's own messages (a missing card, a device it cannot parse) are left
// out: the player says in one line why the output did not open.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

bool BindAlsa(SharedLibrary& library, AlsaLibrary& alsa) {
    bool found = library.Find("snd_pcm_open", alsa.Open) &&
                 library.Find("snd_pcm_set_params", alsa.SetParams) &&
                 library.Find("snd_pcm_writei", alsa.WriteI) &&
                 library.Find("snd_pcm_recover", alsa.Recover) &&
                 library.Find("snd_pcm_drop", alsa.DropPending) &&
                 library.Find("snd_pcm_prepare", alsa.Prepare) &&
                 library.Find("snd_pcm_close", alsa.Close) &&
                 library.Find("snd_strerror", alsa.StrError) &&
                 library.Find("snd_lib_error_set_handler", alsa.SetErrorHandler);
    if (found) alsa.SetErrorHandler(&Quiet);
    return found;
}

const AlsaLibrary* LoadAlsa(std::string& error) {
    return LoadFunctions<AlsaLibrary>(kAlsaLibrary, "ALSA", &BindAlsa, error);
}

class AlsaSink final : public SoundSink {
  public:
    AlsaSink(const AlsaLibrary* alsa, snd_pcm_t* pcm) : alsa_(alsa), pcm_(pcm) {}
    ~AlsaSink() override { alsa_->Close(pcm_); }
    bool Write(const std::int16_t* frames, std::size_t count) override {
        while (count > 0) {
            snd_pcm_sframes_t n = alsa_->WriteI(pcm_, frames, count);
            if (n < 0) {
                // An underrun (or a suspend) is mended and the write tried again.
                if (alsa_->Recover(pcm_, static_cast<int>(n), 1) < 0) return false;
                continue;
            }
            frames += 2 * n;
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }
    void Drop() override {
        alsa_->DropPending(pcm_);
        alsa_->Prepare(pcm_);
    }
    const char* name() const override { return "alsa"; }

  private:
    const AlsaLibrary* alsa_;
    snd_pcm_t* pcm_;
};

}  // namespace

std::unique_ptr<SoundSink> OpenAlsaSink(const std::string& device, int rate,
                                        std::uint16_t bufferFrames, std::string& error) {
    const AlsaLibrary* alsa = LoadAlsa(error);
    if (!alsa) return nullptr;
    snd_pcm_t* pcm = nullptr;
    int code = alsa->Open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (code < 0) {
        error = "cannot open the ALSA output " + device + ": " + alsa->StrError(code);
        return nullptr;
    }
    // Two buffers of latency, resampled by ALSA where the card wants another rate.
    unsigned latencyMicros =
        static_cast<unsigned>(2ull * bufferFrames * 1000000 / static_cast<unsigned>(rate));
    code = alsa->SetParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                           static_cast<unsigned>(rate), 1, latencyMicros);
    if (code < 0) {
        error = "cannot set up the ALSA output " + device + ": " + alsa->StrError(code);
        alsa->Close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaSink>(alsa, pcm);
}

}  // namespace winmod
