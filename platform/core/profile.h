// The profile: a win.ini-style file of [sections] with key=value lines, at
// $GLIMMORA_PROFILE, else $XDG_CONFIG_HOME/glimmora/win.ini (~/.config/...).
// Sections and keys are matched without regard to case; blanks around keys
// and values are dropped. A missing file is an empty profile. Only a regular
// file is read, and at most its first kMaxBytes (to its last whole line); a
// FIFO, a device, a folder or a file that cannot be read is an empty profile,
// with one warning on standard error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/wintypes.h"

// Copies the value (or the default) into buf, at most size - 1 characters and
// a terminating zero; gives the number of characters copied.
int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buf,
                     int size);

namespace profile {
inline constexpr std::size_t kMaxBytes = 1u << 20;
// Where the profile is read from.
std::string Path();
// The value of a key as the file holds it, or nothing.
std::optional<std::string> Lookup(std::string_view section, std::string_view key);
// A computed value for a key that the file does not hold (the system's default
// printer for [windows] device); asked before the caller's default is used.
using FallbackProvider = std::optional<std::string> (*)(std::string_view section,
                                                        std::string_view key);
void SetFallbackProvider(FallbackProvider provider);
}  // namespace profile
