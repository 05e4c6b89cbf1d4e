// The files that every issue holds besides its catalogue.
#pragma once

inline constexpr const char* kWelcomeFile = "INTRO.TXT";
inline constexpr const char* kNextIssueFile = "NEXT.TXT";
inline constexpr const char* kFarewellFile = "EXIT.TXT";
// The music, track n (1..3) at kTrackFiles[n - 1].
inline constexpr int kTrackCount = 3;
inline constexpr const char* kTrackFiles[kTrackCount] = {"1.MOD", "2.MOD", "3.MOD"};

// In the order they are looked for at start-up.
inline constexpr const char* kRequiredFiles[] = {kWelcomeFile,   kNextIssueFile, kFarewellFile,
                                                 kTrackFiles[0], kTrackFiles[1], kTrackFiles[2]};
