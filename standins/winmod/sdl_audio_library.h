// SDL's audio functions, loaded from SDL's shared library while the player
// starts instead of linked into it. SDL brings some fifty libraries (those of
// its video drivers among them) whose mapping and start-up take about as long
// as loading the first module does, so the player loads SDL on a thread of
// its own meanwhile (see AudioOut::BeginOpen).
#pragma once

#include <SDL.h>

#include <string>

namespace winmod {

struct SdlAudioLibrary {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_AudioInit) AudioInit = nullptr;
    decltype(&SDL_AudioQuit) AudioQuit = nullptr;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
};

// Loads SDL 2 the first time (it then stays loaded for the process) and gives
// its functions; nullptr, with a message in error, when it cannot be loaded.
const SdlAudioLibrary* LoadSdlAudio(std::string& error);

}  // namespace winmod
