// The layout of a ProTracker-style module (31 samples, a four-character tag at
// offset 1080 such as "M.K."), enough to tell whether a file holds all that
// its header declares. libopenmpt plays cut-short files as far as they go
// (empty patterns, silent samples); the player refuses them instead.
#pragma once

#include <cstddef>
#include <optional>

namespace winmod {

struct ModLayout {
    int channels = 0;
    int patterns = 0;
    std::size_t sampleBytes = 0;
    std::size_t declaredBytes = 0;  // header, patterns and sample data
};

// The layout, or none when the data is not a tagged 31-sample module (other
// formats are left to the decoder).
std::optional<ModLayout> ReadModLayout(const unsigned char* data, std::size_t size);

}  // namespace winmod
