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

// A reader that closes the pipe (head) ends the run as it ends any filter:
// by SIGPIPE, quietly, but only once the run has cleaned up after itself
// (the report directory it made). Where the caller ignores SIGPIPE, a closed
// pipe is a write failure like any other: a message and exit status 1.
// Call once at start, before any thread exists.
void HoldBrokenPipe();
// The output's pipe was closed and the run is to end by SIGPIPE: no message.
bool EndsByBrokenPipe();
// Then restores SIGPIPE's default action and raises it.
void EndIfPipeClosed();

}  // namespace telvaro::eval::run
