// Writing a whole block to a descriptor: write(2) may take less than it is
// given, or be interrupted by a signal, so it is called until every byte is
// written or a real error stops it.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

// True when every byte of bytes was written; false with errno set (ENOSPC
// where the system took no byte without saying why).
inline bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
