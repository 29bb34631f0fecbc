#pragma once
// What a run's threads cost in memory, bounded before they start. The C
// library gives each new thread an arena of its own (64 MB of address space
// each) and each thread a stack as large as the stack limit (8 MB); with many
// workers under a limit on address space (ulimit -v) that alone runs out, and
// the arenas' memory grows with the workers, not with the work.

namespace telvaro::eval::run {

// At most as many arenas as `threads` that can run at once (the online CPUs)
// and as fit in half of the address-space limit, and 1 MiB stacks. Call
// before the threads are started.
void BoundThreadMemory(unsigned threads);

// How many of `wanted` workers the address-space limit leaves room for, each
// with its stack, connection and batches (at least 1).
unsigned WorkersThatFit(unsigned wanted);

}  // namespace telvaro::eval::run
