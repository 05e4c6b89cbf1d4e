#include "sdl_audio_library.h"

#include <dlfcn.h>

#include <mutex>

namespace winmod {
namespace {

// The name every SDL 2 release installs its shared library under.
constexpr char kSdlLibrary[] = "libSDL2-2.0.so.0";

template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) error = std::string("SDL has no ") + name;
    return function != nullptr;
}

}  // namespace

const SdlAudioLibrary* LoadSdlAudio(std::string& error) {
    static SdlAudioLibrary sdl;
    static std::string failure;
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        void* library = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            failure = std::string("cannot load SDL 2 (") + (why ? why : kSdlLibrary) + ")";
            return;
        }
        loaded = Find(library, "SDL_SetHint", sdl.SetHint, failure) &&
                 Find(library, "SDL_GetError", sdl.GetError, failure) &&
                 Find(library, "SDL_AudioInit", sdl.AudioInit, failure) &&
                 Find(library, "SDL_AudioQuit", sdl.AudioQuit, failure) &&
                 Find(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver, failure) &&
                 Find(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice, failure) &&
                 Find(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice, failure) &&
                 Find(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice, failure);
    });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &sdl;
}

}  // namespace winmod
