// Writes the seed pictures of the picture fuzz target into the folder named
// on the command line: every layout the decoder reads, odd widths, a blank
// palette, and the header that once asked the decoder for endless work.
#include <cstdio>
#include <string>

#include "tests/unit/pbrush/pcx_writer.h"

namespace {

bool Write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// 8 x 16384 pixels in four one-bit planes, with lineBytes a plane line,
// whose only data is a run byte that counts no bytes.
std::string Bomb(int lineBytes) {
    std::string s(128, '\0');
    s[0] = 0x0A;
    s[1] = 5;
    s[2] = 1;
    s[3] = 1;
    s[8] = 7;
    s[10] = static_cast<char>(0xFF);
    s[11] = 0x3F;
    s[65] = 4;
    s[66] = static_cast<char>(lineBytes & 0xFF);
    s[67] = static_cast<char>(lineBytes >> 8);
    return s + std::string("\xC0\x00", 2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    struct {
        PcxLayout layout;
        bool blank;
    } seeds[] = {{{1, 1, 1}, false},   {{13, 7, 1}, false}, {{9, 4, 1}, true},
                 {{33, 9, 4}, false},  {{8, 8, 4}, true},   {{17, 11, 8}, false},
                 {{31, 7, 24}, false}, {{3, 2, 24}, false}};
    int n = 0;
    bool ok = true;
    for (const auto& s : seeds)
        ok = Write(dir + "/layout-" + std::to_string(++n) + ".pcx", EncodePcx(s.layout, s.blank)) &&
             ok;
    ok = Write(dir + "/endless-work.pcx", Bomb(32767)) && ok;
    ok = Write(dir + "/empty-run.pcx", Bomb(2)) && ok;
    return ok ? 0 : 1;
}
