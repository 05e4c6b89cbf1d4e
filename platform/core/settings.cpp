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
    if (!ParseUnsigned(text, pos, mi) || pos != text.size() || pos - minorStart != 2) return false;
    if (ma > 255) return false;
    major = ma;
    minor = mi;
    return true;
}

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
