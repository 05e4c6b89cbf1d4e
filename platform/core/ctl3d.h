// The 3-D controls: after Ctl3dRegister and Ctl3dAutoSubclass the program's
// dialogs are drawn with a classic grey 3-D look, until Ctl3dUnregister.
#pragma once

#include "core/wintypes.h"

BOOL Ctl3dRegister(HINSTANCE instance);
BOOL Ctl3dAutoSubclass(HINSTANCE instance);
BOOL Ctl3dUnregister(HINSTANCE instance);

// Whether dialogs created now get the 3-D look.
bool Ctl3dActive();
