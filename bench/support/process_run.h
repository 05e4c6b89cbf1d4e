// Runs a program as a whole process, the way a user's shell or the reader
// starts one, and measures it: the wall-clock time to a line that it writes
// on descriptor 3 (its transcript) or to its exit, its CPU time and its peak
// resident memory.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

struct ProcessSpec {
    std::vector<std::string> argv;           // argv[0] is looked up on PATH
    std::map<std::string, std::string> env;  // set on top of this environment
    std::vector<std::string> unset;          // removed from it
    std::string cwd;                         // empty: this one
    // Stop the clock when a line holding this text arrives on descriptor 3,
    // then end the program; empty: time the program to its exit.
    std::string until;
};

struct ProcessResult {
    bool ok = false;        // the line arrived, or the program exited with 0
    double seconds = 0;     // from just before the fork
    double cpuSeconds = 0;  // user + system, until it was reaped
    long peakKb = 0;        // ru_maxrss
    std::string error;
};

ProcessResult RunProcess(const ProcessSpec& spec);

// The shell's "sh -c COMMAND", as a spec.
ProcessSpec Shell(const std::string& command);

}  // namespace bench
