// The environment settings of the platform layer, read once per process.
#pragma once

#include <optional>
#include <string>

namespace settings {

enum class ExecMode { Run, Record };

struct Screen {
    int width = 640;
    int height = 480;
};

// GLIMMORA_DRIVER: "qt" (default) or "script".
std::string Driver();
bool ScriptDriver();
// GLIMMORA_SCRIPT: the script file of the script driver, if set.
std::optional<std::string> ScriptFile();
// GLIMMORA_TRANSCRIPT: where the transcript goes; with the script driver the
// default is standard error, with the desktop driver there is none by default.
std::optional<std::string> TranscriptFile();
// GLIMMORA_WINVER as major and minor ("3.10" gives 3 and 10); default 3.10.
int WinVersionMajor();
int WinVersionMinor();
// GLIMMORA_EXEC: "run" (default) or "record".
ExecMode Exec();
// GLIMMORA_SCREEN: "WxH" pixels, the script driver's screen; default 640x480.
Screen ScriptScreen();

// The music player's sound output. WINMOD_AUDIO: "pulse" (the PulseAudio
// simple API, which PipeWire serves too), "alsa", "sdl" (SDL's audio, whose
// SDL_AUDIODRIVER picks its driver, "disk" and "dummy" among them), or unset
// (any other value too) for the first that works of pulse, alsa and sdl;
// unset with SDL_AUDIODRIVER set means sdl.
enum class SoundOutput { Auto, Pulse, Alsa, Sdl };
SoundOutput MusicOutput();
// WINMOD_ALSA_DEVICE: the ALSA device the "alsa" output plays on; "default".
std::string AlsaDevice();

// Parses "3.10" style versions and "640x480" style sizes; exposed for tests.
bool ParseVersion(const std::string& text, int& major, int& minor);
bool ParseScreen(const std::string& text, Screen& screen);

}  // namespace settings
