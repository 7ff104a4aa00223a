#pragma once

#include <atomic>

namespace Pellit::Core {

// The change flag of a published value: the producer sets it, the reader clears it once it took the value.
// Set on the producer's thread (the audio thread for outputs), read and cleared on the reader's.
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
    void ClearDirty() override { SetDirtyFlag(false); }
    void SetDirty() override { SetDirtyFlag(true); }

    // The flag without a virtual call, for loops over stored flags. Any thread, as above.
    bool IsDirtyFlag() const noexcept { return dirty.load(std::memory_order_relaxed); }
    void SetDirtyFlag(bool raised) noexcept { dirty.store(raised, std::memory_order_relaxed); }

private:
    std::atomic<bool> dirty{false};
};

} // namespace Pellit::Core
