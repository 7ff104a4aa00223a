#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pellit::AppEngineAngelScript {

class CASProxyBase;

// One raw memory area in which proxies are constructed in place, with one reference count for all
// of them. GUI thread only.
class CASProxyBlock
{
public:
    // The creator holds the first reference; size 0 gives a block without memory.
    static CASProxyBlock* Create(size_t size);
    CASProxyBlock(const CASProxyBlock&) = delete;
    CASProxyBlock& operator=(const CASProxyBlock&) = delete;

    // The address at offset when size bytes fit there, else null (also without memory).
    void* At(size_t offset, size_t size = 0) const noexcept;
    size_t GetSize() const noexcept { return size; }
    void MarkBuilt() noexcept { built = true; }
    bool IsBuilt() const noexcept { return built; }
    void AddRef() noexcept { ++refCount; }
    // At 0 every proxy is detached, then destroyed, in construction order, and the memory freed.
    void Release();
    void DetachAll();
    int32_t GetRefCount() const noexcept { return refCount; }

    // Called by a proxy's constructor.
    void Adopt(CASProxyBase* proxy) { proxies.push_back(proxy); }
    const std::vector<CASProxyBase*>& GetProxies() const noexcept { return proxies; }

private:
    explicit CASProxyBlock(size_t size);
    ~CASProxyBlock();

    std::vector<CASProxyBase*> proxies;
    int32_t refCount = 1;
    unsigned char* memory = nullptr;
    size_t size = 0;
    bool built = false;
};

// Kinds of model object as scripts see them.
enum EProxyKind : int
{
    ProxyObject = 0,
    ProxyParam = 1,
    ProxyConstParam = 2,
    ProxyString = 3,
    ProxyConstString = 4,
    ProxyCurve = 5,
    ProxyConstCurve = 6,
    ProxySurface = 7,
    ProxyConstSurface = 8,
    ProxyAction = 9,
    ProxyCollection = 10,
    ProxyEvent = 11,
};

// The script object "Object" and the base of every proxy: it lives in a block and counts on it.
// Every derived proxy keeps this base at its own address (single inheritance), so a script handle of
// any proxy type is a pointer to this base.
class CASProxyBase
{
public:
    CASProxyBase(CASProxyBlock& block, int kind = ProxyObject) : kind(kind), block(&block) { block.Adopt(this); }
    CASProxyBase(const CASProxyBase&) = delete;
    CASProxyBase& operator=(const CASProxyBase&) = delete;

    // GUI thread: drops every pointer to the model object.
    virtual void Detach() {}
    virtual ~CASProxyBase() = default;

    int GetKind() const noexcept { return kind; }
    CASProxyBlock& GetBlock() const noexcept { return *block; }
    void AddRef() noexcept { block->AddRef(); }
    void Release() { block->Release(); }

protected:
    int kind;

private:
    CASProxyBlock* block;
};

// Sets "Dead object access" on the running script, when there is one.
void SetDeadObjectException();

} // namespace Pellit::AppEngineAngelScript
