// Waiting for the programs this one starts, by their process ids only, so
// that an ended one leaves no zombie while every other child of this program
// stays there for whoever waits for it.
//
// The wait is done in a SIGCHLD handler, not in a thread: a program that
// starts another at its start (the reader starting its music) stays single-
// threaded, and so keeps the C library's single-threaded fast paths (malloc
// without locks) that a second thread would turn off for the rest of its
// life. The handler passes every SIGCHLD on to the handler it replaced. Where
// SIGCHLD is ignored, the system reaps the children itself and nothing is
// installed. Should the handler's table of ids be full, or the handler not
// be had, a thread waits for that one program instead.
#pragma once

#include <sys/types.h>

namespace child_reaper {

// Sees to it that the child ends without a zombie. Call it as soon as the
// child has been started (it may have ended already).
void ReapWhenEnded(pid_t child);

}  // namespace child_reaper
