#pragma once

#include <atomic>

namespace Pellit::Core {

// The change flag of a published value: the producer sets it, the reader clears it once it took the value.
class IDirty
{
public:
    virtual bool IsDirty() const = 0;
    virtual void ClearDirty() = 0;
    virtual void SetDirty() = 0;
    virtual ~IDirty() = default;
};

// Set on the audio thread and read on another, hence a relaxed atomic: only the flag itself crosses.
class CDirty : public virtual IDirty
{
public:
    CDirty() noexcept = default;
    CDirty(const CDirty& other) noexcept : dirty(other.IsDirtyFlag()) {}
    CDirty& operator=(const CDirty& other) noexcept
    {
        dirty.store(other.IsDirtyFlag(), std::memory_order_relaxed);
        return *this;
    }

    bool IsDirty() const override { return IsDirtyFlag(); }
    void ClearDirty() override { dirty.store(false, std::memory_order_relaxed); }
    void SetDirty() override { dirty.store(true, std::memory_order_relaxed); }

private:
    bool IsDirtyFlag() const noexcept { return dirty.load(std::memory_order_relaxed); }

    std::atomic<bool> dirty{false};
};

} // namespace Pellit::Core
