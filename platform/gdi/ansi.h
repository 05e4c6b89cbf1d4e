// Stepping through texts of the Windows-1252 character set, which is single-byte:
// the next character is the next byte, and the terminating zero is never passed.
#pragma once

const char* AnsiNext(const char* position);
char* AnsiNext(char* position);
