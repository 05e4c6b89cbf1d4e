// MakeProcInstance and FreeProcInstance: a procedure the platform calls back
// (a dialog procedure, the printer's abort procedure) is made callable before
// use and released after. Here the callable instance is the procedure itself;
// the count of live instances lets tests see that every one is released.
#pragma once

#include "core/wintypes.h"

namespace proc_instance {
void Made();
void Freed();
int Live();
}  // namespace proc_instance

template <typename Proc>
Proc MakeProcInstance(Proc proc, HINSTANCE) {
    proc_instance::Made();
    return proc;
}

template <typename Proc>
void FreeProcInstance(Proc proc) {
    if (proc) proc_instance::Freed();
}
