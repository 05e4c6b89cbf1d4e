// The launcher's progress box for an unpack: the work runs on a thread of its
// own; when it takes longer than half a second, a small box in the reader's
// look says how far it is, and its Cancel button stops it (nothing is kept).
#pragma once

#include <functional>

#include "launcher/launch_plan.h"

namespace launcher {

// Runs plan(progress) and gives its result; with showBox, the box comes up
// after half a second. Without it, the work runs here with no progress.
Plan PlanWithProgressBox(const std::function<Plan(const unpack::ProgressFn&)>& plan, bool showBox);

}  // namespace launcher
