// The files that every issue holds besides its catalogue.
#pragma once

// In the order they are looked for at start-up.
inline constexpr const char* kRequiredFiles[] = {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT",
                                                 "1.MOD",     "2.MOD",    "3.MOD"};
