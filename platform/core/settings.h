// The environment settings of every program: each GLIMMORA_*, WINMOD_* and
// XDG_* variable (and HOME for the folders under it) is read here and only
// here. Unless said otherwise a value is read when it is asked for, so a
// test may set it first; an empty variable counts as unset.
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

// GLIMMORA_PROFILE: the profile (win.ini); by default
// $XDG_CONFIG_HOME/glimmora/win.ini, else ~/.config/glimmora/win.ini.
std::string ProfileFile();
// GLIMMORA_SHOW: "0" starts programs hidden; they are shown by default.
bool ShowStartedPrograms();
// GLIMMORA_READER: the identity of the reader that started this program
// (reader_process.h), as it was handed down.
inline constexpr const char* kReaderVariable = "GLIMMORA_READER";
std::optional<std::string> ReaderIdentity();
// The folder of the programs' own state (the log of started programs, the
// recent issues): $XDG_STATE_HOME/glimmora, else ~/.local/state/glimmora,
// each only when absolute; empty when neither is. Computed once.
const std::string& StateFolder();
// The state folder for those values of XDG_STATE_HOME and HOME; exposed for tests.
std::string StateFolderOf(const std::optional<std::string>& stateHome,
                          const std::optional<std::string>& home);
// The folder of the programs' cache (the unpacked issues):
// $XDG_CACHE_HOME/glimmora, else ~/.cache/glimmora, each only when absolute;
// empty when neither is.
std::string CacheFolder();
// XDG_RUNTIME_DIR, when it is an absolute path.
std::optional<std::string> RuntimeDir();
// The folder for PDF files: XDG_DOCUMENTS_DIR, if set.
std::optional<std::string> DocumentsDir();
// XDG_SESSION_TYPE is "wayland": the desktop is a Wayland session.
bool WaylandSession();
// HOME, if set.
std::optional<std::string> Home();
// WINMOD_RENDER_SECONDS: the player renders that many seconds and ends
// (a positive number); 0 when unset or not such a number.
double PlayerRenderSeconds();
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
