// Runs a program as a whole process, as a shell would, with a deadline: its
// exit code and, unless it is told otherwise, its standard output and error.
// Every test that starts a program and waits for it goes through here.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ProgramSpec {
    std::vector<std::string> argv;           // argv[0]: a path, or a name looked up on PATH
    std::string cwd;                         // empty: the test's own
    std::map<std::string, std::string> env;  // set on top of the test's environment
    std::vector<std::string> unset;          // removed from it
    int timeoutSeconds = 60;
    // Standard output and error into the result; false: the test's own.
    bool captureOutput = true;
    // Standard error into out as well, in the order written (as 2>&1 does).
    bool mergeOutput = false;
    // In the child, right before exec (resource limits, signal dispositions).
    std::function<void()> beforeExec;
    // Called every few milliseconds while the program runs (to signal it once
    // it has done something, for instance).
    std::function<void(pid_t)> whileRunning;
};

struct ProgramEnd {
    // The exit code, 128 + the signal's number when a signal ended it, 126 when
    // the folder cannot be entered, 127 when the program cannot be started;
    // -1 when it did not end in time (it is then killed).
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProgramEnd RunProgram(const ProgramSpec& spec);

// "sh -c COMMAND" with its standard error in out.
ProgramEnd RunShell(const std::string& command, int timeoutSeconds = 60);
