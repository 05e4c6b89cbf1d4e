#include "sdl_audio_library.h"

#include <mutex>

#include "core/shared_library.h"

namespace winmod {
namespace {

// The name every SDL 2 release installs its shared library under.
constexpr char kSdlLibrary[] = "libSDL2-2.0.so.0";

}  // namespace

const SdlAudioLibrary* LoadSdlAudio(std::string& error) {
    static SdlAudioLibrary sdl;
    static std::string failure;
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        static SharedLibrary library(kSdlLibrary);
        if (!library.loaded()) {
            failure = "cannot load SDL 2 (" + library.error() + ")";
            return;
        }
        loaded = library.Find("SDL_SetHint", sdl.SetHint) &&
                 library.Find("SDL_GetError", sdl.GetError) &&
                 library.Find("SDL_AudioInit", sdl.AudioInit) &&
                 library.Find("SDL_AudioQuit", sdl.AudioQuit) &&
                 library.Find("SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver) &&
                 library.Find("SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
                 library.Find("SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
                 library.Find("SDL_CloseAudioDevice", sdl.CloseAudioDevice);
        if (!loaded) failure = "SDL 2: " + library.error();
    });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &sdl;
}

}  // namespace winmod
