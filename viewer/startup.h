// The frame of one reading: the platform test, the required files, the music,
// the catalogue, and the three screens in turn.
#pragma once

#include <string_view>

#include "viewer/issue/issue_files.h"

// The platform's Windows version as major + minor / 100.
extern double WindowsVersion;

void ProbePlatformVersion(std::string_view firstParameter);
// Comes back only when all the required files exist.
void CheckRequiredFiles();
// The whole run, from the version test to the end; never comes back.
[[noreturn]] void RunViewer(std::string_view commandLine);
