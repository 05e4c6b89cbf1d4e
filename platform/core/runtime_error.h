// The run-time error box: a message box with no owner and no caption of its
// own, style MB_ICONHAND with MB_SYSTEMMODAL, text "Runtime error 000 at
// 0000:0000." with the code in decimal and the place of the failing operation;
// then the end of the program with the code as exit code. Standard error gets
// the box's text in one line, followed by what failed when the pending I/O
// error says it (io::Subject).
//
// The place: the first group is a 16-bit number of the source file that holds
// the failing operation (the CRC-16 of its file name), the second the line of
// that file, both in upper-case hexadecimal.
#pragma once

#include <string>

std::string RuntimeErrorText(int code, unsigned segment, unsigned offset);
// The two groups of the place for a location in the source.
unsigned PlaceSegment(const char* fileName);

// The place is the caller's file and line.
[[noreturn]] void RunError(int code, const char* file = __builtin_FILE(),
                           unsigned line = __builtin_LINE());
