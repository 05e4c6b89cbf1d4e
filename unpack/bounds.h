// The bounds of an unpack. Archives come from anywhere: an issue is a few
// hundred kilobytes, so anything far beyond is refused before it fills the disk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unpack {

inline constexpr std::uint64_t kMaxTotalBytes = 64ull << 20;  // all entries together
inline constexpr std::uint64_t kMaxEntryBytes = 16ull << 20;  // any one entry
inline constexpr std::size_t kMaxEntries = 10000;
inline constexpr std::uint64_t kMaxRatio = 1000;  // bytes unpacked per byte of the source

}  // namespace unpack
