// Any bytes as the profile: every lookup ends, a value is one line's, and
// GetProfileString never writes past its buffer and always ends it with a
// zero. Besides fixed keys, the first section and key that the bytes hold
// are looked up.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/profile.h"

namespace {

void Check(const std::string& section, const std::string& key) {
    if (auto v = profile::Lookup(section, key))
        if (v->find('\n') != std::string::npos) std::abort();
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    int n = GetProfileString(section.c_str(), key.c_str(), "default", buf, 5);
    if (n < 0 || n > 4 || buf[n] != '\0' || buf[5] != 'x') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string path = [] {
        char tmpl[] = "/tmp/glimmora-fuzz-profile-XXXXXX";
        int fd = ::mkstemp(tmpl);
        ::close(fd);
        ::setenv("GLIMMORA_PROFILE", tmpl, 1);
        return std::string(tmpl);
    }();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string section = "windows", key = "device";
    if (auto open = text.find('['); open != std::string::npos) {
        auto close = text.find(']', open);
        if (close != std::string::npos) section = text.substr(open + 1, close - open - 1);
        auto eq = text.find('=', close == std::string::npos ? open : close);
        auto lineStart = eq == std::string::npos ? eq : text.rfind('\n', eq);
        if (eq != std::string::npos)
            key = text.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                              eq - (lineStart == std::string::npos ? 0 : lineStart + 1));
    }
    if (section.find('\0') != std::string::npos || key.find('\0') != std::string::npos)
        return 0;  // C strings cannot name them
    Check(section, key);
    Check("windows", "device");
    Check("Glimmora", "Music");
    return 0;
}
