/*
 * Opens /dev/null in place of standard descriptors closed at start and remembers which they were;
 * StandardDescriptor can report them only after HoldStandardDescriptors has run.
 */
#include "process/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace telvaro::process {
namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void HoldStandardDescriptors() {
    for (int fd = 0; fd < 3; ++fd) {
        // F_GETFD only probes; EBADF alone means closed.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closedAtStart[fd] = true;
        // The lowest free number is this one.
        const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) ::close(held);
    }
}

int StandardDescriptor(int fd) {
    return fd >= 0 && fd < 3 && closedAtStart[fd] ? -1 : fd;
}

}  // namespace telvaro::process
