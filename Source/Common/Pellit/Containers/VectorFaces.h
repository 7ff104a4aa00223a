#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/Vector.h"

namespace Pellit::Containers::Detail {

// Gives a container class the GetItem slots of the vector interface V it shows (IConstVector of I, or
// IVector of I with both slots), answered by Derived::ItemAt.
template <class Derived, class I, class V>
class TVectorFaces;

template <class Derived, class I>
class TVectorFaces<Derived, I, IConstVector<I>> : public IConstVector<I>
{
public:
    const I* GetItem(int32_t index) const override { return static_cast<const Derived*>(this)->ItemAt(index); }
};

template <class Derived, class I>
class TVectorFaces<Derived, I, IVector<I>> : public IVector<I>
{
public:
    const I* GetItem(int32_t index) const override { return static_cast<const Derived*>(this)->ItemAt(index); }
    I* GetItem(int32_t index) override { return static_cast<Derived*>(this)->ItemAt(index); }
};

} // namespace Pellit::Containers::Detail
