// Runs any program file (an installed one, a copy) the way the scenario
// support runs the build's programs: the shared runner, with the program given
// by its path and the work folder outliving the run (programs it starts may
// still be writing to the transcript).
#pragma once

#include "tests/support/scenario.h"

using ProgramRun = Scenario;
