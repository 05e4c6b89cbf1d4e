/*
 * Fills a table of SDL audio function pointers from the shared library at run time, so that code
 * holding the table can call SDL without being linked to it.
 */
#include "sdl_audio_library.h"

#include "core/shared_library.h"

namespace winmod {
namespace {

// The name every SDL 2 release installs its shared library under.
constexpr char kSdlLibrary[] = "libSDL2-2.0.so.0";

// The chain stops at the first name that Find does not report as found, so success means that all
// eight pointers were bound.
bool BindSdlAudio(SharedLibrary& library, SdlAudioLibrary& sdl) {
    return library.Find("SDL_SetHint", sdl.SetHint) && library.Find("SDL_GetError", sdl.GetError) &&
           library.Find("SDL_AudioInit", sdl.AudioInit) &&
           library.Find("SDL_AudioQuit", sdl.AudioQuit) &&
           library.Find("SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver) &&
           library.Find("SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
           library.Find("SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
           library.Find("SDL_CloseAudioDevice", sdl.CloseAudioDevice);
}

}  // namespace

const SdlAudioLibrary* LoadSdlAudio(std::string& error) {
    return LoadFunctions<SdlAudioLibrary>(kSdlLibrary, "SDL 2", &BindSdlAudio, error);
}

}  // namespace winmod
