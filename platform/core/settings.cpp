/*
 * Turns environment variables into typed values with defaults. Lookups go through Env, except in
 * ReaderIdentity, which asks getenv itself to keep an empty value apart from an unset one. The
 * sound output, ALSA device, driver, Windows version and state folder sit in function-local
 * statics, so the first call fixes them and a later change to the environment goes unnoticed; the
 * others look again at each call.
 */
#include "core/settings.h"

#include <cstdio>
#include <cstdlib>

namespace settings {
namespace {

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

// Reads digits from pos on and leaves pos at the first other character; what follows is for the
// caller to judge. No digit gives false, and so does a value above 65535. Checking after each
// digit keeps the value far from overflow.
bool ParseUnsigned(const std::string& text, std::size_t& pos, int& out) {
    std::size_t start = pos;
    long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        if (value > 0xFFFF) return false;
        ++pos;
    }
    out = static_cast<int>(value);
    return pos > start;
}

}  // namespace

bool ParseVersion(const std::string& text, int& major, int& minor) {
    std::size_t pos = 0;
    int ma = 0, mi = 0;
    if (!ParseUnsigned(text, pos, ma) || pos >= text.size() || text[pos] != '.') return false;
    ++pos;
    std::size_t minorStart = pos;
    // Exactly two digits must follow the dot: 3.10 gives 3 and 10, while 3.1 and 3.100 are
    // refused. The caller's numbers are written only after the last check.
    if (!ParseUnsigned(text, pos, mi) || pos != text.size() || pos - minorStart != 2) return false;
    if (ma > 255) return false;
    major = ma;
    minor = mi;
    return true;
}

// 800x600 and 800X600 both give 800 by 600. A zero side, a space or anything behind the second
// number is refused, and screen stays as it was.
bool ParseScreen(const std::string& text, Screen& screen) {
    std::size_t pos = 0;
    int w = 0, h = 0;
    if (!ParseUnsigned(text, pos, w) || pos >= text.size() ||
        (text[pos] != 'x' && text[pos] != 'X'))
        return false;
    ++pos;
    if (!ParseUnsigned(text, pos, h) || pos != text.size() || w <= 0 || h <= 0) return false;
    screen.width = w;
    screen.height = h;
    return true;
}

SoundOutput MusicOutput() {
    static const SoundOutput output = [] {
        std::string v = Env("WINMOD_AUDIO").value_or("");
        if (v == "pulse") return SoundOutput::Pulse;
        if (v == "alsa") return SoundOutput::Alsa;
        if (v == "sdl") return SoundOutput::Sdl;
        // A value other than the three names lands here too, and SDL_AUDIODRIVER then decides
        // between Sdl and Auto.
        return Env("SDL_AUDIODRIVER") ? SoundOutput::Sdl : SoundOutput::Auto;
    }();
    return output;
}

std::string AlsaDevice() {
    static const std::string device = Env("WINMOD_ALSA_DEVICE").value_or("default");
    return device;
}

std::string Driver() {
    static const std::string driver = Env("GLIMMORA_DRIVER").value_or("qt");
    return driver;
}

bool ScriptDriver() {
    return Driver() == "script";
}

std::optional<std::string> ScriptFile() {
    return Env("GLIMMORA_SCRIPT");
}

std::optional<std::string> TranscriptFile() {
    return Env("GLIMMORA_TRANSCRIPT");
}

namespace {
struct Version {
    int major = 3;
    int minor = 10;
};
const Version& WinVersion() {
    // The lambda runs once, so a malformed value is reported a single time.
    static const Version version = [] {
        Version v;
        if (auto text = Env("GLIMMORA_WINVER")) {
            if (!ParseVersion(*text, v.major, v.minor)) {
                std::fprintf(stderr, "GLIMMORA_WINVER=%s is not a version like 3.10; using 3.10\n",
                             text->c_str());
                v = Version{};
            }
        }
        return v;
    }();
    return version;
}
}  // namespace

int WinVersionMajor() {
    return WinVersion().major;
}
int WinVersionMinor() {
    return WinVersion().minor;
}

ExecMode Exec() {
    auto v = Env("GLIMMORA_EXEC");
    return (v && *v == "record") ? ExecMode::Record : ExecMode::Run;
}

std::string ProfileFile() {
    if (auto p = Env("GLIMMORA_PROFILE")) return *p;
    if (auto x = Env("XDG_CONFIG_HOME")) return *x + "/glimmora/win.ini";
    return Home().value_or("") + "/.config/glimmora/win.ini";
}

bool ShowStartedPrograms() {
    // An unset variable gives an empty optional, which differs from "0", so it means shown.
    return Env("GLIMMORA_SHOW") != std::optional<std::string>("0");
}

std::optional<std::string> ReaderIdentity() {
    const char* v = std::getenv(kReaderVariable);  // set but empty is a value, a bad one
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string StateFolderOf(const std::optional<std::string>& stateHome,
                          const std::optional<std::string>& home) {
    // A relative path counts as not given: with stateHome "state" and home "/home/u" the result is
    // /home/u/.local/state/glimmora.
    if (stateHome && !stateHome->empty() && (*stateHome)[0] == '/') return *stateHome + "/glimmora";
    if (home && !home->empty() && (*home)[0] == '/') return *home + "/.local/state/glimmora";
    return {};
}

const std::string& StateFolder() {
    static const std::string folder = StateFolderOf(Env("XDG_STATE_HOME"), Home());
    return folder;
}

std::string CacheFolder() {
    if (auto cache = Env("XDG_CACHE_HOME"); cache && (*cache)[0] == '/')
        return *cache + "/glimmora";
    if (auto home = Home(); home && (*home)[0] == '/') return *home + "/.cache/glimmora";
    return {};
}

std::optional<std::string> RuntimeDir() {
    auto dir = Env("XDG_RUNTIME_DIR");
    if (dir && (*dir)[0] == '/') return dir;
    return std::nullopt;
}

std::optional<std::string> DocumentsDir() {
    return Env("XDG_DOCUMENTS_DIR");
}

bool WaylandSession() {
    return Env("XDG_SESSION_TYPE") == std::optional<std::string>("wayland");
}

std::optional<std::string> Home() {
    return Env("HOME");
}

double PlayerRenderSeconds() {
    auto v = Env("WINMOD_RENDER_SECONDS");
    if (!v) return 0;
    char* end = nullptr;
    // The whole text must be a number: 2.5 gives 2.5, while 2.5s leaves end at the s and gives 0.
    double seconds = std::strtod(v->c_str(), &end);
    return (end && *end == '\0' && seconds > 0) ? seconds : 0;
}

Screen ScriptScreen() {
    Screen s;
    if (auto text = Env("GLIMMORA_SCREEN")) {
        if (!ParseScreen(*text, s)) {
            std::fprintf(stderr, "GLIMMORA_SCREEN=%s is not a size like 640x480; using 640x480\n",
                         text->c_str());
            s = Screen{};
        }
    }
    return s;
}

}  // namespace settings
