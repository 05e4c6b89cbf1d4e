// The end of the program. Exit procedures run at every end, normal or not, in
// the reverse order of their registration; then the "exit" event is written
// and the process ends with the code.
#pragma once

using ExitProc = void (*)();

void AddExitProc(ExitProc proc);
[[noreturn]] void Halt(int code);
