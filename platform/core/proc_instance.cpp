/*
 * Keeps one process-wide count, raised by Made, lowered by Freed.
 */
#include "core/proc_instance.h"

namespace proc_instance {
namespace {
int live = 0;
}
void Made() {
    ++live;
}
void Freed() {
    --live;
}
int Live() {
    return live;
}
}  // namespace proc_instance
