#include "eval/run/ThreadMemory.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "eval/run/Options.h"

namespace telvaro::eval::run {
namespace {

// What one arena reserves as it starts, on 64-bit systems.
constexpr unsigned long long kArenaBytes = 64ULL << 20;
// A worker's stack, its database connection and page cache, its batches.
constexpr unsigned long long kWorkerBytes = 6ULL << 20;

// The address-space limit, if there is one.
std::optional<unsigned long long> AddressSpaceLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return limit.rlim_cur;
}

// The address space in use now, from /proc (0 when it cannot be read).
unsigned long long AddressSpaceUsed() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    if (!(statm >> pages)) return 0;
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

// One per thread that runs at once, as many as fit in half the limit.
unsigned ArenasFor(unsigned threads) {
    unsigned long long arenas = std::max(1U, std::min(threads, OnlineCpus()));
    if (const auto limit = AddressSpaceLimit())
        arenas = std::clamp<unsigned long long>(*limit / 2 / kArenaBytes, 1, arenas);
    return static_cast<unsigned>(arenas);
}

// What the workers of one run may hold between them, so that a run stays
// well under 100 MB whatever --jobs asks for (bench/tools/workers.sh).
constexpr unsigned long long kWorkersBudgetBytes = 64ULL << 20;
// A student's matching rows in memory take up to about this many times their
// share of the database file.
constexpr unsigned long long kRowsPerFileByte = 4;
// A worker's descriptors: its database file, the journal SQLite looks for
// when it takes its read lock, the report page it writes, and the temporary
// files of the two batches of long replies in flight for it.
constexpr unsigned long long kWorkerDescriptors = 5;
// Kept free for the input, the output, the reader and writer threads' pipe,
// the index and the two batches in flight beyond the workers'.
constexpr unsigned long long kSpareDescriptors = 16;

// How many more descriptors the open-file limit allows.
std::optional<unsigned long long> DescriptorsFree() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    unsigned long long open = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++open;
    return limit.rlim_cur > open ? limit.rlim_cur - open : 0;
}

}  // namespace

WorkerBound WorkersToStart(unsigned wanted, unsigned long long databaseBytes) {
    WorkerBound bound;
    bound.Count = std::max(wanted, 1U);
    const auto cut = [&](unsigned long long most, std::string why) {
        most = std::max(most, 1ULL);
        if (most >= bound.Count) return;
        bound.Count = static_cast<unsigned>(most);
        bound.Why = std::move(why);
    };
    const unsigned cpus = OnlineCpus();
    cut(cpus, std::to_string(cpus) + (cpus == 1 ? " CPU" : " CPUs"));
    cut(kWorkersBudgetBytes / (kWorkerBytes + kRowsPerFileByte * databaseBytes), "memory");
    if (const auto free = DescriptorsFree()) {
        cut(*free > kSpareDescriptors ? (*free - kSpareDescriptors) / kWorkerDescriptors : 0,
            "the open-file limit");
    }
    cut(WorkersThatFit(wanted), "the address-space limit");
    return bound;
}

void BoundThreadMemory(unsigned threads) {
    ::mallopt(M_ARENA_MAX, static_cast<int>(ArenasFor(threads)));
#if !defined(TELVARO_ADDRESS_SANITIZER)  // its checks make every frame larger
    // Our code and SQLite's need a small part of this; the JSON readers do
    // not recurse beyond a few levels.
    constexpr std::size_t kStackBytes = std::size_t{1} << 20;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    if (::pthread_attr_setstacksize(&attributes, kStackBytes) == 0)
        ::pthread_setattr_default_np(&attributes);
    ::pthread_attr_destroy(&attributes);
#endif
}

unsigned WorkersThatFit(unsigned wanted) {
    const auto limit = AddressSpaceLimit();
    if (!limit) return wanted;
    const unsigned long long used = AddressSpaceUsed();
    const unsigned long long room = *limit > used ? (*limit - used) / 2 : 0;
    // When the limit leaves fewer arenas than workers that run at once, the
    // workers beyond them would only queue on the arenas' locks.
    const unsigned arenas = ArenasFor(wanted);
    const unsigned long long most =
        arenas < std::min(wanted, OnlineCpus()) ? arenas : std::max(wanted, 1U);
    return static_cast<unsigned>(std::clamp<unsigned long long>(room / kWorkerBytes, 1, most));
}

}  // namespace telvaro::eval::run
