// The floor for the player: the least a program linked with libopenmpt and
// SDL2 does to play a module. It loads the module with the player's settings
// (looping, no dither, stereo separation 50 %), opens SDL's audio output with
// the player's format and buffer (48 kHz, 16-bit stereo, 1024 frames), and
// writes {"ev":"audio"} to the file named second (the player's transcript
// line) once its first buffer has been filled. With a third argument, N, it
// renders N seconds and ends (16384-frame buffers, as the player's render);
// else it plays until it is ended.
//
//   bench_floor_player MODULE TRANSCRIPT [SECONDS]
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <vector>

namespace {

openmpt::module* Module = nullptr;
std::atomic<std::uint64_t> Frames{0};
std::uint64_t Limit = 0;
int Notify = -1;

void Fill(void*, Uint8* stream, int len) {
    auto frames = static_cast<std::size_t>(len) / 4;
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    std::size_t done = Module->read_interleaved_stereo(48000, frames, out);
    for (std::size_t i = 2 * done; i < 2 * frames; ++i) out[i] = 0;
    std::uint64_t total = Frames.fetch_add(frames) + frames;
    if (total == frames || (Limit > 0 && total >= Limit && total - frames < Limit)) {
        std::uint64_t one = 1;
        (void)!::write(Notify, &one, sizeof one);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    openmpt::module module(data);
    module.set_repeat_count(-1);
    module.ctl_set_integer("dither", 0);
    module.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 50);
    Module = &module;
    double seconds = argc > 3 ? std::atof(argv[3]) : 0;
    Limit = static_cast<std::uint64_t>(seconds * 48000);
    Notify = ::eventfd(0, EFD_CLOEXEC);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 1;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = Limit > 0 ? 16384 : 1024;
    want.callback = Fill;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) return 1;
    SDL_PauseAudioDevice(device, 0);

    bool reported = false;
    for (;;) {
        std::uint64_t value;
        if (::read(Notify, &value, sizeof value) <= 0) return 1;
        if (!reported) {
            reported = true;
            int out = ::open(argv[2], O_WRONLY | O_APPEND | O_CLOEXEC);
            static const char line[] = "{\"ev\":\"audio\"}\n";
            if (out >= 0) (void)!::write(out, line, sizeof line - 1);
            if (out >= 0) ::close(out);
        }
        if (Limit > 0 && Frames.load() >= Limit) break;
    }
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}
