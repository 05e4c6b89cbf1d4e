// GetVersion: the lowest byte is the Windows major version, the next byte the
// minor version (GLIMMORA_WINVER, default 3.10).
#pragma once

#include "core/wintypes.h"

DWORD GetVersion();
