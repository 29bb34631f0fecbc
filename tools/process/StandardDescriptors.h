#pragma once
// A program started with standard input, output or error closed would hand
// those numbers to the first pipe or file it opens, and then read its own pipe
// as its input or write its answers into its database. At start each closed
// one is opened on /dev/null to hold its number; reading or writing it still
// fails as it would have (Bad file descriptor).

namespace telvaro::process {

// Call first thing in main, before anything opens a file.
void HoldStandardDescriptors();

// `fd` (0, 1 or 2) if it was open at start, else -1.
int StandardDescriptor(int fd);

}  // namespace telvaro::process
