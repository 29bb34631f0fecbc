#include "eval/run/ThreadMemory.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <optional>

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

}  // namespace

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
