// The program's icon resources (.ico data), registered once at start-up and
// looked up by name regardless of case. The desktop driver draws them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace ui {

// Keeps a copy of the data under the name; a second registration of a name
// replaces the first.
void RegisterIcon(std::string_view name, std::span<const unsigned char> bytes);
// The data of the named icon; empty when there is no such icon.
std::span<const unsigned char> FindIcon(std::string_view name);

}  // namespace ui
