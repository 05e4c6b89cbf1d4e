#include "core/program_end.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "core/transcript.h"

namespace {
std::vector<ExitProc>& ExitProcs() {
    static std::vector<ExitProc> procs;
    return procs;
}
}  // namespace

void AddExitProc(ExitProc proc) {
    ExitProcs().push_back(proc);
}

void Halt(int code) {
    // An exit procedure that ends the program itself must not run the others twice.
    auto& procs = ExitProcs();
    while (!procs.empty()) {
        ExitProc proc = procs.back();
        procs.pop_back();
        proc();
    }
    transcript::Event("exit").number("code", code).emit();
    std::fflush(nullptr);
    _exit(code & 0xFF);
}
