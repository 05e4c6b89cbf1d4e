/*
 * Holds two flags that together decide the 3-D look, and writes each call to the transcript.
 * Registering must come first, and unregistering clears both flags.
 */
#include "core/ctl3d.h"

#include "core/transcript.h"

namespace {
bool registered = false;
bool subclassing = false;

void Record(const char* call) {
    transcript::Event("ctl3d").utf8("call", call).emit();
}
}  // namespace

BOOL Ctl3dRegister(HINSTANCE) {
    Record("Ctl3dRegister");
    registered = true;
    return TRUE;
}

BOOL Ctl3dAutoSubclass(HINSTANCE) {
    Record("Ctl3dAutoSubclass");
    // A refused call has already been recorded above.
    if (!registered) return FALSE;
    subclassing = true;
    return TRUE;
}

BOOL Ctl3dUnregister(HINSTANCE) {
    Record("Ctl3dUnregister");
    registered = false;
    subclassing = false;
    return TRUE;
}

bool Ctl3dActive() {
    return registered && subclassing;
}
