// The frame of one reading: the platform test, the required files, the music,
// the catalogue, and the three screens in turn.
#pragma once

#include <string_view>

// The platform's Windows version as major + minor / 100.
extern double WindowsVersion;

// The files that every issue holds, in the order they are looked for.
inline constexpr const char* kRequiredFiles[] = {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT",
                                                 "1.MOD",     "2.MOD",    "3.MOD"};

void ProbePlatformVersion(std::string_view firstParameter);
// Comes back only when all the required files exist.
void CheckRequiredFiles();
// The whole run, from the version test to the end; never comes back.
[[noreturn]] void RunViewer(std::string_view commandLine);
