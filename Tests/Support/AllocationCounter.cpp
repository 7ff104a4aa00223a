/*
 * Replaces the global operator new and delete so that each request first adds to two thread-local
 * totals and then goes to malloc or posix_memalign. The totals only grow, as deletes leave them
 * alone. A counter object just remembers the totals at its start and answers with the difference,
 * which is why counters can nest without knowing of each other.
 */
#include "Support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Plain thread-locals of trivial type: reading them never allocates, also during thread start-up.
thread_local int64_t threadAllocations = 0;
thread_local int64_t threadBytes = 0;

// Called once per request, before memory is sought, so a request that fails counts too and retries
// add nothing. A request for 0 bytes adds one allocation and 0 bytes.
void Count(std::size_t size) noexcept
{
    ++threadAllocations;
    threadBytes += static_cast<int64_t>(size);
}

void* Allocate(std::size_t size)
{
    Count(size);
    for (;;) {
        // malloc(0) may return null, which would look like a failure here, so an empty request
        // takes one byte.
        if (void* p = std::malloc(size == 0 ? 1 : size))
            return p;
        // Fetched anew in each round, since a handler may free memory, install another handler or
        // remove itself; with none left the request fails.
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    Count(size);
    // posix_memalign refuses alignments below the size of a pointer, so with 8-byte pointers a
    // request for 4 is raised to 8.
    const std::size_t a =
        static_cast<std::size_t>(alignment) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(alignment);
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, a, size == 0 ? 1 : size) == 0)
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

namespace ZMTest {

CAllocationCounter::CAllocationCounter() noexcept : startCount(threadAllocations), startBytes(threadBytes) {}

CAllocationCounter::~CAllocationCounter() = default;

// Meant for the thread that made the counter: on another one it would subtract one thread's start
// from a different thread's total.
int64_t CAllocationCounter::GetCount() const noexcept { return threadAllocations - startCount; }

int64_t CAllocationCounter::GetBytes() const noexcept { return threadBytes - startBytes; }

// Moves this counter's start only; the thread totals and other counters keep their values.
void CAllocationCounter::Reset() noexcept
{
    startCount = threadAllocations;
    startBytes = threadBytes;
}

int64_t CAllocationCounter::ThreadAllocations() noexcept { return threadAllocations; }

int64_t CAllocationCounter::ThreadBytes() noexcept { return threadBytes; }

} // namespace ZMTest

// The replaced global forms. Every delete goes back to free, which serves both malloc and posix_memalign.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function ends the program, so bad_alloc, or whatever a new
    // handler throws, becomes null here.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

// The size and alignment passed to the other forms are not needed by free, which also accepts
// null.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
