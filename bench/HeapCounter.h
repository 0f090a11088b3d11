// Counts the bytes the program holds on the heap (live now and the peak since
// a reset), by replacing the global allocation functions of the benchmark
// program that includes it. Include it from exactly one source file.
// GW_BENCH_HEAP=0 in the environment turns the counting off for the whole run,
// to time without its cost (a few nanoseconds per allocation).
// A program that defines GW_BENCH_COUNT_MALLOC before including it counts
// every allocation instead, the C library's malloc family replaced: also what
// libraries allocate outside `new` (the physics library's objects and trees).
#pragma once

#include <malloc.h>

#include <atomic>
#include <cerrno>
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

#ifdef GW_BENCH_COUNT_MALLOC
// glibc's own entry points, under the names it exports for programs that replace malloc.
extern "C" {
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    if (p) gw::bench::HeapCounter::added(p);
    return p;
}
void free(void* p) {
    if (!p) return;
    gw::bench::HeapCounter::removed(p);
    __libc_free(p);
}
void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    if (p) gw::bench::HeapCounter::added(p);
    return p;
}
void* realloc(void* p, std::size_t size) {
    if (p) gw::bench::HeapCounter::removed(p);
    void* q = __libc_realloc(p, size);
    if (q)
        gw::bench::HeapCounter::added(q);
    else if (p && size)
        gw::bench::HeapCounter::added(p); // refused: the old block stays
    return q;
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    if (p) gw::bench::HeapCounter::added(p);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#else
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
#endif
