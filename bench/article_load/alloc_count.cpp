/*
 * Replaces global operator new and delete so that heap allocations can be counted between Start
 * and Stop. The new operators go through two helpers, which raise one shared counter while the
 * flag is set, then take memory from the C heap. The count covers all threads, and a second Start
 * resets it, so spans cannot nest.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_count {
namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> calls{0};

void* Allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) calls.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, so zero bytes become one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (counting.load(std::memory_order_relaxed)) calls.fetch_add(1, std::memory_order_relaxed);
    auto a = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment: 40 bytes at 32 become 64. Zero stays 0,
    // so the next line asks for one full alignment unit.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void Start() {
    // Cleared before the flag goes up, so no call counted in this span is wiped.
    calls = 0;
    counting = true;
}

std::size_t Stop() {
    counting = false;
    return calls;
}

}  // namespace alloc_count

void* operator new(std::size_t size) {
    return alloc_count::Allocate(size);
}
void* operator new[](std::size_t size) {
    return alloc_count::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return alloc_count::Allocate(size);
    } catch (...) {
        // An exception leaving a noexcept function would end the program.
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return alloc_count::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return alloc_count::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return alloc_count::AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    // free also takes aligned_alloc's memory, so the alignment is not needed.
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
