// Counts the bytes the program holds on the heap (live now and the peak since
// a reset), by replacing the global allocation functions of the benchmark
// program that includes it. Include it from exactly one source file.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace gw::bench {

struct HeapCounter {
    static inline std::atomic<long long> live{0};
    static inline std::atomic<long long> peak{0};
    static inline std::atomic<long long> allocations{0};

    static void resetPeak() { peak.store(live.load()); }
    static void added(void* p) {
        long long now = live.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                        static_cast<long long>(malloc_usable_size(p));
        allocations.fetch_add(1, std::memory_order_relaxed);
        long long seen = peak.load(std::memory_order_relaxed);
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    static void removed(void* p) { live.fetch_sub(static_cast<long long>(malloc_usable_size(p))); }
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
