/*
 * Keeps one pending error code, with words for what failed, for the whole program. File operations
 * report through Fail, and the code stays until TakeResult clears it or SetPending replaces it;
 * Check ends the program if it finds one.
 */
#include "core/io_error.h"

#include <cerrno>

#include "core/runtime_error.h"

namespace io {
namespace {
int pending = 0;
std::string subject;
}  // namespace

int Pending() {
    return pending;
}

void Fail(int code, std::string what) {
    // The subject is kept along with the code, so the two describe the same failure.
    if (pending != 0) return;
    pending = code;
    subject = std::move(what);
}

const std::string& Subject() {
    return subject;
}

void SetPending(int code, std::string what) {
    pending = code;
    subject = std::move(what);
}

int TakeResult() {
    int code = pending;
    pending = 0;
    subject.clear();
    return code;
}

void Check(const char* file, unsigned line) {
    if (pending != 0) RunError(pending, file, line);
}

int CodeForErrno(int err, Op op) {
    switch (err) {
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY:
            return 5;
        case EBADF:
            return 6;
        case EROFS:
            return 150;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return 152;
        default:
            // A full disk (ENOSPC) on a write gives 101; an open that fails with an unlisted error
            // counts as a read, 100.
            return (op == Op::Write || op == Op::Close) ? 101 : 100;
    }
}

}  // namespace io
