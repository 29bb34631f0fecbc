#pragma once
// INT, TERM and HUP end a run on a whole answer: the first one only marks the
// run as interrupted, the run stops before its next answer or write and the
// process then ends by the same signal (the shell's status 130, 143 or 129).
// A second signal ends the process at once.

namespace telvaro::eval::run {

// Installs the handlers; call once at start, before any thread exists.
void CatchInterruptions();

// The signal that interrupted the run, or 0.
int InterruptingSignal();

// Readable once a signal came (-1 when the handlers are not installed), for
// a read that waits on the input to give up.
int InterruptionFd();

// When a signal came: restores its default action and raises it again.
void EndIfInterrupted();

}  // namespace telvaro::eval::run
