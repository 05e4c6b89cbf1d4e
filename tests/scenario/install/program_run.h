// Runs any program file (an installed one, a copy) the way the scenario
// support runs the build's programs: under the script driver, with a private
// runtime folder and an empty profile, its transcript in a folder that outlives
// the run (programs it starts may still be writing to it).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "scenario.h"

struct ProgramRun {
    std::string program;  // path of the program file
    std::vector<std::string> args;
    std::string cwd;
    std::string script;
    std::string workDir;  // script, transcript, profile and runtime folder go here
    std::map<std::string, std::string> env;  // added to or replacing the defaults
    int timeoutSeconds = 60;

    std::string transcriptPath() const { return workDir + "/transcript.jsonl"; }
    RunResult run() const;
};

// The transcript file as it is now.
RunResult ReadTranscript(const std::string& path, int exitCode);
