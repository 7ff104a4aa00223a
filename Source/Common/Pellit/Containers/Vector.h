#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/Count.h"

namespace Pellit::Containers {

// Indexed access to objects. No operation checks an index: callers stay in [0, GetCount()).
// Implementations holding elements by value never answer null; those holding pointers answer null for
// an empty slot.
// Not synchronised: called on the thread that owns the object, one call at a time.
template <class I>
class IConstVector : public virtual IConstCount
{
public:
    virtual const I* GetItem(int32_t index) const = 0;
};

// Elements are added, removed and reordered only by the owner of the implementation.
// Not synchronised: called on the thread that owns the object, one call at a time.
template <class I>
class IVector : public virtual IConstVector<I>
{
public:
    using IConstVector<I>::GetItem;
    virtual I* GetItem(int32_t index) = 0;
};

// Indexed access to values (scalars, texts, references to interfaces).
// Not synchronised: called on the thread that owns the object, one call at a time.
template <class T>
class IConstValueVector : public virtual IConstCount
{
public:
    virtual T GetValue(int32_t index) const = 0;
};

// Stores at an existing index; the count is unchanged.
// Not synchronised: called on the thread that owns the object, one call at a time.
template <class T>
class IValueVector : public virtual IConstValueVector<T>
{
public:
    virtual void SetValue(int32_t index, T value) = 0;
};

} // namespace Pellit::Containers
