#include "audio_out.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace winmod {
namespace {
constexpr int kWantedRate = 48000;
}  // namespace

AudioOut::~AudioOut() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (notify_ >= 0) ::close(notify_);
}

bool AudioOut::Open(openmpt::module& module, std::uint16_t bufferFrames, std::uint64_t limitFrames,
                    std::string& error) {
    module_ = &module;
    limit_ = limitFrames;
    bufferFrames_ = bufferFrames;
    notify_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (notify_ < 0) {
        error = "cannot create an event file";
        return false;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!OpenDevice(error)) {
        // A desktop without a usable sound device: unless a driver was asked
        // for, play on silently, so that the player still answers to its
        // commands like one that is heard.
        if (std::getenv("SDL_AUDIODRIVER") != nullptr) return false;
        std::fprintf(stderr, "winmod: %s; playing without sound\n", error.c_str());
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!OpenDevice(error)) return false;
    }
    return true;
}

bool AudioOut::OpenDevice(std::string& error) {
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start the audio output: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = bufferFrames_;
    want.callback = &AudioOut::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error = std::string("cannot open the audio output: ") + SDL_GetError();
        return false;
    }
    rate_ = have.freq;
    return true;
}

std::string AudioOut::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void AudioOut::Play() {
    SDL_PauseAudioDevice(device_, 0);
}

void AudioOut::Pause() {
    SDL_PauseAudioDevice(device_, 1);
}

void AudioOut::Acknowledge() {
    std::uint64_t v;
    (void)!::read(notify_, &v, sizeof v);
}

void AudioOut::Notify() {
    std::uint64_t one = 1;
    (void)!::write(notify_, &one, sizeof one);
}

void AudioOut::Callback(void* self, Uint8* stream, int len) {
    static_cast<AudioOut*>(self)->Fill(reinterpret_cast<std::int16_t*>(stream),
                                       static_cast<std::size_t>(len) / (2 * sizeof(std::int16_t)));
}

void AudioOut::Fill(std::int16_t* out, std::size_t frames) {
    // Past the render limit only silence is given, so that exactly the limit
    // is decoded.
    std::size_t done =
        limitReached_.load() ? 0 : module_->read_interleaved_stereo(rate_, frames, out);
    if (done < frames) std::memset(out + 2 * done, 0, (frames - done) * 2 * sizeof(std::int16_t));
    std::uint64_t total = frames_.fetch_add(frames) + frames;
    bool tell = false;
    if (!firstBuffer_.exchange(true)) tell = true;
    if (limit_ > 0 && total >= limit_ && !limitReached_.exchange(true)) tell = true;
    if (tell) Notify();
}

}  // namespace winmod
