// Counts heap allocations made through operator new, so benchmarks can report allocations per
// frame. Include in exactly one translation unit per benchmark executable.
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> g_allocations{0};
inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
// While set, every allocation writes its call stack to stderr (pipe through c++filt): how to
// find what still allocates inside a measured loop.
inline std::atomic<bool> g_traceAllocations{false};
inline void TraceAllocation(std::size_t n) {
  static thread_local bool inside = false;
  if (inside) return;
  inside = true;
  void* frames[24];
  const int count = backtrace(frames, 24);
  char line[64];
  const int len = snprintf(line, sizeof line, "== allocation of %zu bytes\n", n);
  if (write(2, line, size_t(len)) < 0) {}
  backtrace_symbols_fd(frames, count, 2);
  inside = false;
}
}  // namespace bench

// g++ sees the replaced operators side by side with malloc/free and warns of a mismatch that is
// not there: they are the pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (bench::g_traceAllocations.load(std::memory_order_relaxed)) bench::TraceAllocation(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
