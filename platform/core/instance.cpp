/*
 * Gives the program one handle, the same on each call.
 */
#include "core/wintypes.h"

struct InstanceObj {};

HINSTANCE ProgramInstance() {
    static InstanceObj instance;
    return &instance;
}
