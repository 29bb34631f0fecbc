#include "eval/run/Interruption.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "eval/base/ByteStreams.h"

namespace telvaro::eval::run {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> caught{0};
int wake[2] = {-1, -1};

// Only async-signal-safe calls here.
void OnSignal(int signal) {
    int none = 0;
    if (!caught.compare_exchange_strong(none, signal)) {
        // The second one: the user insists.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void CatchInterruptions() {
    if (wake[0] >= 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read waiting on a terminal returns, and the loop
    // around it looks at the mark.
    for (const int signal : kSignals) {
        struct sigaction previous {};
        // A signal the caller ignores (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int InterruptingSignal() {
    return caught.load();
}

int InterruptionFd() {
    return wake[0];
}

namespace {
bool pipeSignalWanted = false;  // SIGPIPE was at its default when the run began
}  // namespace

void HoldBrokenPipe() {
    struct sigaction previous {};
    if (::sigaction(SIGPIPE, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) return;
    pipeSignalWanted = true;
    ::signal(SIGPIPE, SIG_IGN);
}

bool EndsByBrokenPipe() {
    return pipeSignalWanted && OutputPipeClosed();
}

void EndIfPipeClosed() {
    if (!EndsByBrokenPipe()) return;
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGPIPE);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(SIGPIPE);
}

void EndIfInterrupted() {
    const int signal = caught.load();
    if (signal == 0) return;
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

}  // namespace telvaro::eval::run
