#pragma once
// What a run's threads cost in memory, bounded before they start. The C
// library gives each new thread an arena of its own (64 MB of address space
// each) and each thread a stack as large as the stack limit (8 MB); with many
// workers under a limit on address space (ulimit -v) that alone runs out, and
// the arenas' memory grows with the workers, not with the work.

#include <string>

namespace telvaro::eval::run {

// At most as many arenas as `threads` that can run at once (the online CPUs)
// and as fit in half of the address-space limit, and 1 MiB stacks. Call
// before the threads are started.
void BoundThreadMemory(unsigned threads);

// How many of `wanted` workers the address-space limit leaves room for, each
// with its stack, connection and batches (at least 1).
unsigned WorkersThatFit(unsigned wanted);

// The workers a run starts: no more than there are CPUs to run them, than
// fit in the memory the run allows itself (each worker holds a student's
// matching rows, which grow with the database: `databaseBytes` is its file's
// size, 0 without one), than the open-file limit leaves database handles
// for, and than the address-space limit leaves room for. At least 1.
struct WorkerBound {
    unsigned Count = 1;
    std::string Why;  // what cut `wanted`, in a message's words; empty when nothing did
};
WorkerBound WorkersToStart(unsigned wanted, unsigned long long databaseBytes);

}  // namespace telvaro::eval::run
