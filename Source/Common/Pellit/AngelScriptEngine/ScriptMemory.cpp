/*
 * Allocates and frees the memory of script engines and charges it to the account that is current
 * on the calling thread. CCurrent sets that account, Make puts a header naming it before each
 * block, and Free reads the header to return the charge, even on another thread or after the scope
 * has ended. Atomic counters let threads share an account, which lives on through the references
 * its blocks hold. Install has to run before the library allocates, and a scope has to be open
 * before work that should be charged.
 */
#include "Common/Pellit/AngelScriptEngine/ScriptMemory.h"

#include <angelscript.h>
#include <scriptarray.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace Pellit::AngelScriptEngine {

// Laid out alike in every copy of this code, which may free another copy's blocks.
class CScriptMemoryAccount
{
public:
    explicit CScriptMemoryAccount(size_t limit) : limit(limit) {}

    std::atomic<size_t> used{0};
    std::atomic<size_t> limit;
    // The owner's reference and one per live block.
    std::atomic<size_t> references{1};
    std::atomic<bool> over{false};
};

namespace ScriptMemory {

namespace {

constexpr uint64_t BlockTag = 0x5A4D'424C'4F43'4B31ull;

// Before every block: a tag bound to the block's address, its account and its size. Twenty-four bytes
// after malloc's 16-byte boundary put the block at 8 past one, which no malloc block is.
struct CHeader
{
    uint64_t tag;
    CScriptMemoryAccount* account;
    size_t size;
};
// Free's alignment test rests on this size: with 32 bytes our blocks would sit on a 16-byte
// boundary like malloc's and reach free at the wrong address.
static_assert(sizeof(CHeader) == 24);

thread_local CScriptMemoryAccount* current = nullptr;

// With the address in the tag, a header copied elsewhere doesn't match there.
uint64_t TagOf(const void* block) { return BlockTag ^ reinterpret_cast<uintptr_t>(block); }

void Unreference(CScriptMemoryAccount* account) noexcept
{
    // Acquire and release order the other holders' last writes before the destruction. The account
    // was placed in malloc memory, so it is destroyed by hand and then freed.
    if (account->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        account->~CScriptMemoryAccount();
        std::free(account);
    }
}

void* Make(size_t size, bool refuseOver, Refusal* refusal)
{
    if (refusal != nullptr)
        *refusal = Refusal::None;
    CScriptMemoryAccount* account = current;
    if (account != nullptr) {
        // The charge comes first and is taken back on refusal, so that two threads can't both pass
        // the check for the same free bytes. With a limit of 100, 90 used and 20 asked, used
        // becomes 110: the account is marked, and a refusing call restores 90 while a library call
        // goes on at 110. A sum below size means the counter wrapped.
        const size_t used = account->used.fetch_add(size, std::memory_order_relaxed) + size;
        if (used > account->limit.load(std::memory_order_relaxed) || used < size) {
            account->over.store(true, std::memory_order_relaxed);
            if (refuseOver) {
                account->used.fetch_sub(size, std::memory_order_relaxed);
                if (refusal != nullptr)
                    *refusal = Refusal::OverBudget;
                return nullptr;
            }
        }
    }
    void* raw = size <= SIZE_MAX - sizeof(CHeader) ? std::malloc(sizeof(CHeader) + size) : nullptr;
    if (raw == nullptr) {
        if (account != nullptr)
            account->used.fetch_sub(size, std::memory_order_relaxed);
        if (refusal != nullptr)
            *refusal = Refusal::NoMemory;
        return nullptr;
    }
    if (account != nullptr)
        account->references.fetch_add(1, std::memory_order_relaxed);
    auto* header = static_cast<CHeader*>(raw);
    void* block = header + 1;
    header->tag = TagOf(block);
    header->account = account;
    header->size = size;
    return block;
}

void* AllocateForLibrary(size_t size) { return Make(size, false, nullptr); }

void* AllocateForArray(size_t size) { return Make(size, true, nullptr); }

void InstallHooks()
{
    AngelScript::asSetGlobalMemoryFunctions(AllocateForLibrary, Free);
    AngelScript::CScriptArray::SetMemoryFunctions(AllocateForArray, Free);
}

} // namespace

void* Allocate(size_t size, Refusal* refusal) noexcept { return Make(size, true, refusal); }

void Free(void* block) noexcept
{
    if (block == nullptr)
        return;
    // Tested before the header is read, since a plain malloc block has no header in front of it.
    if (reinterpret_cast<uintptr_t>(block) % 16 != 8) {
        std::free(block);
        return;
    }
    CHeader* header = static_cast<CHeader*>(block) - 1;
    if (header->tag != TagOf(block)) {
        std::free(block);
        return;
    }
    header->tag = 0;
    if (CScriptMemoryAccount* account = header->account) {
        // Uncharged before the reference goes, as Unreference may free the account.
        account->used.fetch_sub(header->size, std::memory_order_relaxed);
        Unreference(account);
    }
    std::free(header);
}

size_t Available() noexcept
{
    const CScriptMemoryAccount* account = current;
    if (account == nullptr)
        return SIZE_MAX;
    const size_t used = account->used.load(std::memory_order_relaxed);
    const size_t limit = account->limit.load(std::memory_order_relaxed);
    // A limit lowered below used gives 0 instead of wrapping.
    return used < limit ? limit - used : 0;
}

void RaiseRefusal(Refusal refusal) noexcept
{
    if (refusal == Refusal::None)
        return;
    if (AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext())
        context->SetException(refusal == Refusal::OverBudget ? "Script memory budget exceeded" : "Out of memory");
}

void Install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The library keeps these functions for the life of the process.
        Dl_info info{};
        // RTLD_NOLOAD opens only what is already loaded, and RTLD_NODELETE then keeps the module
        // mapped, so the hook pointers stay valid after a dlclose.
        if (dladdr(reinterpret_cast<void*>(&Install), &info) != 0 && info.dli_fname != nullptr)
            dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        InstallHooks();
    });
}

CScriptMemoryAccount* NewAccount(size_t limit)
{
    void* memory = std::malloc(sizeof(CScriptMemoryAccount));
    if (memory == nullptr)
        throw std::bad_alloc();
    return new (memory) CScriptMemoryAccount(limit);
}

void ReleaseAccount(CScriptMemoryAccount* account) noexcept
{
    if (account != nullptr)
        Unreference(account);
}

void SetLimit(CScriptMemoryAccount* account, size_t limit) noexcept
{
    if (account != nullptr)
        account->limit.store(limit, std::memory_order_relaxed);
}

size_t GetUsed(const CScriptMemoryAccount* account) noexcept
{
    return account != nullptr ? account->used.load(std::memory_order_relaxed) : 0;
}

bool IsOver(const CScriptMemoryAccount* account) noexcept
{
    return account != nullptr && account->over.load(std::memory_order_relaxed);
}

void ClearOver(CScriptMemoryAccount* account) noexcept
{
    if (account != nullptr)
        account->over.store(false, std::memory_order_relaxed);
}

CCurrent::CCurrent(CScriptMemoryAccount* account) noexcept : previous(current)
{
    current = account;
    // The library drops the thread's own data when the hooks change, so only outermost scopes install
    // them; nested ones run inside the outer one's work.
    if (account != nullptr && previous == nullptr)
        InstallHooks();
}

// Scopes have to end in reverse order on the thread that opened them, or a stale account becomes
// current.
CCurrent::~CCurrent() { current = previous; }

} // namespace ScriptMemory

} // namespace Pellit::AngelScriptEngine
