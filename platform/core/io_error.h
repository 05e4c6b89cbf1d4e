// The program's pending I/O error code. A failing file operation sets it (the
// printer text stream sets it too); while it is set, further text-file
// operations do nothing. An I/O test after an operation ends the program with
// the run-time error box when a code is pending.
#pragma once

#include <string>

namespace io {

// The pending code, 0 for none.
int Pending();
// Sets the pending code when none is pending yet (the first failure wins),
// with what failed in words ("the file ART.TXT"), which the run-time error's
// line on standard error names.
void Fail(int code, std::string subject = {});
// What the pending failure concerns, empty when it was not said.
const std::string& Subject();
// Replaces the pending code whatever it was (the printer stream's open does
// this), with what failed.
void SetPending(int code, std::string subject = {});
// Gives the pending code and clears it.
int TakeResult();

// The I/O test: with a code pending, the run-time error box and the end of the
// program with that code, at the place of the caller.
void Check(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

// The run-time's code for a system error number: 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 6 invalid handle, 100 disk
// read error, 101 disk write error, 150 disk is write-protected, 152 drive not
// ready; any other error gives 100 for reads and 101 for writes.
enum class Op { Open, Read, Write, Close };
int CodeForErrno(int err, Op op);

}  // namespace io
