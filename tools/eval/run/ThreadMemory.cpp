#include "eval/run/ThreadMemory.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>

#include "eval/run/Options.h"

namespace telvaro::eval {
namespace {

// What one arena reserves as it starts, on 64-bit systems.
constexpr unsigned long long kArenaBytes = 64ULL << 20;
// Our code and SQLite's need a small part of this; the JSON readers do not
// recurse beyond a few levels.
constexpr std::size_t kStackBytes = std::size_t{1} << 20;

}  // namespace

void BoundThreadMemory(unsigned threads) {
    unsigned long long arenas = std::max(1U, std::min(threads, OnlineCpus()));
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        arenas = std::clamp<unsigned long long>(limit.rlim_cur / 4 / kArenaBytes, 1, arenas);
    }
    ::mallopt(M_ARENA_MAX, static_cast<int>(arenas));
#if !defined(__SANITIZE_ADDRESS__)  // its checks make every frame larger

    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    if (::pthread_attr_setstacksize(&attributes, kStackBytes) == 0)
        ::pthread_setattr_default_np(&attributes);
    ::pthread_attr_destroy(&attributes);
#endif
}

}  // namespace telvaro::eval
