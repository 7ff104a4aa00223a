#include "Common/Pellit/AngelScriptEngine/ScriptMemory.h"

#include <angelscript.h>
#include <scriptarray.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace Pellit::AngelScriptEngine {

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

// Before every block: its account and size. Sixteen bytes keep the blocks as aligned as malloc's.
struct alignas(16) CHeader
{
    CScriptMemoryAccount* account;
    size_t size;
};

thread_local CScriptMemoryAccount* current = nullptr;

void Unreference(CScriptMemoryAccount* account) noexcept
{
    if (account->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete account;
}

void* Allocate(size_t size, bool refuseOver)
{
    CScriptMemoryAccount* account = current;
    if (account != nullptr) {
        const size_t used = account->used.fetch_add(size, std::memory_order_relaxed) + size;
        if (used > account->limit.load(std::memory_order_relaxed) || used < size) {
            account->over.store(true, std::memory_order_relaxed);
            if (refuseOver) {
                account->used.fetch_sub(size, std::memory_order_relaxed);
                return nullptr;
            }
        }
    }
    void* block = size <= SIZE_MAX - sizeof(CHeader) ? std::malloc(sizeof(CHeader) + size) : nullptr;
    if (block == nullptr) {
        if (account != nullptr)
            account->used.fetch_sub(size, std::memory_order_relaxed);
        return nullptr;
    }
    if (account != nullptr)
        account->references.fetch_add(1, std::memory_order_relaxed);
    auto* header = static_cast<CHeader*>(block);
    header->account = account;
    header->size = size;
    return header + 1;
}

void Free(void* memory)
{
    if (memory == nullptr)
        return;
    CHeader* header = static_cast<CHeader*>(memory) - 1;
    if (CScriptMemoryAccount* account = header->account) {
        account->used.fetch_sub(header->size, std::memory_order_relaxed);
        Unreference(account);
    }
    std::free(header);
}

void* AllocateForLibrary(size_t size) { return Allocate(size, false); }

void* AllocateForArray(size_t size) { return Allocate(size, true); }

} // namespace

void Install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The library keeps these functions for the life of the process.
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&Install), &info) != 0 && info.dli_fname != nullptr)
            dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        AngelScript::asSetGlobalMemoryFunctions(AllocateForLibrary, Free);
        AngelScript::CScriptArray::SetMemoryFunctions(AllocateForArray, Free);
    });
}

CScriptMemoryAccount* NewAccount(size_t limit) { return new CScriptMemoryAccount(limit); }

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

CCurrent::CCurrent(CScriptMemoryAccount* account) noexcept : previous(current) { current = account; }

CCurrent::~CCurrent() { current = previous; }

} // namespace ScriptMemory

} // namespace Pellit::AngelScriptEngine
