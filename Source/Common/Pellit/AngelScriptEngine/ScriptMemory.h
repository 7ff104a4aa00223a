#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Pellit::AngelScriptEngine {

// The memory of one script engine. The script library's allocation hooks serve every engine of the
// process, and every module that links this code installs its own: so a block names its account in a
// header, laid out alike in every copy of this code, and any copy frees any copy's block. An engine's
// work (an outermost CCurrent scope) installs its own copy's hooks again, so that the thread's current account of
// that copy is the one charged whichever module installed them last. Blocks the hooks did not make
// (plain malloc's, of a user of the library before us, always 16-byte aligned) are told apart by their
// alignment, since ours start 8 bytes past a 16-byte boundary, and go back to free. An account lives
// until its owner and its last block let go of it.
class CScriptMemoryAccount;

namespace ScriptMemory {

// Installs the hooks once per module, before the library makes anything; the module then stays loaded,
// since the library keeps calling them. Any thread.
void Install();

// A new account that allows limit bytes; the caller holds one reference. Any thread.
CScriptMemoryAccount* NewAccount(size_t limit);
// Drops the owner's reference. Any thread.
void ReleaseAccount(CScriptMemoryAccount* account) noexcept;
// Any thread.
void SetLimit(CScriptMemoryAccount* account, size_t limit) noexcept;
// The bytes its blocks hold. Any thread.
size_t GetUsed(const CScriptMemoryAccount* account) noexcept;
// True once an allocation went past the limit, until ClearOver. Buffers of script arrays, strings and
// dictionaries past the limit are refused; the library's own allocations are made and only mark the
// account, so that the engine ends the call. Any thread.
bool IsOver(const CScriptMemoryAccount* account) noexcept;
void ClearOver(CScriptMemoryAccount* account) noexcept;

// Why a refusing allocation gave nothing.
enum class Refusal
{
    None,
    OverBudget,
    NoMemory
};

// A block of size bytes for a script type's contents, charged to the thread's current account; null,
// with the reason, past the limit or when the system has no memory. Any thread.
void* Allocate(size_t size, Refusal* refusal = nullptr) noexcept;
// A block of any copy of this code, or of plain malloc. Any thread.
void Free(void* block) noexcept;
// The bytes the current account may still take (SIZE_MAX without one). Any thread.
size_t Available() noexcept;
// Raises the script exception of refusal on the active context, if any. The script's thread.
void RaiseRefusal(Refusal refusal) noexcept;

// What TCountedAllocator throws when Allocate refuses.
class CRefused : public std::bad_alloc
{
public:
    explicit CRefused(Refusal refusal) noexcept : refusal(refusal) {}
    const Refusal refusal;
};

// A standard allocator over Allocate and Free, for the containers inside script types; it throws
// CRefused, which the type's native functions turn into the script exception. Any thread.
template <typename T>
class TCountedAllocator
{
public:
    using value_type = T;

    TCountedAllocator() noexcept = default;
    template <typename U>
    TCountedAllocator(const TCountedAllocator<U>&) noexcept
    {}

    T* allocate(size_t count)
    {
        static_assert(alignof(T) <= 8, "blocks are 8-byte aligned");
        if (count > SIZE_MAX / sizeof(T))
            throw CRefused(Refusal::NoMemory);
        Refusal refusal = Refusal::None;
        void* block = Allocate(count * sizeof(T), &refusal);
        if (block == nullptr)
            throw CRefused(refusal);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { Free(block); }

    template <typename U>
    bool operator==(const TCountedAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const TCountedAllocator<U>&) const noexcept
    {
        return false;
    }
};

// Makes account the current one of the calling thread for the scope's life (null: none), with this
// copy's hooks installed.
class CCurrent
{
public:
    explicit CCurrent(CScriptMemoryAccount* account) noexcept;
    CCurrent(const CCurrent&) = delete;
    CCurrent& operator=(const CCurrent&) = delete;
    ~CCurrent();

private:
    CScriptMemoryAccount* previous;
};

} // namespace ScriptMemory

} // namespace Pellit::AngelScriptEngine
