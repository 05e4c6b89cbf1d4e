// The file name under which a window is published in the runtime folder:
// "<class>-<order>-<pid>". Class names are compared without regard to case of
// "a" to "z", so the class is stored upper-cased; bytes other than letters,
// digits and "_" are written as %XX. The order is a 16-digit hexadecimal
// time stamp of the registration, so that names sort oldest first.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ipc {

struct WindowName {
    std::string classKey;  // the encoded class
    std::uint64_t order = 0;
    pid_t pid = 0;
};

std::string ClassKey(std::string_view className);
std::string FormatWindowName(const WindowName& name);
std::optional<WindowName> ParseWindowName(std::string_view fileName);

}  // namespace ipc
