#pragma once
// Replaces the global operator new and delete of the test program whose one file includes
// this (include it in exactly one file of a test folder): every allocation through new is
// counted in counting_new::allocations, nothing else changes. Every plain form is replaced
// so that no allocation made by one family is freed by another (the sanitizers check that
// pairing).
#include <atomic>
#include <cstdlib>
#include <new>

// The replacements are malloc/free underneath; GCC cannot see that operator new here is ours
// and warns about every inlined delete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace counting_new {
inline std::atomic<long long> allocations{0};
}  // namespace counting_new

void* operator new(std::size_t size)
{
    ++counting_new::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++counting_new::allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
