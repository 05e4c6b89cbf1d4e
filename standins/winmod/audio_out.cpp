#include "audio_out.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/settings.h"

namespace winmod {
namespace {
constexpr int kWantedRate = 48000;
}  // namespace

AudioOut::~AudioOut() {
    if (opening_.joinable()) opening_.join();
    Close();
    if (notify_ >= 0) ::close(notify_);
}

void AudioOut::BeginOpen(std::uint16_t bufferFrames, std::uint64_t limitFrames,
                         std::uint16_t renderFrames) {
    limit_ = limitFrames;
    renderFrames_ = renderFrames;
    bufferFrames_ = bufferFrames;
    notify_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    opening_ = std::thread([this] { StartOutput(); });
}

// The output asked for, or the first that works. PulseAudio and ALSA come
// without SDL, whose library brings some fifty others.
void AudioOut::StartOutput() {
    if (notify_ < 0) {
        error_ = "cannot create an event file";
        return;
    }
    settings::SoundOutput choice = settings::MusicOutput();
    using Output = settings::SoundOutput;
    if (choice == Output::Pulse || choice == Output::Auto) {
        // The server plays a render in real time too: larger buffers would
        // only hold more sound in the player, in the client library's memory
        // pool and in the server, and make a stop come later.
        sink_ = OpenPulseSink(kWantedRate, bufferFrames_, error_);
        if (sink_ || choice == Output::Pulse) return;
    }
    if (limit_ > 0) bufferFrames_ = renderFrames_;
    if (choice == Output::Alsa || choice == Output::Auto) {
        sink_ = OpenAlsaSink(settings::AlsaDevice(), kWantedRate, bufferFrames_, error_);
        if (sink_ || choice == Output::Alsa) return;
    }
    StartSdl();
}

// Plays buffers while playing_; a stop throws away what was written and not
// yet heard, as SDL's output falls silent at once.
//
// A device that never blocks (ALSA's null device, some plugins) would have the
// music decoded as fast as the processor goes: while its writes come back at
// once, the loop keeps at most two buffers ahead of the clock. A write that
// blocks shows a device that paces the music itself, and the count starts
// afresh. A render for measurement (limit_) goes as fast as its output takes it.
void AudioOut::WriteLoop() {
    using Clock = std::chrono::steady_clock;
    const auto bufferTime = std::chrono::microseconds(static_cast<std::int64_t>(bufferFrames_) *
                                                      1000000 / static_cast<std::int64_t>(rate_));
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(bufferFrames_) * 2);
    Clock::time_point since = Clock::now();
    std::uint64_t sent = 0;
    std::unique_lock lock(writing_);
    while (true) {
        if (!playing_) {
            wake_.wait(lock, [this] { return playing_ || quit_; });
            since = Clock::now();
            sent = 0;
        }
        if (quit_) return;
        lock.unlock();
        Fill(buffer.data(), bufferFrames_);
        auto before = Clock::now();
        bool written = sink_->Write(buffer.data(), bufferFrames_);
        auto after = Clock::now();
        if (after - before >= bufferTime / 4) {
            since = after;
            sent = 0;
        } else if (limit_ == 0) {
            sent += bufferFrames_;
            auto due = since + std::chrono::microseconds(static_cast<std::int64_t>(
                                   sent * 1000000 / static_cast<std::uint64_t>(rate_)));
            if (due - after > 2 * bufferTime) std::this_thread::sleep_until(due - 2 * bufferTime);
        }
        lock.lock();
        if (!written) {
            // The output is gone (its server ended): the player stays silent
            // and goes on answering its commands.
            std::fprintf(stderr, "winmod: the %s output failed; playing without sound\n",
                         sink_->name());
            wake_.wait(lock, [this] { return quit_; });
            return;
        }
        if (!playing_) sink_->Drop();
    }
}

// A desktop without a usable sound device: unless a driver was asked for, the
// player plays on silently through SDL's dummy driver, so that it still
// answers to its commands like one that is heard.
bool AudioOut::MayFallBackToSilence() const {
    return std::getenv("SDL_AUDIODRIVER") == nullptr && !silent_;
}

void AudioOut::FallBackToSilence() {
    warning_ = error_ + "; playing without sound";
    silent_ = true;
    StartDriver("dummy");
}

void AudioOut::StartSdl() {
    sdl_ = LoadSdlAudio(error_);
    if (!sdl_) return;
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!StartDriver(nullptr) && MayFallBackToSilence()) FallBackToSilence();
}

// The device is opened only once the module is there and is started at once
// by Play(): a device left open and paused meanwhile would give its first
// buffer of music only when its next buffer of silence is through.
bool AudioOut::FinishOpen(openmpt::module& module, std::string& error) {
    if (opening_.joinable()) opening_.join();
    if (sink_) {
        module_ = &module;
        rate_ = kWantedRate;
        writer_ = std::thread([this] { WriteLoop(); });
        return true;
    }
    bool opened = sdlStarted_ && OpenDevice();
    if (!opened && sdlStarted_ && MayFallBackToSilence()) {
        FallBackToSilence();
        opened = sdlStarted_ && OpenDevice();
    }
    if (!warning_.empty()) std::fprintf(stderr, "winmod: %s\n", warning_.c_str());
    if (!opened) {
        error = error_;
        return false;
    }
    module_ = &module;
    return true;
}

void AudioOut::Close() {
    if (writer_.joinable()) {
        {
            std::lock_guard lock(writing_);
            quit_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    sink_.reset();
    if (device_) sdl_->CloseAudioDevice(device_);
    device_ = 0;
    if (sdlStarted_) sdl_->AudioQuit();
    sdlStarted_ = false;
}

// SDL's audio driver alone (the one named, else the one SDL_AUDIODRIVER
// names, else SDL's first that works): SDL_InitSubSystem would start SDL's
// event subsystem with it, which the player never reads.
bool AudioOut::StartDriver(const char* driver) {
    Close();
    if (sdl_->AudioInit(driver) != 0) {
        error_ = std::string("cannot start the audio output: ") + sdl_->GetError();
        return false;
    }
    sdlStarted_ = true;
    return true;
}

bool AudioOut::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = bufferFrames_;
    want.callback = &AudioOut::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error_ = std::string("cannot open the audio output: ") + sdl_->GetError();
        return false;
    }
    rate_ = have.freq;
    return true;
}

std::string AudioOut::driver() const {
    if (sink_) return sink_->name();
    const char* name = sdl_ ? sdl_->GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

void AudioOut::Play() {
    if (sink_) {
        {
            std::lock_guard lock(writing_);
            playing_ = module_ != nullptr;
        }
        wake_.notify_one();
        return;
    }
    if (device_ && module_) sdl_->PauseAudioDevice(device_, 0);
}

void AudioOut::Pause() {
    if (sink_) {
        std::lock_guard lock(writing_);
        playing_ = false;
        return;
    }
    if (device_) sdl_->PauseAudioDevice(device_, 1);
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
