// Loading a music module from a file of the issue directory.
#pragma once

#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "core/issue_file.h"

namespace winmod {

// Files larger than this are not taken for music modules.
inline constexpr std::size_t kMaxModuleBytes = 64u << 20;

struct LoadResult {
    std::unique_ptr<openmpt::module> module;  // none on failure
    std::string error;                        // a clear message on failure
};

// Loads the module of the file opened (issue_file::Open) for the issue file
// name, set up to loop forever with reproducible (undithered) output.
LoadResult LoadModuleFile(issue_file::File file, std::string_view name);

// The same from bytes already read; name only appears in messages.
LoadResult LoadModuleData(const void* data, std::size_t size, std::string_view name);

}  // namespace winmod
