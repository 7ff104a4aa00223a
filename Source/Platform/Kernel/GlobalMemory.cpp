/*
 * Implements movable memory blocks as a heap header that owns a separate byte buffer; the handle
 * is the header's address, and callers reach the bytes by locking. The other calls turn the handle
 * back into a header through FromHandle, which refuses null and a wrong tag.
 */
#include "Platform/Kernel/GlobalMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

struct GlobalBlock
{
    static constexpr std::uint32_t kMagic = 0x474C4F42u;
    std::uint32_t magic = kMagic;
    std::atomic<int> locks{0};
    SIZE_T size = 0;
    unsigned char* bytes = nullptr;
};

GlobalBlock* FromHandle(HGLOBAL memory)
{
    auto* block = static_cast<GlobalBlock*>(memory);
    return block != nullptr && block->magic == GlobalBlock::kMagic ? block : nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    auto* block = new (std::nothrow) GlobalBlock;
    if (block == nullptr)
        return nullptr;
    // A request for zero bytes still yields a valid handle with size 0, but GlobalLock on it
    // returns null.
    if (bytes > 0) {
        block->bytes =
            static_cast<unsigned char*>((flags & GMEM_ZEROINIT) ? std::calloc(bytes, 1) : std::malloc(bytes));
        if (block->bytes == nullptr) {
            delete block;
            return nullptr;
        }
    }
    block->size = bytes;
    return block;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    GlobalBlock* block = FromHandle(memory);
    if (block == nullptr)
        return memory;
    block->magic = 0;
    std::free(block->bytes);
    delete block;
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    GlobalBlock* block = FromHandle(memory);
    if (block == nullptr || block->bytes == nullptr)
        return nullptr;
    ++block->locks;
    return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    GlobalBlock* block = FromHandle(memory);
    if (block == nullptr)
        return FALSE;
    // The loop retries when another thread changes the count and never goes below zero. After two
    // locks, the first unlock returns TRUE (2 to 1) and the second FALSE (1 to 0).
    int expected = block->locks.load();
    while (expected > 0 && !block->locks.compare_exchange_weak(expected, expected - 1)) {
    }
    return expected > 1 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    GlobalBlock* block = FromHandle(memory);
    return block == nullptr ? 0 : block->size;
}
