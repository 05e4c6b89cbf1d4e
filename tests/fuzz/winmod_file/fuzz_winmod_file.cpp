// The player's handling of a music file: its own layout check and the load,
// then a little rendering of whatever loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/mod_layout.h"
#include "media/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto layout = winmod::ReadModLayout(data, size)) {
        if (layout->channels <= 0 || layout->channels > 99 || layout->patterns < 1 ||
            layout->patterns > 256 || layout->declaredBytes < 1084)
            std::abort();
    }
    auto loaded = winmod::LoadModuleData(data, size, "FUZZ.MOD");
    if (loaded.module) {
        std::vector<std::int16_t> buf(2 * 1024);
        for (int i = 0; i < 4; ++i) loaded.module->read_interleaved_stereo(48000, 1024, buf.data());
    } else if (loaded.error.empty()) {
        std::abort();
    }
    return 0;
}
