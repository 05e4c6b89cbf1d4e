// The private cache of unpacked issues: $XDG_CACHE_HOME/glimmora/issues
// (~/.cache/glimmora/issues), one folder for each archive, named by the
// SHA-256 of the archive's bytes. An entry is unpacked under a temporary name
// and renamed when it is whole, so an interrupted unpack never counts; its
// files are made read-only. The cache keeps the entries of the 20 archives
// opened last, and no more than 200 MB of them.
//
// An entry: KEY/files/ the unpacked tree, KEY/notes the entries left out
// (one a line), KEY/twins those left out for a name that differs only in case.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tree.h"

namespace unpack {

inline constexpr std::size_t kCachedArchives = 20;
inline constexpr std::uint64_t kCachedBytes = 200ull << 20;

// The cache folder; empty when neither XDG_CACHE_HOME nor HOME names one.
std::string CacheFolder();

// The SHA-256 of the file's bytes in hexadecimal; empty (and error set) when
// it cannot be read.
std::string Sha256OfFile(const std::string& path, std::string& error);

struct CacheEntry {
    std::string files;    // the unpacked tree
    bool cached = false;  // it was there before
    std::vector<std::string> notes, twins;
};

// Unpacks into the tree folder it is given, with the tree's notes.
using FillFn = std::function<std::optional<Failure>(Tree& tree)>;

// The entry for key: the one there, else a new one made by fill (nothing is
// kept when fill fails). Older entries are removed after a new one is made.
std::variant<CacheEntry, Failure> CachedUnpack(const std::string& cache, const std::string& key,
                                               const FillFn& fill);

// Removes the entries beyond the bounds, oldest first (never keep), and the
// temporary folders of unpacks whose program has ended.
void Evict(const std::string& cache, const std::string& keep);

}  // namespace unpack
