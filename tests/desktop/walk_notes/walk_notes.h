// The notes a desktop walk writes (one JSON object a line, each with its
// "step"), as the tests that ran the walk read them back.
#pragma once

#include <QJsonObject>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scenario.h"

// The note of each step by its name. A note that says the walk stopped at a
// step ("error") is reported as a test failure instead.
std::map<std::string, QJsonObject> ReadWalkNotes(const std::string& path);

// A walk run: the reader's run (its transcript) and the notes of its steps.
struct WalkRun {
    RunResult run;
    std::map<std::string, QJsonObject> notes;
};

// Runs the test program as the reader in the issue folder, on the desktop
// driver, with "OPTION NOTES args..." (its walk's option, where its notes go),
// and reads the notes back.
WalkRun RunDesktopWalk(const std::string& program, const std::string& option,
                       const std::string& issue, const std::string& notes,
                       const std::vector<std::string>& args = {},
                       const std::map<std::string, std::string>& env = {});
