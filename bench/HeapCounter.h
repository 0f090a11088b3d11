// Counts the bytes the program holds on the heap (live now and the peak since
// a reset), by replacing the global allocation functions of the benchmark
// program that includes it. Include it from exactly one source file.
// GW_BENCH_HEAP=0 in the environment turns the counting off for the whole run,
// to time without its cost (a few nanoseconds per allocation).
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gw::bench {

struct HeapCounter {
    static inline std::atomic<long long> live{0};
    static inline std::atomic<long long> peak{0};
    static inline std::atomic<long long> allocations{0};

    static bool on() {
        static const bool counting = [] {
            const char* v = std::getenv("GW_BENCH_HEAP");
            return !v || std::strcmp(v, "0") != 0;
        }();
        return counting;
    }
    static void resetPeak() { peak.store(live.load()); }
    static void added(void* p) {
        if (!on()) return;
        const auto size = static_cast<long long>(malloc_usable_size(p));
        long long now = live.fetch_add(size, std::memory_order_relaxed) + size;
        allocations.fetch_add(1, std::memory_order_relaxed);
        // The peak of the thread that allocates most; exact for one thread.
        if (now > peak.load(std::memory_order_relaxed)) peak.store(now, std::memory_order_relaxed);
    }
    static void removed(void* p) {
        if (on()) live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    }
};

} // namespace gw::bench

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    gw::bench::HeapCounter::added(p);
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p) gw::bench::HeapCounter::added(p);
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept {
    if (!p) return;
    gw::bench::HeapCounter::removed(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
