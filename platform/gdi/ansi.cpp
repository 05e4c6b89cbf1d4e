/*
 * Both overloads return their argument unchanged at the terminating zero.
 */
#include "gdi/ansi.h"

const char* AnsiNext(const char* position) {
    return *position ? position + 1 : position;
}
char* AnsiNext(char* position) {
    return *position ? position + 1 : position;
}
