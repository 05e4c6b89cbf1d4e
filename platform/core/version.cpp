/*
 * Packs the configured version into one word: 3.10 gives 0x0A03.
 */
#include "core/version.h"

#include "core/settings.h"

DWORD GetVersion() {
    return static_cast<DWORD>(settings::WinVersionMajor() & 0xFF) |
           (static_cast<DWORD>(settings::WinVersionMinor() & 0xFF) << 8);
}
